// The painted box shadow: the resolution it is drawn at, and that a soft
// shadow drawn at half resolution and stretched looks like the full one.

#include "design/design_system.h"
#include "widgets/ds/box_shadow_item.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace bm;

namespace {

// The item painted on a picture `scale` times its size, as the scene graph
// paints it on a texture of that size.
QImage painted(BoxShadowItem &item, double scale)
{
    QImage image(int(std::ceil(item.width() * scale)), int(std::ceil(item.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    item.paint(&painter);
    painter.end();
    return image;
}

} // namespace

class BoxShadowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textureFollowsSoftness_data();
    void textureFollowsSoftness();
    void halfResolutionLooksLikeFull_data();
    void halfResolutionLooksLikeFull();
};

void BoxShadowTest::textureFollowsSoftness_data()
{
    QTest::addColumn<QList<BoxShadow>>("shadows");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("texture");

    const QColor ink = QColor::fromRgba(0x24000000);
    QTest::newRow("soft: half") << QList<BoxShadow>{{ink, 0, 6, 24, 0}} << QSizeF(201, 100.5) << QSize(101, 51);
    QTest::newRow("two soft: half") << QList<BoxShadow>{{ink, 0, 4, 16, 0}, {ink, 0, 8, 10, -5}} << QSizeF(300, 200)
                                    << QSize(150, 100);
    QTest::newRow("sharp: full") << QList<BoxShadow>{{ink, 0, 2, 6, 0}} << QSizeF(201, 100.5) << QSize(201, 101);
    QTest::newRow("soft with a sharp highlight: full")
        << QList<BoxShadow>{{ink, 0, 6, 24, 0}, {ink, 0, -1, 1, -1}} << QSizeF(120, 80) << QSize(120, 80);
}

void BoxShadowTest::textureFollowsSoftness()
{
    QFETCH(QList<BoxShadow>, shadows);
    QFETCH(QSizeF, size);
    QFETCH(QSize, texture);

    // Shadows set before the size, and a size set before the shadows.
    BoxShadowItem first;
    first.setShadows(shadowList(shadows));
    first.setSize(size / 2);
    first.setSize(size);
    QCOMPARE(first.textureSize(), texture);

    BoxShadowItem second;
    second.setSize(size);
    second.setShadows(shadowList(shadows));
    QCOMPARE(second.textureSize(), texture);
}

void BoxShadowTest::halfResolutionLooksLikeFull_data()
{
    QTest::addColumn<QList<BoxShadow>>("shadows");
    QTest::addColumn<double>("radius");

    const QColor ink = QColor::fromRgba(0x66000000);
    QTest::newRow("card") << QList<BoxShadow>{{ink, 0, 6, 24, 0}} << 16.0;
    QTest::newRow("two layers, offset sideways") << QList<BoxShadow>{{ink, 10, 4, 16, 0}, {ink, 0, 8, 10, -5}} << 8.0;
    QTest::newRow("square, spread") << QList<BoxShadow>{{ink, 0, 0, 30, 6}} << 0.0;
}

void BoxShadowTest::halfResolutionLooksLikeFull()
{
    QFETCH(QList<BoxShadow>, shadows);
    QFETCH(double, radius);

    BoxShadowItem item;
    item.setShadows(shadowList(shadows));
    item.setRadius(radius);
    const double extent = item.extent();
    item.setSize(QSizeF(161 + 2 * extent, 97 + 2 * extent));

    const QImage full = painted(item, 1.0);
    const QImage half = painted(item, 0.5);
    QCOMPARE(half.size(), QSize(int(std::ceil(item.width() / 2)), int(std::ceil(item.height() / 2))));
    // Stretched back over the item as the texture is.
    QImage stretched(full.size(), QImage::Format_ARGB32_Premultiplied);
    stretched.fill(Qt::transparent);
    {
        QPainter painter(&stretched);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, half.width() * 2.0, half.height() * 2.0), half);
    }

    int worst = 0;
    double fullSum = 0;
    double halfSum = 0;
    double fullX = 0;
    double fullY = 0;
    double halfX = 0;
    double halfY = 0;
    for (int y = 0; y < full.height(); ++y) {
        for (int x = 0; x < full.width(); ++x) {
            const int a = qAlpha(full.pixel(x, y));
            const int b = qAlpha(stretched.pixel(x, y));
            worst = std::max(worst, std::abs(a - b));
            fullSum += a;
            halfSum += b;
            fullX += a * x;
            fullY += a * y;
            halfX += b * x;
            halfY += b * y;
        }
    }
    QVERIFY(fullSum > 0);
    // Nowhere more than a few levels apart, the same amount of shadow, and
    // in the same place (its centre of weight within half a pixel).
    QVERIFY2(worst <= 6, qPrintable(QStringLiteral("largest difference %1 of 255").arg(worst)));
    QVERIFY2(std::abs(halfSum / fullSum - 1) < 0.02, qPrintable(QString::number(halfSum / fullSum)));
    QVERIFY2(std::abs(halfX / halfSum - fullX / fullSum) < 0.5,
             qPrintable(QString::number(halfX / halfSum - fullX / fullSum)));
    QVERIFY2(std::abs(halfY / halfSum - fullY / fullSum) < 0.5,
             qPrintable(QString::number(halfY / halfSum - fullY / fullSum)));
}

QTEST_MAIN(BoxShadowTest)
#include "tst_box_shadow.moc"

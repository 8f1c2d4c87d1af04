// Soft painted items on textures smaller than themselves: the box shadow
// (half size when soft) and the radial blob (a quarter), and that what they
// paint there, stretched back, looks like the full-size picture.

#include "design/design_system.h"
#include "widgets/ds/box_shadow_item.h"
#include "widgets/painted_kit.h"

#include <QPainter>
#include <QtTest>

#include <cmath>

using namespace bm;

namespace {

// The item painted on a picture `scale` times its size, as the scene graph
// paints it on a texture of that size.
QImage painted(QQuickPaintedItem &item, double scale)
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

// `small` stretched over a picture of `size`, as the texture is drawn.
QImage stretched(const QImage &small, const QSize &size, double scale)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, small.width() / scale, small.height() / scale), small);
    return out;
}

int largestDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// One pass of a box blur of half-width `r` along a line read `at(i)`,
// counting what lies beyond the ends as 0, each sum taken afresh.
template<typename Read, typename Write>
void plainBoxBlur(int n, int r, Read at, Write put)
{
    const int window = 2 * r + 1;
    for (int i = 0; i < n; ++i) {
        int sum = 0;
        for (int k = i - r; k <= i + r; ++k)
            sum += (k >= 0 && k < n) ? at(k) : 0;
        put(i, (sum + window / 2) / window);
    }
}
} // namespace

class SoftPaintTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textureFollowsSoftness_data();
    void textureFollowsSoftness();
    void halfResolutionLooksLikeFull_data();
    void halfResolutionLooksLikeFull();
    void blobTextureIsAQuarter_data();
    void blobTextureIsAQuarter();
    void blobAtAQuarterLooksLikeFull();
    void blurMatchesPlainBoxBlurs_data();
    void blurMatchesPlainBoxBlurs();
};

void SoftPaintTest::textureFollowsSoftness_data()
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

void SoftPaintTest::textureFollowsSoftness()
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

void SoftPaintTest::halfResolutionLooksLikeFull_data()
{
    QTest::addColumn<QList<BoxShadow>>("shadows");
    QTest::addColumn<double>("radius");

    const QColor ink = QColor::fromRgba(0x66000000);
    QTest::newRow("card") << QList<BoxShadow>{{ink, 0, 6, 24, 0}} << 16.0;
    QTest::newRow("two layers, offset sideways") << QList<BoxShadow>{{ink, 10, 4, 16, 0}, {ink, 0, 8, 10, -5}} << 8.0;
    QTest::newRow("square, spread") << QList<BoxShadow>{{ink, 0, 0, 30, 6}} << 0.0;
}

void SoftPaintTest::halfResolutionLooksLikeFull()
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
    const QImage back = stretched(half, full.size(), 0.5);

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
            const int b = qAlpha(back.pixel(x, y));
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

void SoftPaintTest::blobTextureIsAQuarter_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QSize>("texture");

    QTest::newRow("page halo") << QSizeF(800, 800) << QSize(200, 200);
    QTest::newRow("odd, fractional") << QSizeF(801, 402.5) << QSize(201, 101);
    QTest::newRow("tiny") << QSizeF(3, 3) << QSize(1, 1);
}

void SoftPaintTest::blobTextureIsAQuarter()
{
    QFETCH(QSizeF, size);
    QFETCH(QSize, texture);

    // Grown to the size from another one, as a window resizes the halos.
    RadialBlob blob;
    blob.setSize(size * 1.5);
    blob.setSize(size);
    QCOMPARE(blob.textureSize(), texture);
}

void SoftPaintTest::blobAtAQuarterLooksLikeFull()
{
    RadialBlob blob;
    blob.setColor(QColor::fromRgba(0x59FF8A80));
    blob.setSize(QSizeF(640, 640));

    const QImage full = painted(blob, 1.0);
    const QImage quarter = painted(blob, 0.25);
    QCOMPARE(quarter.size(), QSize(160, 160));
    const int worst = largestDifference(full, stretched(quarter, full.size(), 0.25));
    QVERIFY2(worst <= 3, qPrintable(QStringLiteral("largest difference %1 of 255").arg(worst)));
}

void SoftPaintTest::blurMatchesPlainBoxBlurs_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("sigma");
    QTest::newRow("wide") << QSize(61, 23) << 4.0;
    QTest::newRow("tall, window beyond both ends") << QSize(7, 40) << 9.0;
    QTest::newRow("one pixel") << QSize(1, 1) << 3.0;
    QTest::newRow("sharp") << QSize(16, 16) << 0.4;
}

// The shadow's blur (running sums, the columns a row at a time) gives what
// three plain box blurs across and down give.
void SoftPaintTest::blurMatchesPlainBoxBlurs()
{
    QFETCH(QSize, size);
    QFETCH(double, sigma);
    QImage image(size, QImage::Format_Alpha8);
    quint32 seed = 7;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            image.scanLine(y)[x] = uchar(seed >> 24);
        }
    }
    QImage expected = image.copy();
    const int r = std::max(0, int(std::lround((std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0) - 1.0) / 2.0)));
    QImage across(size, QImage::Format_Alpha8);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < size.height(); ++y) {
            plainBoxBlur(
                size.width(), r, [&](int k) { return int(expected.constScanLine(y)[k]); },
                [&](int i, int v) { across.scanLine(y)[i] = uchar(v); });
        }
        for (int x = 0; x < size.width(); ++x) {
            plainBoxBlur(
                size.height(), r, [&](int k) { return int(across.constScanLine(k)[x]); },
                [&](int i, int v) { expected.scanLine(i)[x] = uchar(v); });
        }
    }
    BoxShadowItem::blurAlpha(image, sigma);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            QCOMPARE(int(image.constScanLine(y)[x]), int(expected.constScanLine(y)[x]));
    }
}

QTEST_MAIN(SoftPaintTest)
#include "tst_soft_paint.moc"

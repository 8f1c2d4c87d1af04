// The kit's widgets side by side (KitGallery.qml), rendered in both themes:
// the scene builds and draws without a QML warning, a few pixels where the
// kit fixes a colour, the fields' outlines on the dialog ground, and the
// grab saved as a PNG in the temporary folder for a look by eye
// (kit_gallery_light.png, kit_gallery_dark.png).

#include "design/theme.h"
#include "support/fake_clock.h"
#include "support/golden_file.h"
#include "support/qml_warnings.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The colour at the centre of `item` in the grabbed image.
QRgb centreOf(const QImage &image, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const qreal ratio = image.devicePixelRatio();
    return image.pixel(int(centre.x() * ratio), int(centre.y() * ratio)) | 0xFF000000;
}

} // namespace

class KitLookTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { bm::Theme::instance()->setDark(false); }
    void gallery_data();
    void gallery();
};

void KitLookTest::gallery_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void KitLookTest::gallery()
{
    QFETCH(bool, dark);
    bm::test::FakeClock clock;
    bm::Theme::instance()->setDark(dark);
    bm::test::QmlWarnings warnings;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQuickWindow window;
    window.resize(960, 720);
    QQmlComponent component(&engine, QUrl::fromLocalFile(bm::test::areaPath(QStringLiteral("KitGallery.qml"))));
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY2(root, qPrintable(component.errorString()));
    root->setParentItem(window.contentItem());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The entrances and the count-up finish on the clock.
    clock.advance(2000);
    QTRY_VERIFY(window.grabWindow().size().isValid());
    const QImage image = window.grabWindow();
    QVERIFY(!image.isNull());
    const QString file =
        QDir::temp().filePath(dark ? QStringLiteral("kit_gallery_dark.png") : QStringLiteral("kit_gallery_light.png"));
    QVERIFY(image.save(file));
    qInfo("kit gallery: %s", qPrintable(file));

    // The bare unread dot is the badge's red.
    auto *dot = root->findChild<QQuickItem *>(QStringLiteral("dot9"));
    QVERIFY(dot);
    QCOMPARE(QColor(centreOf(image, dot)).name(), QStringLiteral("#e5484d"));
    // The assistant's picture is read from the resources and painted
    // inside its circle: the left edge of the circle is the picture's blue.
    auto *acheng = root->findChild<QQuickItem *>(QStringLiteral("acheng"));
    QVERIFY(acheng);
    const QPointF inside = acheng->mapToScene(QPointF(6, acheng->height() / 2));
    const QColor edge(
        image.pixel(int(inside.x() * image.devicePixelRatio()), int(inside.y() * image.devicePixelRatio())));
    QVERIFY2(edge.blue() > edge.red() + 40, qPrintable(edge.name()));
    // The text field and the drop-down show their outline on the elevated
    // surface: the edge differs from the ground beside it.
    for (const char *name : {"textField", "select"}) {
        auto *field = root->findChild<QQuickItem *>(QLatin1String(name));
        QVERIFY(field);
        const auto pixel = [&](qreal x) {
            const QPointF at = field->mapToScene(QPointF(x, field->height() / 2));
            return QColor(image.pixel(int(at.x() * image.devicePixelRatio()), int(at.y() * image.devicePixelRatio())));
        };
        const QColor ground = pixel(-4);
        const QColor edge = pixel(0.5);
        const int contrast = std::max({std::abs(ground.red() - edge.red()), std::abs(ground.green() - edge.green()),
                                       std::abs(ground.blue() - edge.blue())});
        QVERIFY2(contrast >= 20,
                 qPrintable(QStringLiteral("%1: edge %2 on %3").arg(QLatin1String(name), edge.name(), ground.name())));
    }
    QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
}

QTEST_MAIN(KitLookTest)
#include "tst_kit_look.moc"

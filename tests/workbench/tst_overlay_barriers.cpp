// The dimmed barriers of the workbench's modal boxes and slide-over panels,
// clicked with the mouse: a click there dismisses the overlay and reaches
// nothing beneath it.

#include "support/quick_items.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

// Loads an overlay from QML source above a full-size MouseArea and counts, in two properties of
// the root item, the presses that get through and the dismissals reported. A left click sent
// through the window must then give one dismissal and no press below. The body runs once per data
// row, so both kinds of overlay meet the same check.
class TestOverlayBarriers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void barrierTakesTheClick_data()
    {
        QTest::addColumn<QString>("overlay");
        // The row holds QML source: root is the id set by the wrapper in barrierTakesTheClick(),
        // which must keep that name and its dismissed property.
        QTest::newRow("modal box") << QStringLiteral("WbModal { anchors.fill: parent; tokens: Theme; title: \"标题\"; "
                                                     "onDismissed: root.dismissed++ }");
        QTest::newRow("slide-over panel") << QStringLiteral("WbSlideOverlay { anchors.fill: parent; tokens: Theme; "
                                                            "open: true; onDismissed: root.dismissed++ }");
    }
    void barrierTakesTheClick()
    {
        QFETCH(QString, overlay);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(800, 600);
        QQmlComponent component(&engine);
        component.setData(("import QtQuick\nimport Brenmoor\n"
                           "Item { id: root; property int below: 0; property int dismissed: 0\n"
                           "  MouseArea { anchors.fill: parent; onPressed: root.below++ }\n  "
                           + overlay + "\n}\n")
                              .toUtf8(),
                          QUrl());
        // Declared after the engine and the window, so it is destroyed before either of them.
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *item = qobject_cast<QQuickItem *>(root.get());
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(800, 600));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *shown = item->childItems().last();
        QTRY_VERIFY(shown->isVisible());
        bm::test::drawFrame(window);
        // Bottom right: on the barrier, clear of the box or the panel.
        QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(760, 580));
        // Waiting for the dismissal first gives the zero below its meaning: a click that never
        // arrived would leave below at zero too.
        QTRY_COMPARE(root->property("dismissed").toInt(), 1);
        QCOMPARE(root->property("below").toInt(), 0);
    }
};

QTEST_MAIN(TestOverlayBarriers)
#include "tst_overlay_barriers.moc"

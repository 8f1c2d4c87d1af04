// The lecture-notes viewer: the tab it opens on, what one content answer
// shows in the reading view and the slide deck, and the one text for every
// failure. The page itself is driven with the mouse.

#include "screens/course/material_viewer_state.h"
#include "support/quick_items.h"
#include "support/screen_world.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The course id 7 is part of this path, so each test here has to open course 7. A state or route
// with another id would ask for a path that has no canned answer.
const QString kContent = QStringLiteral("/api/courses/7/materials/content");

// Builds a chapter in the JSON shape the server answers with. Points left out become an empty
// array, not a missing key.
QJsonObject chapter(const QString &title, const QString &content, const QJsonArray &points = {})
{
    return QJsonObject{{"title", title}, {"content", content}, {"points", points}};
}

QJsonObject content(const QJsonArray &chapters)
{
    return QJsonObject{{"chapters", chapters}};
}

} // namespace

class TestMaterialViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsChaptersOnce()
    {
        // One chapter has text and a point, the other is a bare object. Together they show how a
        // single answer feeds both the slide deck and the reading view.
        ScreenWorld world(QStringLiteral("/courses/7"));
        // The second chapter is an empty object. It still counts as a chapter with blank fields,
        // unlike a non-object element, which makes the load fail in the failure rows below.
        world.api().replyEnvelope("GET", kContent,
                                  content({chapter("极限", "a\nb\nc\nd\ne\nf\ng", {"定义"}), QJsonObject{}}));
        MaterialViewerScreenState state;
        state.setCourseIdValue(7);
        state.setCourseName(QStringLiteral("高数"));
        // The argument says whether the slides come first, so false opens the lecture tab. The tab
        // is set at once and does not wait for the answer.
        state.start(false);
        QVERIFY(state.showLecture());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.chapters().size(), 2);
        // The cover, the points slide of the first chapter, its seven lines in pages of 3, 3 and
        // 1, and the points slide of the empty chapter make 6 slides.
        QCOMPARE(state.slides().size(), 1 + 1 + 3 + 1);
        // A heading and seven lines for the first chapter, then just a heading for the empty one,
        // make 9 rows.
        QCOMPARE(state.readingRowsValue().size(), 1 + 7 + 1);
        QCOMPARE(world.api().countTo(kContent), 1);
        // The second call selects the tab that is already shown. It has to be a no-op, so a single
        // haptic event is expected for the pair.
        state.selectLecture(false);
        state.selectLecture(false);
        QCOMPARE(world.haptics.events, QStringList{QStringLiteral("selection")});
        QVERIFY(!state.showLecture());
    }

    void failuresLeaveNoChapter_data()
    {
        // Each row is a raw HTTP answer, so a failure can sit in the status, in the envelope's own
        // code, in the data or in the JSON syntax.
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty list") << 200 << QByteArray(R"({"code":200,"message":"ok","data":{"chapters":[]}})");
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":200,"message":"ok","data":null})");
        // The HTTP status is 200 here and the refusal is in the envelope's code. A check of the
        // HTTP status alone would miss it.
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":404,"message":"讲义不存在","data":null})");
        QTest::newRow("server error") << 500 << QByteArray("oops");
        // The first chapter is valid, yet one string among the elements rejects the list as a
        // whole. No partial list may be shown.
        QTest::newRow("element not an object")
            << 200 << QByteArray(R"({"code":200,"message":"ok","data":{"chapters":[{"title":"x"},"y"]}})");
        // The body is cut off after the first field, so it fails in the JSON parser before any
        // envelope is read.
        QTest::newRow("not json") << 200 << QByteArray("{\"code\":200,");
    }
    void failuresLeaveNoChapter()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ScreenWorld world(QStringLiteral("/courses/7"));
        world.api().replyStatus("GET", kContent, status, body);
        MaterialViewerScreenState state;
        state.setCourseIdValue(7);
        state.start(true);
        // The slides tab was asked for with true and stays chosen whatever the load brings.
        QVERIFY(!state.showLecture());
        // There are no chapters before the answer either, so the next check means something only
        // once loading has ended.
        QTRY_VERIFY(!state.loading());
        QVERIFY(!state.hasChapters());
    }

    // The real page with the route's extra {"courseName": "", "tab": "ppt"}:
    // an empty title, the slides first, the tabs switched with the mouse.
    void pageDrivenByTheMouse()
    {
        ScreenWorld world(QStringLiteral("/courses/7"));
        // One point and seven lines give the two counts checked below: 1 + 1 + 3 = 5 slides and 1
        // + 7 = 8 reading rows.
        world.api().replyEnvelope("GET", kContent, content({chapter("极限", "一\n二\n三\n四\n五\n六\n七", {"定义"})}));
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QStringList warnings;
        // QML binding errors are reported through this signal and do not fail a test by
        // themselves. They are gathered here and checked after both tabs have been shown.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [&warnings](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        // The arguments come from the real router, so the test also covers how the route's extra
        // is translated: the tab name "ppt" turns into the flag openPpt, and the empty course name
        // is kept as it is.
        const QVariantMap args = AppRouter::resolve(QStringLiteral("/courses/material/7"),
                                                    QVariantMap{{QStringLiteral("courseName"), QString()},
                                                                {QStringLiteral("tab"), QStringLiteral("ppt")}})
                                     .page.args;
        QCOMPARE(args.value(QStringLiteral("courseName")).toString(), QString());
        QVERIFY(args.value(QStringLiteral("openPpt")).toBool());

        QQuickWindow window;
        window.resize(1000, 700);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Course/MaterialViewerScreen.qml")));
        // The pointer owns the page. It is declared after the engine, the window and the
        // component, so the page is destroyed before them.
        std::unique_ptr<QObject> root(component.createWithInitialProperties(args));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent alone, which the page needs to be drawn and clicked in the
        // window. Ownership stays with the pointer above.
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(1000, 700));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *state = root->property("viewerState").value<MaterialViewerScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QQuickItem *content = window.contentItem();
        // A course name that is given but empty shows an empty title. The default title is for a
        // name that was not passed at all, as in the next test.
        QCOMPARE(findItem(content, QStringLiteral("viewerTitle"))->property("text").toString(), QString());
        QTRY_VERIFY(findItem(content, QStringLiteral("slideDeck"), Visibility::VisibleOnly));
        QQuickItem *deck = findItem(content, QStringLiteral("slideDeck"));
        QCOMPARE(deck->property("count").toInt(), 5);
        QTRY_VERIFY(findItem(content, QStringLiteral("slide_0"), Visibility::VisibleOnly));

        QVERIFY(clickItem(window, findItem(content, QStringLiteral("tab_lecture"))));
        QTRY_VERIFY(state->showLecture());
        QTRY_VERIFY(findItem(content, QStringLiteral("readingList"), Visibility::VisibleOnly));
        QCOMPARE(findItem(content, QStringLiteral("readingList"))->property("count").toInt(), 8);
        // The deck has to be hidden after the switch, not just covered by the reading list.
        QVERIFY(!findItem(content, QStringLiteral("slideDeck"), Visibility::VisibleOnly));
        QVERIFY(clickItem(window, findItem(content, QStringLiteral("tab_slides"))));
        QTRY_VERIFY(!state->showLecture());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    void emptyPageSaysNotReady()
    {
        ScreenWorld world(QStringLiteral("/courses/7"));
        world.api().replyStatus("GET", kContent, 500, "down");
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(800, 600);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Course/MaterialViewerScreen.qml")));
        // No course name is passed, so the title falls back to the default text checked below.
        std::unique_ptr<QObject> root(component.createWithInitialProperties({{QStringLiteral("courseId"), 7}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(root.get());
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(800, 600));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QQuickItem *content = window.contentItem();
        QQuickItem *empty = nullptr;
        // The assignment is inside the condition because the macro evaluates it again until an
        // item appears. The last result stays in the variable for the text check.
        QTRY_VERIFY((empty = findItem(content, QStringLiteral("viewerEmpty"), Visibility::VisibleOnly)) != nullptr);
        QCOMPARE(empty->property("text").toString(), QStringLiteral("讲义尚未生成或生成中，请稍后再试"));
        QCOMPARE(findItem(content, QStringLiteral("viewerTitle"))->property("text").toString(),
                 QStringLiteral("智能讲义"));
        // The tabs remain on the page when there is nothing to read.
        QVERIFY(findItem(content, QStringLiteral("tab_lecture")));
    }
};

QTEST_MAIN(TestMaterialViewer)
#include "tst_material_viewer.moc"

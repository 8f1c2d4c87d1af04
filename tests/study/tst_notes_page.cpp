// The notes screen as QML, driven through its items with synthetic mouse
// and key events: the sections, a case-sensitive search typed into the
// field, the cards a search keeps staying the same items, a card opening the editor whose save reaches the server and
// reloads the list, the pencil's new note closed by a tap outside, the
// question before a tap outside throws edits away, a course filter that
// matches nothing cleared from the bar, and the select mode's counts.

#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/knowledge/note_editor_state.h"
#include "screens/knowledge/notes_screen_state.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "support/screen_window.h"
#include "support/wait_for.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> item;
    QStringList warnings;

    Page()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1200, 860);
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Brenmoor/Knowledge/NotesScreen.qml")));
        if (component.isError())
            qFatal("%s", qPrintable(component.errorString()));
        item.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!item)
            qFatal("%s", qPrintable(component.errorString()));
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(window.width(), window.height()));
        window.show();
        window.requestActivate();
        (void)QTest::qWaitForWindowActive(&window);
    }

    ~Page()
    {
        item.reset();
        if (!warnings.isEmpty())
            QTest::qFail(qPrintable(warnings.join(QLatin1Char('\n'))), __FILE__, __LINE__);
    }

    NotesScreenState *state() const { return item->findChild<NotesScreenState *>(); }

    // The visible item named `name` (delegates included), or null.
    QQuickItem *find(const QString &name) const
    {
        QQuickItem *found = nullptr;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (found || !at->isVisible())
                return;
            if (at->objectName() == name) {
                found = at;
                return;
            }
            const auto children = at->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(item.get());
        return found;
    }
    QStringList texts(const QString &name) const
    {
        QStringList out;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            if (!at->isVisible())
                return;
            if (at->objectName() == name)
                out << at->property("text").toString();
            const auto children = at->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(item.get());
        return out;
    }

    void settle() { bm::test::drawFrame(window); }
    void clickAt(QPointF scenePoint)
    {
        settle();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, scenePoint.toPoint());
    }
    void click(QQuickItem *target) { QVERIFY2(bm::test::clickItem(window, target), "nothing to click"); }
    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
    }
};

QJsonObject note(qint64 id, const QString &title, bool pinned)
{
    return QJsonObject{{"id", id},
                       {"title", title},
                       {"content", "正文"},
                       {"isPinned", pinned},
                       {"createdAt", "2026-03-04T08:00:00"}};
}

// The notes screen with the app's dialog layer, so that questions and sheets
// are answered by clicks too.
struct NotesWindow : ScreenWindow {
    NotesWindow()
        : ScreenWindow("NotesScreen { anchors.fill: parent } DialogLayer {}", QSize(1200, 860))
    {
        mustLoad();
    }
    ~NotesWindow() { closeChecked(&StudyWorld::settle); }

    NotesScreenState *state() const { return stateOf<NotesScreenState>(); }
    // A click above the editor sheet.
    void clickOutside()
    {
        settle();
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, QPoint(window.width() / 2, 12));
    }
    bool asking() const { return withText(QStringLiteral("放弃未保存的修改？")) != nullptr; }
    // Clicks the item showing `text` once it stands still (dialogs move in).
    void clickText(const QString &text)
    {
        QTRY_VERIFY(withText(text));
        QVERIFY2(bm::test::clickItem(window, withText(text)), qPrintable(text));
    }
};

} // namespace

class TestNotesPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void searchEditSave()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{note(1, "ABC", true), note(2, "x y", false)}}});
        world.api().replyEnvelope("PUT", QStringLiteral("/api/notes/2"), QJsonObject{{"id", 2}});
        Page page;
        NotesScreenState *state = page.state();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QTRY_COMPARE(page.texts(QStringLiteral("sectionHeader")), (QStringList{"置顶", "全部笔记"}));
        QTRY_VERIFY(page.find(QStringLiteral("noteCard_2")));

        // The search is typed into the field; case counts.
        page.click(page.find(QStringLiteral("searchInput")));
        page.type(QStringLiteral("abc"));
        QTRY_COMPARE(state->searchText(), QStringLiteral("abc"));
        QTRY_VERIFY(page.find(QStringLiteral("notesEmpty")));
        QCOMPARE(page.texts(QStringLiteral("emptyHeadline")), QStringList{"没有匹配的笔记"});
        QVERIFY(!page.find(QStringLiteral("templateClass")));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&page.window, Qt::Key_Backspace);
        page.type(QStringLiteral("ABC"));
        // Both cards were shown while the field was empty: wait for the
        // search to reach the list before reading it.
        QTRY_COMPARE(state->searchText(), QStringLiteral("ABC"));
        QTRY_VERIFY(!page.find(QStringLiteral("noteCard_2")));
        QTRY_VERIFY(page.find(QStringLiteral("noteCard_1")));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&page.window, Qt::Key_Backspace);
        QTRY_VERIFY(page.find(QStringLiteral("noteCard_2")));

        // A card opens the editor; the title typed is what is saved.
        page.click(page.find(QStringLiteral("noteCard_2")));
        QTRY_VERIFY(state->editor());
        QTRY_VERIFY(page.find(QStringLiteral("editorPanel")));
        QCOMPARE(page.texts(QStringLiteral("editorHeadline")), QStringList{"编辑笔记"});
        page.click(page.find(QStringLiteral("titleInput")));
        QTest::keyClick(&page.window, Qt::Key_End);
        page.type(QStringLiteral("z"));
        QTRY_COMPARE(state->editor()->title(), QStringLiteral("x yz"));
        page.click(page.find(QStringLiteral("saveButton")));
        QTRY_VERIFY(!state->editor());
        const FakeRequest put = world.api().requestsTo(QStringLiteral("/api/notes/2")).value(0);
        QCOMPARE(put.method, QByteArray("PUT"));
        QCOMPARE(
            put.body,
            QByteArray(R"({"title":"x yz","content":"正文","images":[],"courseId":null,"curriculumAtomId":null})"));
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/notes")), 2);
    }

    // Typing and deleting search characters brings the list to each result
    // by rows: a card whose note still matches is the same item throughout
    // (nothing rebuilt, no new entrance), and the rows stay right.
    void searchKeepsTheCardsThatStay()
    {
        StudyWorld world;
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/notes"),
            QJsonObject{{"items",
                         QJsonArray{note(1, "abc", true), note(2, "b", true), note(3, "xab", false),
                                    note(4, "a", false), note(5, "abd", false), note(6, "ab", false)}}});
        Page page;
        NotesScreenState *state = page.state();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QAbstractItemModelTester tester(state->notes(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(state->notes(), &QAbstractItemModel::modelReset);
        QTRY_VERIFY(page.find(QStringLiteral("noteCard_6")));
        const QPointer<QQuickItem> first = page.find(QStringLiteral("noteCard_1"));
        const QPointer<QQuickItem> last = page.find(QStringLiteral("noteCard_6"));
        QVERIFY(first && last);

        const auto shown = [state] { return state->notes()->visibleIds(); };
        page.click(page.find(QStringLiteral("searchInput")));
        page.type(QStringLiteral("ab"));
        QTRY_COMPARE(shown(), (QList<qint64>{1, 3, 5, 6}));
        page.type(QStringLiteral("c"));
        QTRY_COMPARE(shown(), (QList<qint64>{1}));
        QTRY_VERIFY(!page.find(QStringLiteral("noteCard_6")));
        QTest::keyClick(&page.window, Qt::Key_Backspace);
        QTRY_COMPARE(shown(), (QList<qint64>{1, 3, 5, 6}));
        QTest::keyClick(&page.window, Qt::Key_Backspace);
        QTRY_COMPARE(shown(), (QList<qint64>{1, 3, 4, 5, 6}));
        QTRY_VERIFY(page.find(QStringLiteral("noteCard_6")));
        page.settle();
        QCOMPARE(resets.count(), 0);
        QVERIFY(first);
        QCOMPARE(page.find(QStringLiteral("noteCard_1")), first.data());
        QCOMPARE(page.texts(QStringLiteral("sectionHeader")), (QStringList{"置顶", "全部笔记"}));
        // The card of note 6 left with "abc" and came back as a new one.
        QVERIFY(page.find(QStringLiteral("noteCard_6")) != last.data());
    }

    void newNoteClosesOnATapOutside()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"), QJsonObject{{"items", QJsonArray{}}});
        Page page;
        NotesScreenState *state = page.state();
        QTRY_VERIFY(page.find(QStringLiteral("templateReading")));
        page.click(page.find(QStringLiteral("templateReading")));
        QTRY_VERIFY(state->editor());
        QCOMPARE(state->editor()->content(), QStringLiteral("书名/章节：\n摘录：\n思考：\n"));
        QTRY_COMPARE(page.texts(QStringLiteral("editorHeadline")), QStringList{"新建笔记"});
        page.clickAt(QPointF(page.window.width() / 2.0, 12)); // above the sheet
        QTRY_VERIFY(!state->editor());

        page.click(page.find(QStringLiteral("newNoteButton")));
        QTRY_VERIFY(state->editor());
        QCOMPARE(state->editor()->title(), QString());
        page.click(page.find(QStringLiteral("editorClose")));
        QTRY_VERIFY(!state->editor());
        QCOMPARE(world.api().requests().size(), 1); // nothing was saved
    }

    // A tap outside an edited note asks first: "继续编辑" keeps the sheet
    // and the edits, "放弃" closes it without saving. Unchanged, it closes
    // at once.
    void tapOutsideAsksBeforeDiscardingEdits()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{note(2, "x y", false)}}});
        NotesWindow w;
        NotesScreenState *state = w.state();
        QVERIFY(state);
        QVERIFY(w.click(QStringLiteral("noteCard_2")));
        QTRY_VERIFY(state->editor());
        QTRY_VERIFY(w.named(QStringLiteral("titleInput")));
        QVERIFY(bm::test::clickItem(w.window, w.named(QStringLiteral("titleInput"))));
        QTest::keyClick(&w.window, Qt::Key_End);
        QTest::keyClick(&w.window, 'z');
        QTRY_COMPARE(state->editor()->title(), QStringLiteral("x yz"));

        w.clickOutside();
        QTRY_VERIFY(w.asking());
        QVERIFY(state->editor());
        QVERIFY(w.withText(QStringLiteral("放弃")));
        w.clickText(QStringLiteral("继续编辑"));
        QTRY_VERIFY(!w.asking());
        QVERIFY(state->editor());
        QCOMPARE(state->editor()->title(), QStringLiteral("x yz"));

        w.clickOutside();
        QTRY_VERIFY(w.asking());
        w.clickText(QStringLiteral("放弃"));
        QTRY_VERIFY(!state->editor());
        QTRY_VERIFY(!w.asking());

        // Opened again and left as it was: no question.
        QVERIFY(w.click(QStringLiteral("noteCard_2")));
        QTRY_VERIFY(state->editor());
        QCOMPARE(state->editor()->title(), QStringLiteral("x y"));
        w.clickOutside();
        QTRY_VERIFY(!state->editor());
        QVERIFY(!w.asking());
        QCOMPARE(world.api().countTo(QStringLiteral("/api/notes/2")), 0); // nothing was saved
    }

    // A course filter that matches no note keeps its control in the bar, so
    // the filter can be cleared there.
    void emptyCourseFilterCanBeCleared()
    {
        StudyWorld world;
        world.api().on("GET", QStringLiteral("/api/notes"), [](const FakeRequest &request, FakeResponder r) {
            const QJsonArray items =
                request.query.hasQueryItem(QStringLiteral("courseId")) ? QJsonArray{} : QJsonArray{note(1, "a", false)};
            r.sendEnvelope(QJsonObject{{"items", items}});
        });
        world.serveCourses({StudyWorld::course(101, "高数")});
        bm::test::waitFor(ProviderContainer::instance()->coursesNotifier()->fetchCourses());
        NotesWindow w;
        NotesScreenState *state = w.state();
        QVERIFY(state);
        QTRY_VERIFY(w.named(QStringLiteral("noteCard_1")));
        QVERIFY(w.click(QStringLiteral("filterButton")));
        QTRY_VERIFY(w.withText(QStringLiteral("高数")));
        w.clickText(QStringLiteral("高数"));
        QTRY_COMPARE(state->courseFilter(), std::optional<qint64>(101));
        QTRY_VERIFY(w.named(QStringLiteral("notesEmpty")));
        QTRY_COMPARE(w.named(QStringLiteral("emptyHeadline"))->property("text").toString(),
                     QStringLiteral("该课程下暂无笔记"));
        // Nothing to select or delete, but the filter stays reachable.
        QVERIFY(!w.named(QStringLiteral("selectButton")));
        QVERIFY(w.named(QStringLiteral("filterButton")));
        QVERIFY(w.click(QStringLiteral("filterButton")));
        QTRY_VERIFY(w.withText(QStringLiteral("全部课程")));
        w.clickText(QStringLiteral("全部课程"));
        QTRY_COMPARE(state->courseFilter(), std::optional<qint64>());
        QTRY_VERIFY(w.named(QStringLiteral("noteCard_1")));
        QVERIFY(w.named(QStringLiteral("selectButton")));
    }

    // A new note: the title typed, then a click anywhere in the body's box
    // (below its first line, in its margins) puts the cursor in the body,
    // and what is typed next goes there, not into the title.
    void bodyTakesAClickAnywhereInItsBox_data()
    {
        QTest::addColumn<QPointF>("at"); // fractions of the box's width and height
        QTest::newRow("middle") << QPointF(0.5, 0.5);
        QTest::newRow("near the bottom") << QPointF(0.3, 0.92);
        QTest::newRow("left margin") << QPointF(0.005, 0.6);
    }
    void bodyTakesAClickAnywhereInItsBox()
    {
        QFETCH(QPointF, at);
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{note(1, "a", false)}}});
        Page page;
        NotesScreenState *state = page.state();
        QTRY_VERIFY(page.find(QStringLiteral("newNoteButton")));
        page.click(page.find(QStringLiteral("newNoteButton")));
        QTRY_VERIFY(state->editor());
        QTRY_VERIFY(page.find(QStringLiteral("titleInput")));
        page.click(page.find(QStringLiteral("titleInput")));
        page.type(QStringLiteral("t"));
        QTRY_COMPARE(state->editor()->title(), QStringLiteral("t"));

        QQuickItem *body = page.find(QStringLiteral("contentInput"));
        QVERIFY(body);
        // The body's box: the rectangle around the body's flickable.
        QQuickItem *box = body->parentItem()->parentItem()->parentItem();
        QVERIFY(box);
        QCOMPARE(box->property("radius").toReal(), 12.0);
        page.clickAt(box->mapToScene(QPointF(at.x() * box->width(), at.y() * box->height())));
        QTRY_VERIFY(body->hasActiveFocus());
        page.type(QStringLiteral("b"));
        QTRY_COMPARE(state->editor()->content(), QStringLiteral("b"));
        QCOMPARE(state->editor()->title(), QStringLiteral("t"));
    }

    // The pencil's tooltip is the app's own, and it goes when the pencil
    // opens the sheet, although the pointer stays where it was.
    void pencilTipIsTheAppsAndLeavesWithTheSheet()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{note(1, "a", false)}}});
        Page page;
        NotesScreenState *state = page.state();
        QTRY_VERIFY(page.find(QStringLiteral("newNoteButton")));
        QQuickItem *pen = page.find(QStringLiteral("newNoteButton"));
        page.settle();
        const QPoint over = centreOf(pen).toPoint();
        QTest::mouseMove(&page.window, over - QPoint(30, 30));
        QTest::mouseMove(&page.window, over);
        QObject *tip = nullptr;
        QTRY_VERIFY((tip = pen->findChild<QObject *>(QStringLiteral("appTooltip"))));
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), QStringLiteral("新笔记"));

        QTest::mouseClick(&page.window, Qt::LeftButton, Qt::NoModifier, over);
        QTRY_VERIFY(state->editor());
        QTRY_VERIFY(!tip->property("visible").toBool());
    }

    void selectMode()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/notes"),
                                  QJsonObject{{"items", QJsonArray{note(1, "a", false), note(2, "b", false)}}});
        Page page;
        NotesScreenState *state = page.state();
        QTRY_VERIFY(page.find(QStringLiteral("selectButton")));
        page.click(page.find(QStringLiteral("selectButton")));
        QTRY_VERIFY(state->selectMode());
        QVERIFY(!page.find(QStringLiteral("searchField")));
        QVERIFY(!page.find(QStringLiteral("newNoteButton")));
        QTRY_VERIFY(page.find(QStringLiteral("noteSelectCard_2")));
        page.click(page.find(QStringLiteral("noteSelectCard_2")));
        QTRY_COMPARE(page.texts(QStringLiteral("notesTitle")), QStringList{"已选择 1 项"});
        QCOMPARE(page.texts(QStringLiteral("batchCount")), QStringList{"已选 1 项"});
        page.click(page.find(QStringLiteral("selectAllButton")));
        QTRY_VERIFY(state->allSelected());
        QCOMPARE(state->selection().ids(), (QList<qint64>{1, 2}));
        page.click(page.find(QStringLiteral("exitSelectButton")));
        QTRY_VERIFY(!state->selectMode());
        QCOMPARE(state->selectedCount(), 0);
    }
};

QTEST_MAIN(TestNotesPage)
#include "tst_notes_page.moc"

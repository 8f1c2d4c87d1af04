// The chat screen's QML driven with synthetic input against the fake server:
// the welcome view, typing and sending with the keys, the rendered reply
// with its table and code, the attach panel, and the session sheet.

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/chat/chat_screen_controller.h"
#include "services/sse_event.h"
#include "support/fake_clock.h"
#include "support/qml_warnings.h"
#include "support/quick_items.h"
#include "support/session_env.h"
#include "widgets/sheet_host.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

// The same path serves the history with GET and takes new messages with POST. countTo(kSend)
// therefore counts both, and only sends() tells them apart by the method.
const QString kSend = QStringLiteral("/api/agent/sessions/4/messages");

// The tests pass "USER" for the user, and both "agent" and "ASSISTANT" for replies.
QJsonObject message(qint64 id, const QString &role, const QString &content)
{
    return QJsonObject{{"id", id}, {"role", role}, {"content", content}};
}

// Each char is clicked as a key of its own, so the text has to be plain ASCII. Chinese text in
// UTF-8 would be split into single bytes.
void typeText(QQuickWindow &window, const char *text)
{
    for (const char *c = text; *c; ++c)
        QTest::keyClick(&window, *c);
}

// Builds the whole screen on the fake server and returns once session 4 is open or 5 seconds have
// passed. The steps depend on each other: sign-in and replies first, then the providers, then the
// QML that uses them, and last the window that shows it.
struct Screen {
    explicit Screen(const QJsonArray &messages = {})
    {
        env.signIn(1, QStringLiteral("t1"), QStringLiteral("r1"));
        Haptics::setInstance(&haptics);
        env.api.replyEnvelope("GET", QStringLiteral("/api/user/profile"), QJsonObject{{"id", 1}});
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/companion/greeting"), QJsonValue::Null);
        // The event stream is stalled, so no event comes from it. The test that needs events hands
        // them to the chat's events part itself.
        env.api.stall("GET", QStringLiteral("/api/agent/stream"));
        env.api.replyEnvelope("GET", QStringLiteral("/api/tasks/today"), QJsonArray());
        env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions"),
                              QJsonArray{QJsonObject{{"id", 4}, {"type", "CHAT"}, {"title", "线代"}},
                                         QJsonObject{{"id", 1}, {"type", "COMPANION"}, {"title", "伙伴"}}});
        env.api.replyEnvelope("GET", kSend, messages);
        // The container is created after the sign-in and the replies, so that providers find both
        // when they start, and before the QML that reads them.
        ProviderContainer::create();

        engine.addImportPath(QStringLiteral("qrc:/"));
        // Connected before the component is created, so that warnings from loading the QML are
        // collected too. The lambda keeps `this`, so a Screen must stay where it was built.
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &list) {
            for (const QQmlError &e : list)
                warnings << e.toString();
        });
        window.resize(1280, 860);
        QQmlComponent component(&engine);
        // The sheet and toast layers are siblings of the screen and come after it, so they are
        // drawn above it. The session sheet's rows are found inside this tree.
        component.setData("import QtQuick\nimport Brenmoor\nItem {\nAIChatScreen { objectName: \"screen\"; "
                          "anchors.fill: parent }\nSheetLayer {}\nToastLayer {}\n}\n",
                          QUrl());
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        // A constructor cannot report through QVERIFY and have the test stop, so a component that
        // fails to load ends the program with the component's own errors.
        if (!root)
            qFatal("%s", qPrintable(component.errorString()));
        // This sets only the visual parent, which makes the item appear in the window. `root`
        // still owns it and deletes it.
        root->setParentItem(window.contentItem());
        root->setSize(QSizeF(window.width(), window.height()));
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        QQuickItem *screen = findItem(root.get(), QStringLiteral("screen"));
        // Both pointers are read from the QML item's properties and are not owned here. They must
        // not be used once `root` is reset.
        chat = screen->property("chatState").value<AIChatScreenState *>();
        controller = screen->property("controller").value<ChatScreenController *>();
        (void)QTest::qWaitFor([this] { return chat && !chat->loading() && chat->sessionId().isValid(); }, 5000);
    }
    ~Screen()
    {
        // Sheets are dismissed while the layer that shows them still exists, and only then does
        // the tree go. The members, the engine and the environment among them, outlive this body,
        // so whatever the teardown queues can still run against them.
        SheetHost::instance()->dismissAll();
        root.reset();
        QCoreApplication::processEvents();
        // processEvents() does not carry out deleteLater() on its own, so the deferred deletions
        // are sent explicitly, before the engine is destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Haptics::setInstance(nullptr);
    }
    // Finds visible items only and gives null otherwise, so a test can write !named(...) to say
    // that something is not on the screen.
    QQuickItem *named(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
    int sends() const
    {
        int n = 0;
        // The comparison gives 0 or 1, so history reads on the same path add nothing.
        for (const FakeRequest &r : env.api.requestsTo(kSend))
            n += r.method == "POST";
        return n;
    }

    // Declared first, so the fake clock is in place before the environment is built and is
    // destroyed after it.
    FakeClock clock;
    SessionEnv env;
    RecordingHaptics haptics;
    QQmlEngine engine;
    QQuickWindow window;
    // Declared after the engine and the window, because the items need both for as long as they
    // live.
    std::unique_ptr<QQuickItem> root;
    QStringList warnings;
    AIChatScreenState *chat = nullptr;
    ChatScreenController *controller = nullptr;
};

} // namespace

class TestChatScreenView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init() { runTimelineProvider().reset(); }

    void welcomeOnAnEmptySession()
    {
        Screen s;
        QCOMPARE(s.chat->sessionId(), QVariant(qint64(4)));
        // The title is polled for because the item may appear only some frames after the session
        // has loaded. The list's absence is checked after that, once the view has settled on the
        // welcome.
        QTRY_VERIFY(s.named(QStringLiteral("welcomeTitle")));
        QCOMPARE(s.named(QStringLiteral("welcomeTitle"))->property("text").toString(),
                 QStringLiteral("喵~ 我是阿澄，学习上的事交给我！"));
        QVERIFY(!s.named(QStringLiteral("messageList")));
        QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
    }

    void keysOfTheComposer()
    {
        Screen s;
        s.env.api.replyEnvelope("POST", kSend, QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        QQuickItem *field = s.named(QStringLiteral("composer"));
        QVERIFY(field);
        // The click has to give the field the focus first, since the keys go to the window and
        // reach whatever item holds it.
        QVERIFY(clickItem(s.window, field));
        QTRY_VERIFY(field->hasActiveFocus());
        typeText(s.window, "ab");
        QTest::keyClick(&s.window, Qt::Key_Return, Qt::ShiftModifier);
        typeText(s.window, "c");
        // The text is checked in the field and in the chat state, because sending takes it from
        // the state: an edit that stayed in the field would be lost.
        QCOMPARE(field->property("text").toString(), QStringLiteral("ab\nc"));
        QCOMPARE(s.chat->composerText(), QStringLiteral("ab\nc"));
        QCOMPARE(s.sends(), 0);
        QTest::keyClick(&s.window, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_COMPARE(s.sends(), 1);
        // Sending has to empty the field as well. The emptied text comes back from the chat state
        // to the QML.
        QTRY_COMPARE(field->property("text").toString(), QString());
        // The user's bubble shows the text.
        QTRY_VERIFY(s.named(QStringLiteral("userText")));
        QCOMPARE(s.named(QStringLiteral("userText"))->property("text").toString(), QStringLiteral("ab\nc"));
        // While the reply is awaited Enter is eaten: nothing is sent, nothing typed.
        typeText(s.window, "d");
        QTest::keyClick(&s.window, Qt::Key_Return);
        // That nothing happens cannot be polled for, so a few frames are drawn to give a wrongly
        // started send the time to show up.
        for (int i = 0; i < 5; ++i)
            drawFrame(s.window);
        QCOMPARE(s.sends(), 1);
        // Only the "d" is there: the Return was used up without adding a line break, unlike
        // Shift+Return above.
        QCOMPARE(field->property("text").toString(), QStringLiteral("d"));
        QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
    }

    // Opening the chat, sending and waiting for the reply (the typing dots
    // of the list and of the pending reply) prints no warning at all.
    void noWarningWhileTheReplyIsAwaited()
    {
        // Lives outside the inner block so that it also collects what is printed while the Screen
        // is torn down. The Screen's own list of warnings is gone by then.
        QmlWarnings warnings;
        {
            Screen s;
            s.env.api.replyEnvelope("POST", kSend,
                                    QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
            QQuickItem *field = s.named(QStringLiteral("composer"));
            QVERIFY(field);
            QVERIFY(clickItem(s.window, field));
            QTRY_VERIFY(field->hasActiveFocus());
            typeText(s.window, "hi");
            QTest::keyClick(&s.window, Qt::Key_Return);
            QTRY_COMPARE(s.sends(), 1);
            QQuickItem *typing = nullptr;
            // The fake clock moves only when told to, so the loop steps it and draws a frame each
            // time, up to 100 steps of 100, and stops at the first visible indicator.
            for (int i = 0; i < 100 && !(typing = s.named(QStringLiteral("typingIndicator"))); ++i) {
                s.clock.advance(100);
                drawFrame(s.window);
            }
            QVERIFY(typing);
            // Some more frames with the dots on the screen, so that a warning from their drawing
            // has a chance to appear.
            for (int i = 0; i < 5; ++i)
                drawFrame(s.window);
        }
        // Closing the chat (its rows and dots go) says nothing either.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }

    void replyRendersMarkdown()
    {
        // The reply holds a heading, a table with inline code in a cell, and a fenced code block,
        // so one message covers the different kinds of block.
        Screen s({message(9, QStringLiteral("USER"), QStringLiteral("表格")),
                  message(10, QStringLiteral("agent"),
                          QStringLiteral(
                              "## 结果\n\n| 名称 | 值 |\n|---|---|\n| `main.py` | 1 |\n\n```python\nprint(1)\n```"))});
        QTRY_VERIFY(s.named(QStringLiteral("replyCode")));
        bool table = false;
        // A std::function, because a plain lambda cannot call itself by its own name.
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
            // A reply can have several items called "replyText", so the walk looks at every one
            // instead of stopping at the first, and takes the one with the cell's text.
            if (at->objectName() == u"replyText" && at->property("text").toString().contains(u"main.py"))
                table = true;
            for (QQuickItem *c : at->childItems())
                walk(c);
        };
        walk(s.window.contentItem());
        QVERIFY(table);
        QCOMPARE(hoverTip(s.window, s.named(QStringLiteral("copyReply"))), QStringLiteral("复制回复"));
        QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
    }

    // "考考我" → pick → "提交判分": the reload after the grading draws the
    // message list anew, and the card keeps the picks (when the server's
    // card is still ungraded) or shows the grading (when it is graded).
    void examCardKeepsItsPicksThroughTheReload_data()
    {
        QTest::addColumn<bool>("serverGrades");
        QTest::newRow("card still ungraded") << false;
        QTest::newRow("card graded") << true;
    }
    void examCardKeepsItsPicksThroughTheReload()
    {
        QFETCH(bool, serverGrades);
        const QJsonArray questions{QJsonObject{{"index", 0},
                                               {"stem", "lim(x→0) sin x / x 等于？"},
                                               {"options", QJsonArray{"1", "0", "不存在"}}},
                                   QJsonObject{{"index", 1},
                                               {"stem", "导数的几何意义是？"},
                                               {"options", QJsonArray{"切线斜率", "曲线长度", "面积"}}}};
        // Not const, because the graded case adds the result to this same card before the history
        // is served again.
        QJsonObject exam{{"type", "study_exam"}, {"examId", 31}, {"scope", "REVIEW"}, {"questions", questions}};
        // Builds the same two messages around whatever card it is given, so the card is the only
        // difference between the first load and the reload.
        const auto history = [](const QJsonObject &card) {
            QJsonObject reply = message(10, QStringLiteral("agent"), QStringLiteral("来做两道题检验一下吧。"));
            reply.insert(QStringLiteral("card"), card);
            return QJsonArray{message(9, QStringLiteral("USER"), QStringLiteral("考考我")), reply};
        };
        Screen s(history(exam));
        // The tree is walked anew at each call, because the reload replaces the option items and a
        // stored list would hold pointers to deleted ones.
        const auto options = [&s] {
            QList<QQuickItem *> out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
                if (at->objectName() == u"examOption" && at->isVisible())
                    out << at;
                for (QQuickItem *c : at->childItems())
                    walk(c);
            };
            walk(s.window.contentItem());
            return out;
        };
        // Two questions with three options each give six items in one flat list: the index is 3 ×
        // question + option, so 4 is question 1, option 1, counted from zero.
        QTRY_COMPARE(options().size(), 6);
        QVERIFY(clickItem(s.window, options().at(0))); // question 1: "1"
        QVERIFY(clickItem(s.window, options().at(4))); // question 2: "曲线长度"
        QTRY_VERIFY(options().at(0)->property("picked").toBool() && options().at(4)->property("picked").toBool());

        // The answer to the submission is the same in both cases. Only the history read afterwards
        // differs.
        s.env.api.replyEnvelope("POST", QStringLiteral("/api/study/exam/submit"),
                                QJsonObject{{"score", 50}, {"correct", 1}, {"total", 2}});
        if (serverGrades) {
            exam.insert(QStringLiteral("status"), QStringLiteral("graded"));
            exam.insert(QStringLiteral("score"), 50);
            exam.insert(QStringLiteral("correct"), 1);
            exam.insert(QStringLiteral("total"), 2);
            // Question 0 was answered with the right option 0, and question 1 with option 1 where
            // 0 was right. That is one of two correct, hence the 50, and it makes item 0 right and
            // item 4 wrong below.
            exam.insert(
                QStringLiteral("results"),
                QJsonArray{
                    QJsonObject{{"index", 0}, {"answer", 0}, {"choice", 0}, {"correct", true}, {"why", "等价无穷小"}},
                    QJsonObject{{"index", 1}, {"answer", 0}, {"choice", 1}, {"correct", false}, {"why", "切线斜率"}}});
        }
        // Replaced before the click, because the submission sets off the reload and the old card
        // must not be served again.
        s.env.api.replyEnvelope("GET", kSend, history(exam));
        const int loads = s.env.api.countTo(kSend);
        // Kept only to compare addresses. The reload may have deleted this item, so it must not be
        // dereferenced afterwards.
        QQuickItem *before = options().at(0);
        QVERIFY(clickItem(s.window, s.named(QStringLiteral("submitExam"))));
        QTRY_VERIFY(s.env.api.countTo(QStringLiteral("/api/study/exam/submit")) == 1);
        // The answers are the picked options in the order of the questions: 0 for the first and 1
        // for the second.
        QCOMPARE(
            s.env.api.requestsTo(QStringLiteral("/api/study/exam/submit")).first().json().toObject().value("answers"),
            QJsonValue(QJsonArray{0, 1}));
        QTRY_VERIFY(s.env.api.countTo(kSend) > loads);
        // The reload drew the card anew.
        QTRY_VERIFY(options().size() == 6 && options().at(0) != before);
        if (serverGrades) {
            // A graded card cannot be submitted a second time, so its button has to be gone.
            QVERIFY(!s.named(QStringLiteral("submitExam")));
            QTRY_VERIFY(options().at(0)->property("isRight").toBool());
            QVERIFY(options().at(4)->property("isWrong").toBool());
            // The line is put together from the card's score, correct and total, here 50, 1 and 2.
            QVERIFY(findVisible(s.window.contentItem(),
                                [](QQuickItem *i) { return i->property("text").toString() == u"得分 50 · 对 1/2"; }));
        } else {
            // These are new items and the served card knows nothing of the picks, so they must
            // have been kept outside the items that were destroyed.
            QVERIFY(options().at(0)->property("picked").toBool());
            QVERIFY(options().at(4)->property("picked").toBool());
            QVERIFY(s.named(QStringLiteral("submitExam")));
        }
    }

    // A run that fails before writing anything: the server says why with
    // the error and the failed run, and the reloaded history keeps the
    // reply empty. The reply reads the server's words above the red card;
    // no avatar stands alone on an empty row.
    void aFailedRunShowsTheServersMessage()
    {
        Screen s;
        s.env.api.replyEnvelope("POST", kSend, QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        QVERIFY(clickItem(s.window, s.named(QStringLiteral("composer"))));
        typeText(s.window, "error");
        QTest::keyClick(&s.window, Qt::Key_Return);
        QTRY_COMPARE(s.sends(), 1);

        // These words come only with the events. The run's record has no message and the served
        // history has an empty reply, so finding them after the reload shows that the chat kept
        // them.
        const QString why = QStringLiteral("演示：阿澄这次没能完成");
        const QJsonObject failed{{"id", 50},
                                 {"runId", 50},
                                 {"sessionId", 4},
                                 {"status", "FAILED"},
                                 {"errorCode", "DEMO_ERROR"},
                                 {"agentMessageId", 51}};
        s.env.api.replyEnvelope("GET", QStringLiteral("/api/agent/runs/50"), failed);
        QJsonObject reply = message(51, QStringLiteral("ASSISTANT"), QString());
        reply.insert(QStringLiteral("runId"), 50);
        // The reply keeps id 51 from the send's response and from the events, which is what ties
        // the reloaded row to the failed run. Its list position comes after the user's message,
        // although that one has the higher id.
        s.env.api.replyEnvelope("GET", kSend, QJsonArray{message(52, QStringLiteral("USER"), "error"), reply});
        const int loads = s.env.api.countTo(kSend);
        // The data is packed as compact JSON text, because an SseEvent carries a string and the
        // receiver does the parsing.
        const auto event = [](const QString &name, QJsonObject data) {
            SseEvent e;
            e.event = name;
            e.data = QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
            return e;
        };
        // The events come in the order of a run that breaks off: started, error, failed. All carry
        // run 50 and message 51, so they refer to the same reply.
        s.chat->eventsPart().onSseEvent(event(QStringLiteral("agent.run_started"),
                                              QJsonObject{{"sessionId", 4}, {"runId", 50}, {"agentMessageId", 51}}));
        s.chat->eventsPart().onSseEvent(
            event(QStringLiteral("agent.error"),
                  QJsonObject{{"sessionId", 4}, {"runId", 50}, {"agentMessageId", 51}, {"message", why}}));
        // A copy, so that the message goes into the event alone and the record in `failed` stays
        // without it.
        QJsonObject runFailed = failed;
        runFailed.insert(QStringLiteral("message"), why);
        s.chat->eventsPart().onSseEvent(event(QStringLiteral("agent.run_failed"), runFailed));
        // The history was read again after the run's end, and its record.
        QTRY_VERIFY(s.env.api.countTo(kSend) > loads);
        QTRY_VERIFY(s.env.api.countTo(QStringLiteral("/api/agent/runs/50")) > 0);
        QTRY_VERIFY(s.named(QStringLiteral("runStatusCard")));

        // Draws a frame first so that the layout is current, then collects the rows of replies. An
        // item counts when it has a showAvatar property at all, since property() gives an invalid
        // value for an unknown name, and when it is not the user's.
        const auto replies = [&s] {
            drawFrame(s.window);
            QList<QQuickItem *> out;
            std::function<void(QQuickItem *)> walk = [&](QQuickItem *at) {
                if (at->isVisible() && at->property("showAvatar").isValid() && !at->property("isUser").toBool())
                    out << at;
                for (QQuickItem *c : at->childItems())
                    walk(c);
            };
            walk(s.window.contentItem());
            return out;
        };
        // Exactly one reply row may be left: the row from the events and the reloaded one must not
        // both show.
        QTRY_COMPARE(replies().size(), 1);
        QTRY_COMPARE(replies().constFirst()->property("shownText").toString(), why);
        QVERIFY(replies().constFirst()->property("hasBody").toBool());
        QVERIFY(findItem(replies().constFirst(), QStringLiteral("replyText"), Visibility::VisibleOnly));
        QVERIFY2(s.warnings.isEmpty(), qPrintable(s.warnings.join('\n')));
    }

    void attachPanelPresetSends()
    {
        Screen s;
        s.env.api.replyEnvelope("POST", kSend, QJsonObject{{"agentMessageId", 51}, {"mode", "ACTIVE"}, {"runId", 50}});
        // The composer's buttons and the head's name themselves under the pointer.
        QCOMPARE(hoverTip(s.window, s.named(QStringLiteral("sendButton"))), QStringLiteral("发送（Enter）"));
        QCOMPARE(hoverTip(s.window, s.named(QStringLiteral("sessionsButton"))), QStringLiteral("对话列表"));
        QCOMPARE(hoverTip(s.window, s.named(QStringLiteral("addButton"))), QStringLiteral("添加内容"));
        QVERIFY(clickItem(s.window, s.named(QStringLiteral("addButton"))));
        QTRY_VERIFY(s.controller->panelOpen());
        QQuickItem *tile = nullptr;
        // The tile may exist before the opening panel has given it a size, and a click on an item
        // without height would miss it.
        QTRY_VERIFY((tile = s.named(QStringLiteral("tile_quiz"))) && tile->height() > 0);
        QVERIFY(clickItem(s.window, tile));
        QTRY_COMPARE(s.sends(), 1);
        QVERIFY(!s.controller->panelOpen());
        // The preset sends its text as an ordinary message, so the request looks the same as if it
        // had been typed.
        QCOMPARE(s.env.api.requestsTo(kSend).last().json().toObject().value("text").toString(),
                 QStringLiteral("考考我"));
    }

    void sessionSheet()
    {
        Screen s;
        QVERIFY(clickItem(s.window, s.named(QStringLiteral("sessionsButton"))));
        QQuickItem *companion = nullptr;
        // The assignment stands in its own parentheses so that the polled condition both stores
        // the item and tests it for null.
        QTRY_VERIFY((companion = s.named(QStringLiteral("sessionRow_1"))));
        QCOMPARE(companion->property("label").toString(), QStringLiteral("阿澄 · 个人伙伴"));
        QCOMPARE(s.named(QStringLiteral("sessionRow_4"))->property("label").toString(), QStringLiteral("线代"));
        // The bold label marks the open session.
        QVERIFY(s.named(QStringLiteral("sessionRow_4"))->property("bold").toBool());
        // A white sheet floating 10 above the window's bottom (light theme).
        QQuickItem *panel = s.named(QStringLiteral("sheetPanel"));
        QVERIFY(panel);
        QCOMPARE(panel->property("color").value<QColor>(), QColor(Qt::white));
        // Polled because the panel may still be moving into place. In the window of height 860 its
        // lower edge has to come to rest at 850.
        QTRY_COMPARE(panel->y() + panel->height(), s.window.height() - 10.0);
        QVERIFY(panel->x() >= 10.0);
        // A long press on the companion closes the sheet and deletes nothing.
        QVERIFY(QMetaObject::invokeMethod(companion, "longPressed"));
        // Once the sheet has closed, `companion` may point to a deleted item, so the row is looked
        // up again after the sheet is reopened.
        QTRY_VERIFY(!s.named(QStringLiteral("sessionRow_1")));
        for (const FakeRequest &r : s.env.api.requests())
            QVERIFY(r.method != "DELETE");
        QCOMPARE(s.chat->sessionId(), QVariant(qint64(4)));
        // A tap on another row opens it.
        s.env.api.replyEnvelope("GET", QStringLiteral("/api/agent/sessions/1/messages"), QJsonArray());
        QVERIFY(clickItem(s.window, s.named(QStringLiteral("sessionsButton"))));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = s.named(QStringLiteral("sessionRow_1"))));
        // The signal is sent by its name. invokeMethod() gives false when there is no such signal,
        // so a rename in the QML fails here instead of passing unnoticed.
        QVERIFY(QMetaObject::invokeMethod(row, "tapped"));
        QTRY_COMPARE(s.chat->sessionId(), QVariant(qint64(1)));
        // The title differs from the one session 4 shows, so this proves that the welcome view
        // followed the change of session.
        QTRY_COMPARE(s.named(QStringLiteral("welcomeTitle"))->property("text").toString(),
                     QStringLiteral("嗨，我是阿澄。今天过得怎么样？"));
    }
};

// As the class is declared in this .cpp file, the include below brings in its moc output, which
// the linker needs.
QTEST_MAIN(TestChatScreenView)
#include "tst_screen_view.moc"

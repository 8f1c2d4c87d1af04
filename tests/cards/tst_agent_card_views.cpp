// The assistant's cards as QML draws them, driven with real mouse events:
// the exam's choices and its 2-s re-enable, the confirmation's decision,
// error line and expiry on the fake clock, the slide deck's download into a
// private folder, opened through the desktop double.

#include "models/agent_card_records.h"
#include "platform/desktop_services.h"
#include "support/fake_clock.h"
#include "support/qml_warnings.h"
#include "support/quick_items.h"
#include "utils/api_error.h"
#include "widgets/agent_cards.h"
#include "widgets/agent_image.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <functional>
#include <memory>

using namespace bm;
using bm::test::FakeClock;

namespace {

// What a host does with the cards, recorded.
class RecordingActions : public AgentCardActions
{
public:
    struct Exam {
        qint64 id;
        QList<int> answers;
    };
    QList<Exam> exams;
    QStringList presets;
    int plans = 0;
    int reviews = 0;
    QList<std::pair<qint64, bool>> decisions;
    // When set, decide() still records the call and then throws, so a test can check both the
    // attempt and what the card shows for the failure.
    bool failDecision = false;
    // Ids for which canDecide() answers false, as if a decision for that action were already on
    // its way.
    QSet<qint64> inFlight;
    // The literal is split because a hex escape takes every hex digit that follows: joined up,
    // \x04 would swallow the d, e and c of "deck". The length is 4 + 4 = 8 bytes.
    QByteArray deck = QByteArray("PK\x03\x04"
                                 "deck",
                                 8);
    QList<qint64> decks;

    // A QCoro task starts running at the call, not when it is awaited, so the exam is recorded by
    // the time the click handler goes on. The co_return is what makes this body a coroutine.
    QCoro::Task<void> submitExam(qint64 examId, QList<int> answers) override
    {
        exams.append({examId, answers});
        co_return;
    }
    QCoro::Task<void> startReview() override
    {
        ++reviews;
        co_return;
    }
    void sendPreset(const QString &text) override { presets.append(text); }
    void openPlans() override { ++plans; }
    bool canDecide(qint64 actionId) const override { return !inFlight.contains(actionId); }
    // The decision is appended before the throw. Inside a coroutine the exception does not leave
    // the call itself; the task holds it and rethrows it where the card awaits the result.
    QCoro::Task<void> decide(qint64 actionId, bool approve) override
    {
        decisions.append({actionId, approve});
        if (failDecision)
            throw ApiError(ApiError::Kind::Connection, QStringLiteral("down"));
        co_return;
    }
    QCoro::Task<QByteArray> downloadPpt(qint64 pptId) override
    {
        decks.append(pptId);
        QByteArray bytes = deck; // a copy: the member stays for the test's checks
        co_return bytes;
    }
};

// Walks the visual tree depth first, each item before its own children, and leaves root itself
// out. It follows childItems() rather than QObject children because delegates made by a Repeater
// are reached through their visual parent.
void collect(QQuickItem *root, QList<QQuickItem *> &out)
{
    for (QQuickItem *child : root->childItems()) {
        out.append(child);
        collect(child, out);
    }
}

// One AgentCardView in a real window, with lookups by object name and clicks at window
// coordinates. The actions object is not owned and must outlive the scene, so the tests declare it
// first.
class CardScene
{
public:
    CardScene(const QByteArray &json, AgentCardActions *actions)
    {
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        m_window.resize(420, 640);
        QQmlComponent component(&m_engine);
        // The inline source gets a URL inside the module's resource folder, so relative names in
        // it resolve as they would for a file that lives there.
        component.setData("import QtQuick\nimport Brenmoor\nAgentCardView { width: 400 }",
                          QUrl(QStringLiteral("qrc:/Brenmoor/CardProbe.qml")));
        m_root.reset(qobject_cast<QQuickItem *>(component.create()));
        // A load failure is only logged here, since a constructor cannot fail the test by itself.
        // root() then stays null, and setCard(), which uses it unchecked, must not be called.
        if (!m_root) {
            qWarning() << component.errorString();
            return;
        }
        // The host goes in before the card, so the actions are already in place when the card's
        // content is built.
        m_root->setProperty("actions", QVariant::fromValue(actions));
        setCard(json);
        // This sets the visual parent only. Ownership stays with m_root.
        m_root->setParentItem(m_window.contentItem());
        m_window.show();
    }

    // Replaces the whole card on the live view, as a new message from the chat would. Text that is
    // not valid JSON parses to an empty object, so a typo in a test shows up as a card without a
    // type, not as a parse error.
    void setCard(const QByteArray &json)
    {
        m_root->setProperty("card", QVariant::fromValue(AgentCard::fromJson(QJsonDocument::fromJson(json).object())));
    }

    QQuickItem *root() const { return m_root.get(); }
    QQuickWindow &window() { return m_window; }

    QList<QQuickItem *> all() const
    {
        QList<QQuickItem *> out;
        collect(m_root.get(), out);
        return out;
    }
    // isVisible() is the effective state, so an item under a hidden parent is left out as well.
    // Results keep the tree order, which lets a test address the options of several questions by
    // one running index.
    QList<QQuickItem *> named(const QString &name) const
    {
        QList<QQuickItem *> out;
        for (QQuickItem *item : all()) {
            if (item->objectName() == name && item->isVisible())
                out.append(item);
        }
        return out;
    }
    // Null means that the item is either absent or hidden; the tests use this to show that a
    // button or a line is gone.
    QQuickItem *one(const QString &name) const
    {
        const QList<QQuickItem *> all = named(name);
        return all.isEmpty() ? nullptr : all.first();
    }
    // A card's state (the card is made by a Repeater).
    template<class T>
    T *state() const
    {
        return bm::test::findInItems<T>(m_root.get());
    }

    // QVERIFY in a helper marks the test as failed but returns only from the helper, so the caller
    // runs on. The click goes to the window, not to the item, so a disabled button can be clicked
    // too and has to ignore it by itself.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }

    // The class is matched by name through the meta-object chain, which needs no private Qt Quick
    // header and also accepts QML types derived from Text.
    QStringList texts() const
    {
        QStringList out;
        for (QQuickItem *item : all()) {
            if (item->inherits("QQuickText") && item->isVisible())
                out.append(item->property("text").toString());
        }
        return out;
    }

private:
    // Members are destroyed in reverse order: the root item first, then the window that shows it,
    // then the engine it was created by.
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

// Two questions with 2 and 3 options. In the flat list from named("examOption"), 0 and 1 belong to
// the first question and 2, 3 and 4 to the second.
const QByteArray kExam = R"({"type":"study_exam","examId":31,"questions":[
    {"index":0,"stem":"一","options":["甲","乙"]},{"index":1,"stem":"二","options":["丙","丁","戊"]}]})";

} // namespace

class TestAgentCardViews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A type the cards do not know must collapse completely, so that a chat from a newer server
    // shows no empty gap.
    void unknownTypeTakesNoSpace()
    {
        RecordingActions actions;
        CardScene scene(R"({"type":"agent_team"})", &actions);
        QVERIFY(scene.root());
        QCOMPARE(scene.root()->implicitHeight(), 0.0);
        QVERIFY(!scene.root()->isVisible());
    }

    void everyKindLoadsWithoutWarnings_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("title");
        // The JSON needs its explicit QByteArray: Qt Test turns a bare literal into a QString,
        // which suits the title column but would not match the type of the json column.
        QTest::newRow("atoms") << QByteArray(R"({"type":"study_atoms","atoms":[{"title":"极限"}]})")
                               << "收录 1 个知识点";
        QTest::newRow("sources") << QByteArray(R"({"type":"knowledge_sources","sources":[{"title":"教材"}]})")
                                 << "引用 1 条资料";
        QTest::newRow("weekly") << QByteArray(R"({"type":"study_weekly"})") << "上周学习周报已送达";
        QTest::newRow("review") << QByteArray(R"({"type":"study_review_lead","dueCount":3})")
                                << "3 个知识点到期该复习了";
        QTest::newRow("plan") << QByteArray(R"({"type":"study_plan","phases":[{"week":1,"focus":"基础"}]})")
                              << "学习计划 · 1 周";
        QTest::newRow("tasks") << QByteArray(R"({"type":"today_tasks","tasks":[{"title":"背单词","minutes":20}]})")
                               << "今日任务已排好 · 1 项 / 约 20 分钟";
        QTest::newRow("ppt") << QByteArray(R"({"type":"ppt","pptId":3,"title":"极限"})") << "极限";
        QTest::newRow("exam") << kExam << "今晚考察 · 2 题";
        QTest::newRow("confirmation") << QByteArray(R"({"type":"agent_confirmation","actionId":5})") << "操作待确认";
    }

    void everyKindLoadsWithoutWarnings()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, title);
        FakeClock clock;
        // Must exist before the scene, because the QML is loaded in the scene's constructor and
        // its warnings would otherwise go unseen.
        test::QmlWarnings warnings;
        RecordingActions actions;
        CardScene scene(json, &actions);
        QVERIFY(scene.root());
        // A known type has to take real space, in contrast to the height of 0 for an unknown one.
        QVERIFY(scene.root()->implicitHeight() > 40);
        QCOMPARE(scene.one(QStringLiteral("cardTitle"))->property("text").toString(), title);
        QVERIFY2(warnings.messages().isEmpty(), qPrintable(warnings.joined()));
    }

    void headerButtonsCallTheHost()
    {
        RecordingActions actions;
        CardScene weekly(R"({"type":"study_weekly"})", &actions);
        weekly.click(weekly.one(QStringLiteral("cardAction")));
        QCOMPARE(actions.presets, QStringList{QStringLiteral("学习周报")});
        CardScene review(R"({"type":"study_review_lead"})", &actions);
        review.click(review.one(QStringLiteral("cardAction")));
        // Starting a review is a coroutine, so this check polls. The preset and the plans are
        // plain calls and can be compared directly after the click.
        QTRY_COMPARE(actions.reviews, 1);
        CardScene plan(R"({"type":"study_plan"})", &actions);
        plan.click(plan.one(QStringLiteral("cardAction")));
        QCOMPARE(actions.plans, 1);
    }

    void examSubmitsOnceWithinTwoSeconds()
    {
        FakeClock clock;
        RecordingActions actions;
        CardScene scene(kExam, &actions);
        // These pointers are used again after several clicks, so the test relies on a choice
        // updating the option items in place instead of creating them anew.
        QList<QQuickItem *> options = scene.named(QStringLiteral("examOption"));
        QCOMPARE(options.size(), 5);
        QQuickItem *submit = scene.one(QStringLiteral("submitExam"));
        QVERIFY(!submit->isEnabled());
        scene.click(options.at(1)); // question 0: B
        QVERIFY(!submit->isEnabled());
        scene.click(options.at(2)); // question 1: A
        scene.click(options.at(4)); // question 1: C replaces A
        QVERIFY(submit->isEnabled());
        scene.click(submit);
        // The second click lands inside the two-second block and must not reach the host, so the
        // count below stays at 1.
        scene.click(submit);
        QCOMPARE(actions.exams.size(), 1);
        QCOMPARE(actions.exams.first().id, qint64(31));
        // Answers are zero-based option indexes in question order. Flat option 1 is B of question
        // 0, giving 1; flat option 4 is 4 - 2 = 2 within question 1, which replaced the earlier 0.
        QCOMPARE(actions.exams.first().answers, (QList<int>{1, 2}));
        QVERIFY(scene.texts().contains(QStringLiteral("判分中…")));
        QVERIFY(!submit->isEnabled());
        // 1999 ms is the last moment of the block; one more makes 2000 and the button returns.
        clock.advance(1999);
        QVERIFY(!submit->isEnabled());
        clock.advance(1);
        QVERIFY(submit->isEnabled());
        QVERIFY(scene.texts().contains(QStringLiteral("提交判分")));
        // The choices stay after the re-enable.
        scene.click(submit);
        QCOMPARE(actions.exams.size(), 2);
        QCOMPARE(actions.exams.last().answers, (QList<int>{1, 2}));
    }

    // The only question is answered, so the button is enabled, but without an exam id there is
    // nothing to submit to. The tap must also leave the card out of its submitting state, or it
    // would wait for a result that cannot come.
    void examWithoutIdPostsNothing()
    {
        FakeClock clock;
        RecordingActions actions;
        CardScene scene(R"({"type":"study_exam","questions":[{"index":0,"options":["a","b"]}]})", &actions);
        scene.click(scene.named(QStringLiteral("examOption")).first());
        QQuickItem *submit = scene.one(QStringLiteral("submitExam"));
        QVERIFY(submit->isEnabled());
        scene.click(submit);
        QVERIFY(actions.exams.isEmpty());
        QVERIFY(!scene.state<ExamCardState>()->submitting());
    }

    // With an empty list, "each question has an answer" is true of nothing at all, so a card
    // without questions has to be ruled out separately.
    void examWithoutQuestionsNeverEnables()
    {
        RecordingActions actions;
        CardScene scene(R"({"type":"study_exam","examId":1})", &actions);
        QVERIFY(!scene.one(QStringLiteral("submitExam"))->isEnabled());
    }

    // Question 0 has a result and question 1 has none, which covers a graded exam whose results
    // are incomplete.
    void gradedExamIgnoresTaps()
    {
        RecordingActions actions;
        CardScene scene(R"({"type":"study_exam","examId":1,"status":"graded","score":50,"correct":1,"total":2,
            "questions":[{"index":0,"options":["a","b"]},{"index":1,"options":["c"]}],
            "results":[{"index":0,"answer":0,"choice":1,"correct":false,"why":"看定义"}]})",
                        &actions);
        QVERIFY(!scene.one(QStringLiteral("submitExam")));
        scene.click(scene.named(QStringLiteral("examOption")).first());
        QVERIFY(scene.state<ExamCardState>()->choices().isEmpty());
        const QStringList texts = scene.texts();
        QVERIFY(texts.contains(QStringLiteral("答错了 · 看定义")));
        // contains() on a list compares whole texts, so this looks for a verdict with an empty
        // reason after the dot, which no question may show.
        QVERIFY(!texts.contains(QStringLiteral("答对了 · ")));
        QVERIFY(texts.contains(QStringLiteral("得分 50 · 对 1/2")));
    }

    void confirmationExpiredAtCreation()
    {
        FakeClock clock;
        RecordingActions actions;
        // One millisecond before the fake now, so the card is expired from its first frame without
        // any advance of the clock.
        const qint64 past = clock.nowMs() - 1;
        CardScene scene(QStringLiteral(R"({"type":"agent_confirmation","actionId":5,"expiresAtEpochMillis":%1})")
                            .arg(past)
                            .toUtf8(),
                        &actions);
        QVERIFY(scene.one(QStringLiteral("expiredMark")));
        QVERIFY(!scene.one(QStringLiteral("confirmButton"))->isEnabled());
        QVERIFY(!scene.one(QStringLiteral("rejectButton"))->isEnabled());
        // The texts are joined because a search in the list would match a whole text only, and the
        // phrase is just the tail of a longer line.
        QVERIFY(!scene.texts().join('\n').contains(QStringLiteral("前有效")));
        // The button is still visible, so the click finds it, but being disabled it must pass no
        // decision on.
        scene.click(scene.one(QStringLiteral("confirmButton")));
        QVERIFY(actions.decisions.isEmpty());
    }

    void confirmationExpiresOnTheClock()
    {
        FakeClock clock;
        RecordingActions actions;
        CardScene scene(QStringLiteral(R"({"type":"agent_confirmation","actionId":5,"expiresAtEpochMillis":%1})")
                            .arg(clock.nowMs() + 10000)
                            .toUtf8(),
                        &actions);
        QVERIFY(!scene.one(QStringLiteral("expiredMark")));
        QVERIFY(scene.one(QStringLiteral("confirmButton"))->isEnabled());
        // The expected time comes from the cards' own formatter for the same instant, so no
        // formatted clock time is fixed in the test.
        QVERIFY(scene.texts().contains(QStringLiteral("确认前不会写入数据 · ")
                                       + agent_card_text::expiryText(clock.nowMs() + 10000)
                                       + QStringLiteral(" 前有效")));
        // The deadline is at 10000 ms, and the mark appears 50 ms later: at 10049 the card still
        // counts as open, and at 10050 it has expired.
        clock.advance(10049);
        QVERIFY(!scene.one(QStringLiteral("expiredMark")));
        clock.advance(1);
        QVERIFY(scene.one(QStringLiteral("expiredMark")));
        QVERIFY(!scene.one(QStringLiteral("confirmButton"))->isEnabled());
    }

    void confirmationWithoutExpiryNeverExpires()
    {
        FakeClock clock;
        RecordingActions actions;
        CardScene scene(R"({"type":"agent_confirmation","actionId":5})", &actions);
        // The LL suffix keeps the product in 64 bits: a year is 31,536,000,000 ms, far beyond the
        // range of a 32-bit int.
        clock.advance(365LL * 24 * 3600 * 1000);
        QVERIFY(!scene.one(QStringLiteral("expiredMark")));
        QVERIFY(!scene.texts().join('\n').contains(QStringLiteral("前有效")));
        scene.click(scene.one(QStringLiteral("confirmButton")));
        QTRY_COMPARE(actions.decisions.size(), 1);
        QCOMPARE(actions.decisions.first(), std::make_pair(qint64(5), true));
    }

    void failedDecisionShowsItsLine_data()
    {
        QTest::addColumn<bool>("approve");
        QTest::addColumn<QString>("line");
        // Both buttons expect the same line, because a connection failure is described by the kind
        // of error and not by the decision that met it.
        QTest::newRow("confirm") << true << "连不上服务器，检查下网络再试";
        QTest::newRow("reject") << false << "连不上服务器，检查下网络再试";
    }

    void failedDecisionShowsItsLine()
    {
        QFETCH(bool, approve);
        QFETCH(QString, line);
        RecordingActions actions;
        actions.failDecision = true;
        CardScene scene(R"({"type":"agent_confirmation","actionId":6})", &actions);
        scene.click(scene.one(approve ? QStringLiteral("confirmButton") : QStringLiteral("rejectButton")));
        QTRY_VERIFY(scene.one(QStringLiteral("decisionError")));
        QCOMPARE(scene.one(QStringLiteral("decisionError"))->property("text").toString(), line);
        // The failure has to give the buttons back, so that the user can try again.
        QVERIFY(scene.one(QStringLiteral("confirmButton"))->isEnabled());
        // A new status from the chat clears the line and removes the buttons.
        scene.setCard(R"({"type":"agent_confirmation","actionId":6,"status":"CONFIRMED"})");
        QVERIFY(!scene.one(QStringLiteral("decisionError")));
        QVERIFY(!scene.one(QStringLiteral("confirmButton")));
        QVERIFY(scene.texts().contains(QStringLiteral("已确认")));
    }

    void refusedDecisionShowsTheFallback()
    {
        // Drives the card's state object directly, without QML, as only its error text and busy
        // flag matter here.
        ConfirmationCardState state;
        RecordingActions actions;
        state.setActions(&actions);
        state.setCard(AgentCard::fromJson(QJsonObject{{"type", "agent_confirmation"}, {"actionId", 3}}));
        // A refusal is not an HTTP error: the card shows its own text.
        struct Refusing : RecordingActions {
            QCoro::Task<void> decide(qint64, bool) override
            {
                // The co_return after the throw is never reached but has to stay: without it this
                // would be an ordinary function, and the exception would hit the caller at once
                // instead of arriving through the task.
                throw ApiError::refused(500, QStringLiteral("服务器拒绝"));
                co_return;
            }
        } refusing;
        state.setActions(&refusing);
        state.decide(false);
        // The text belongs to the rejecting button, since decide() was given false. The server's
        // own message is not shown.
        QTRY_COMPARE(state.errorText(), QStringLiteral("未能取消操作，请重试"));
        QVERIFY(!state.busy());
    }

    void decisionInFlightOffersNone()
    {
        RecordingActions actions;
        actions.inFlight.insert(8);
        CardScene scene(R"({"type":"agent_confirmation","actionId":8})", &actions);
        scene.click(scene.one(QStringLiteral("confirmButton")));
        // Lets pending events run first, so that a decision started late would still be caught by
        // the check below.
        QTest::qWait(0);
        QVERIFY(actions.decisions.isEmpty());
    }

    void deckLandsInAPrivateFolderAndOpens()
    {
        RecordingDesktopServices desktop;
        // Opening a file now only records its path, so no program starts on the machine that runs
        // the tests.
        DesktopServices::setInstance(&desktop);
        RecordingActions actions;
        CardScene scene(R"({"type":"ppt","pptId":12,"title":"第1章: 极限/连续","slideCount":8})", &actions);
        QVERIFY(scene.texts().contains(QStringLiteral("共 8 页")));
        scene.click(scene.one(QStringLiteral("downloadButton")));
        QTRY_COMPARE(desktop.openedPaths.size(), 1);
        const QString path = desktop.openedPaths.first();
        // The colon and the slash each become an underscore, while the space stays. A slash left
        // in the title would be read as a folder.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("第1章_ 极限_连续.pptx"));
        QCOMPARE(QFileInfo(path).absolutePath(), PptCardState::deckFolder());
        QVERIFY(QFileInfo(path).absolutePath() != QDir::tempPath());
        // These are the permissions of the folder, not of the deck. The owner must be able to read
        // it, and read and write must be off for group and others.
        const QFile::Permissions perms = QFileInfo(QFileInfo(path).absolutePath()).permissions();
        QVERIFY(perms & QFile::ReadOwner);
        QVERIFY(!(perms & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), actions.deck);
        // Closed so that the same QFile can be opened again below and read from its start.
        file.close();
        // The deck can be opened while the card is still finishing its download, so the second
        // click waits until that state has ended.
        QTRY_VERIFY(!scene.state<PptCardState>()->downloading());
        // The second deck of the same title replaces the first.
        actions.deck = QByteArrayLiteral("second");
        scene.click(scene.one(QStringLiteral("downloadButton")));
        QTRY_COMPARE(desktop.openedPaths.size(), 2);
        QCOMPARE(desktop.openedPaths.last(), path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArrayLiteral("second"));
        QFile::remove(path);
        // The instance is global and the double is local, so it is taken out before it goes out of
        // scope.
        DesktopServices::setInstance(nullptr);
    }

    void imagesLoadOnceAndRetryAfterAFailure()
    {
        int fetches = 0;
        bool fail = true;
        QImage png(4, 3, QImage::Format_RGB32);
        png.fill(Qt::red);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        // The captures are references held by the lambda, not by the coroutine's frame, so the
        // fetcher and the locals it names must stay alive while a load runs. The flag is read at
        // each fetch, which lets the test switch from failure to success.
        AgentImageCache::instance().setFetcherForTests([&](QString) -> QCoro::Task<QByteArray> {
            ++fetches;
            if (fail)
                throw ApiError(ApiError::Kind::Connection, QStringLiteral("down"));
            co_return pngBytes;
        });
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(460, 200);
        // Each view made here has the same path and so asks the cache for the same picture. The
        // caller owns the returned item, which outlives the local component.
        auto make = [&](qreal x) {
            QQmlComponent component(&engine);
            component.setData(
                "import QtQuick\nimport Brenmoor\nAgentImageView { path: \"/uploads/agent-images/a.png\" }",
                QUrl(QStringLiteral("qrc:/Brenmoor/ImageProbe.qml")));
            auto *item = qobject_cast<QQuickItem *>(component.create());
            item->setParentItem(window.contentItem());
            item->setX(x);
            return item;
        };
        window.show();
        std::unique_ptr<QQuickItem> first(make(0));
        // findChild() also returns hidden items, so the placeholder's visibility is checked
        // separately and polled until the load has failed.
        QTRY_VERIFY(first->findChild<QQuickItem *>(QStringLiteral("imageBroken"))->isVisible());
        QCOMPARE(fetches, 1);
        QCOMPARE(first->height(), 120.0);
        // The failure is not kept: the next view loads again, and succeeds.
        fail = false;
        std::unique_ptr<QQuickItem> second(make(220));
        QTRY_VERIFY(second->findChild<QQuickItem *>(QStringLiteral("agentPicture"))->isVisible());
        // One failed fetch and one successful one make 2.
        QCOMPARE(fetches, 2);
        // A success stays: a third view of the path loads nothing.
        std::unique_ptr<QQuickItem> third(make(0));
        QTRY_VERIFY(third->findChild<QQuickItem *>(QStringLiteral("agentPicture"))->isVisible());
        QCOMPARE(fetches, 2);
        // The fetcher refers to locals of this test, so it must not stay in the shared cache after
        // they are gone.
        AgentImageCache::instance().setFetcherForTests(nullptr);
    }

    void deckWithoutIdDoesNothing()
    {
        RecordingActions actions;
        CardScene scene(R"({"type":"ppt"})", &actions);
        scene.click(scene.one(QStringLiteral("downloadButton")));
        QVERIFY(actions.decks.isEmpty());
    }
};

// The test class is declared in this source file, so the moc output included below supplies its
// meta-object code.
QTEST_MAIN(TestAgentCardViews)
#include "tst_agent_card_views.moc"

// The speaking role-play against the fake server: scenarios, the session id
// of a visit, the opening request, replies and failures, one request at a
// time with the send rule, follow-ups and starters; and the page as QML
// driven with the pointer and the keyboard.

#include "cet_world.h"
#include "design/motion.h"
#include "screens/cet/speaking_controller.h"
#include "support/quick_items.h"
#include "support/screen_window.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Runs role-play conversations against a fake server that answers on this one path, first through
// the controller alone and then through the QML page. A test either serves a ready reply, stalls
// the request to look at the waiting state, or installs its own handler. Entering a scenario posts
// an opening with an empty message; later lines are added to messages() and posted with the same
// session id. Because lines sent during a request are ignored, tests wait for sending() to fall
// before going on. Where a test has both, the CetWorld is declared before the controller or page
// and so outlives it.
const QString kSpeaking = QStringLiteral("/api/ai/speaking");

// The default correction "无" stands for no correction: an entry built from it answers false to
// showsCorrection().
QJsonObject replyJson(const QString &reply, const QString &correction = QStringLiteral("无"),
                      const QString &followup = QString())
{
    return {{"reply", reply}, {"translation", "译文"}, {"correction", correction}, {"followup", followup}};
}

// Answers every speaking request at once with `data`.
void serve(CetWorld &world, const QJsonObject &data)
{
    // A later call takes over for the requests that follow, also after a stall; tests use this to
    // change the reply in mid-conversation.
    world.api().replyEnvelope("POST", kSpeaking, data);
}

// The speaking page as QML in a window of the given size.
struct SpeakingPage : ScreenWindow {
    explicit SpeakingPage(QSize size)
        : ScreenWindow(QStringLiteral("CetSpeakingScreen.qml"), {{"level", "CET4"}}, size)
    {
        mustLoad();
    }
    // Runs before the ScreenWindow base is destroyed, so the window still exists while it is
    // closed.
    ~SpeakingPage() { closeChecked(); }
    SpeakingController *state() const { return stateOf<SpeakingController>(); }
    // Clicks the named item where a drawn frame shows it, at once; false
    // when it is not shown.
    bool click(const QString &name)
    {
        // Drawing first brings the layout up to date; an item that has just appeared or moved
        // could otherwise be clicked at an old position.
        drawFrame(window);
        return clickItem(window, named(name));
    }
};

// Keeps the largest `contentY` a flickable reaches.
class FurthestScroll : public QObject
{
    Q_OBJECT
public:
    // Starts from the current position and not from zero, so a list that is already scrolled is
    // measured correctly.
    explicit FurthestScroll(QQuickItem *list)
        : m_list(list)
        , m_furthest(contentY())
    {
        // Connected by name because QQuickItem itself declares no contentYChanged signal. The
        // connection ends with this object, so a watcher can live for a single loop round.
        QObject::connect(list, SIGNAL(contentYChanged()), this, SLOT(seen()));
    }
    qreal furthest() const { return m_furthest; }
    qreal contentY() const { return m_list->property("contentY").toReal(); }

private Q_SLOTS:
    // The overshoot lasts for a moment only. Recording on each change catches the peak, which
    // reading the position now and then could miss.
    void seen() { m_furthest = std::max(m_furthest, contentY()); }

private:
    // Must stay declared before m_furthest: members are initialised in declaration order, and the
    // first value of m_furthest comes from contentY(), which reads this pointer. The list is not
    // owned.
    QQuickItem *m_list;
    qreal m_furthest;
};

} // namespace

class TestSpeaking : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarios()
    {
        const QList<SpeakingScenario> &all = SpeakingScenario::all();
        QCOMPARE(all.size(), 6);
        QStringList keys;
        for (const SpeakingScenario &s : all) {
            keys << s.key;
            QCOMPARE(s.starters.size(), 3);
        }
        // The order matters as well as the set, because other tests enter scenarios by index: 1 is
        // coffee, 3 is campus. The extra parentheses keep the commas in the braces from splitting
        // the macro's arguments.
        QCOMPARE(keys, (QStringList{"intro", "coffee", "directions", "campus", "shopping", "interview"}));
        // U+FE0F is the invisible variation selector that asks for the colour form of the emoji.
        // Written as an escape, its presence can be seen; the coffee cup below has none.
        QCOMPARE(all.at(2).emoji, QStringLiteral("\U0001F5FA\uFE0F"));
        QCOMPARE(all.at(4).emoji, QStringLiteral("\U0001F6CD\uFE0F"));
        QCOMPARE(all.at(1).emoji, QStringLiteral("☕"));
    }

    void sessionIdPerVisit_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("scenario");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("coffee at CET4") << "CET4" << 1 << "speaking-coffee-CET4-";
        QTest::newRow("default level") << "" << 0 << "speaking-intro-BASIC-";
    }
    void sessionIdPerVisit()
    {
        QFETCH(QString, level);
        QFETCH(int, scenario);
        QFETCH(QString, prefix);
        CetWorld world;
        serve(world, replyJson("Hello!"));
        QStringList ids;
        // Both visits use a fresh controller with the same level and scenario, so the two ids can
        // differ only in their last part.
        for (int visit = 0; visit < 2; ++visit) {
            SpeakingController page;
            // Without a setLevel call the id carries BASIC, which the "default level" row expects.
            if (!level.isEmpty())
                page.setLevel(level);
            QCOMPARE(page.title(), QStringLiteral("AI 口语练习"));
            page.enterScenario(scenario);
            QCOMPARE(page.title(), SpeakingScenario::all().at(scenario).title);
            QVERIFY(page.sessionId().startsWith(prefix));
            // What follows the prefix must be exactly eight lowercase hex digits. For
            // "speaking-coffee-CET4-" that is the text from position 21 on.
            QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}$"))
                        .match(page.sessionId().mid(prefix.size()))
                        .hasMatch());
            ids << page.sessionId();
            // Lets the opening request finish before the controller goes out of scope at the end
            // of the round.
            QTRY_VERIFY(!page.sending());
        }
        QVERIFY(ids.at(0) != ids.at(1));
        QVERIFY(world.haptics.events.contains(QStringLiteral("medium")));
    }

    void openingAndReplies()
    {
        CetWorld world;
        // The request stays open until the test answers it through held(), which gives time to
        // check the waiting state.
        world.api().stall("POST", kSpeaking);
        SpeakingController page;
        page.setLevel(QStringLiteral("CET6"));
        page.enterScenario(1);
        QVERIFY(page.sending());
        QVERIFY(page.messages().isEmpty()); // the opening adds no student line
        QVERIFY(page.showStarters());
        QVERIFY(world.api().waitForRequests(1));
        const QJsonObject body = world.api().requestsTo(kSpeaking).at(0).json().toObject();
        QCOMPARE(body.value("message").toString(), QString());
        QCOMPARE(body.value("scenario").toString(), SpeakingScenario::all().at(1).description);
        QCOMPARE(body.value("sessionId").toString(), page.sessionId());

        page.send(QStringLiteral("Hi, I would like a latte, please.")); // waiting: ignored
        page.setInput(QStringLiteral("  How much is it?  "));
        page.submitInput(); // waiting: ignored, the text stays
        QCOMPARE(page.input(), QStringLiteral("  How much is it?  "));
        // Gives a wrongly sent request time to reach the server; counting straight away could miss
        // it.
        CetWorld::settle();
        QCOMPARE(world.count(kSpeaking), 1);

        // Answers the held opening. Its correction is "无", so the entry shows none.
        world.api().held().last().sendEnvelope(replyJson("Welcome!", "无", "A latte, please."));
        QTRY_VERIFY(!page.sending());
        QCOMPARE(page.messages().size(), 1);
        const SpeakingEntry opening = page.messages().at(0);
        QVERIFY(!opening.isUser());
        QCOMPARE(opening.reply, QStringLiteral("Welcome!"));
        QVERIFY(!opening.showsCorrection());
        QVERIFY(page.showStarters()); // still offered until the student's first line

        // From here on replies come at once. The text sent is the one left in the field while
        // waiting, "  How much is it?  ", and it arrives without the outer spaces.
        serve(world, replyJson("Sure.", "Say \"How much is it?\"", ""));
        page.submitInput();
        QCOMPARE(page.input(), QString());
        QTRY_VERIFY(!page.sending());
        // The opening reply, the student's line and its reply, at indexes 0, 1 and 2.
        QCOMPARE(page.messages().size(), 3);
        QVERIFY(page.messages().at(1).isUser());
        QCOMPARE(page.messages().at(1).text, QStringLiteral("How much is it?"));
        QVERIFY(page.messages().at(2).showsCorrection());
        QVERIFY(!page.showStarters());
        const QJsonObject second = world.api().requestsTo(kSpeaking).last().json().toObject();
        QCOMPARE(second.value("message").toString(), QStringLiteral("How much is it?"));
        QCOMPARE(second.value("sessionId").toString(), page.sessionId());

        // A follow-up chip sends its text as the student's line.
        page.send(QStringLiteral("A latte, please."));
        QTRY_VERIFY(!page.sending());
        QCOMPARE(page.messages().at(3).text, QStringLiteral("A latte, please."));
        QVERIFY(page.messages().at(3).isUser());
    }

    void blankLinesAreNotSent()
    {
        CetWorld world;
        serve(world, replyJson("Hi"));
        SpeakingController page;
        page.send(QStringLiteral("Hello")); // no scenario yet: nothing
        CetWorld::settle();
        QCOMPARE(world.count(kSpeaking), 0);
        page.enterScenario(0);
        QTRY_VERIFY(!page.sending());
        page.setInput(QStringLiteral("   "));
        page.submitInput();
        CetWorld::settle();
        // A refused blank line stays in the field, whereas a sent line clears it.
        QCOMPARE(page.input(), QStringLiteral("   "));
        // The one request is the opening from enterScenario.
        QCOMPARE(world.count(kSpeaking), 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("refused") << "refused";
        QTest::newRow("no data") << "nodata";
        QTest::newRow("data not an object") << "list";
        QTest::newRow("not json") << "text";
        QTest::newRow("server error") << "status";
    }
    void failures()
    {
        QFETCH(QString, failure);
        CetWorld world;
        // The handler runs later, once for the opening and once for the student's line, so it
        // keeps its own copy of the failure name.
        world.api().on("POST", kSpeaking, [failure](const FakeRequest &, FakeResponder r) {
            // The first three cases are envelopes without a usable object in them; the last two
            // are plain text instead of an envelope, once with status 200 and once with 502.
            if (failure == QLatin1String("refused"))
                r.sendEnvelope(QJsonValue(), 500, QStringLiteral("x"));
            else if (failure == QLatin1String("nodata"))
                r.sendEnvelope(QJsonValue());
            else if (failure == QLatin1String("list"))
                r.sendEnvelope(QJsonArray{1});
            else if (failure == QLatin1String("text"))
                r.send(200, "hello", "text/plain");
            else
                r.send(502, "bad", "text/plain");
        });
        SpeakingController page;
        page.enterScenario(3);
        QTRY_VERIFY(!page.sending());
        // Whatever the cause, a failed opening leaves one entry with the same fixed line. It is
        // not a student's line, so the starters stay on offer.
        QCOMPARE(page.messages().size(), 1);
        QCOMPARE(page.messages().at(0).text, SpeakingController::kFailureLine);
        QVERIFY(page.showStarters());
        // The student continues with the same session.
        const QString session = page.sessionId();
        // The same handler is still in place, so this request fails too; what counts is the
        // session id it carries.
        page.send(QStringLiteral("Hello."));
        QTRY_VERIFY(!page.sending());
        QCOMPARE(world.api().requestsTo(kSpeaking).last().json().toObject().value("sessionId").toString(), session);
    }

    void leavingWhileWaitingDropsTheAnswer()
    {
        CetWorld world;
        world.api().stall("POST", kSpeaking);
        // Held by pointer so that the controller can be destroyed in the middle of the test, while
        // its request is still open.
        auto page = std::make_unique<SpeakingController>();
        page->enterScenario(2);
        QVERIFY(world.api().waitForRequests(1));
        page.reset();
        // The answer arrives after the controller is gone. Nothing is compared afterwards: the
        // test passes when the late answer is dropped without touching the destroyed object.
        world.api().held().last().sendEnvelope(replyJson("Late"));
        CetWorld::settle();
        QTest::qWait(50);
    }

    void thePageByPointerAndKeys()
    {
        CetWorld world;
        serve(world, replyJson("Hi! Welcome to Corner Cafe.", "无", "Iced, please."));
        // The view below is loaded in a window of its own; this entry is what the back button
        // takes off the stack at the end.
        world.router.pushPage(QStringLiteral("/cet/speaking"), QVariantMap{{"level", "CET4"}});
        SpeakingPage view(QSize(1100, 800));
        SpeakingController *page = view.state();
        QVERIFY(page);
        QCOMPARE(view.named("speakingTitle")->property("text").toString(), QStringLiteral("AI 口语练习"));
        view.shot(QStringLiteral("speaking-scenarios"));

        QVERIFY(view.click(QStringLiteral("speakingScenario_coffee")));
        // chosen() has to be waited for first. Until the click takes effect sending() is still
        // false, and the next wait would pass at once.
        QTRY_VERIFY(page->chosen());
        QTRY_VERIFY(!page->sending());
        QCOMPARE(view.named("speakingTitle")->property("text").toString(), QStringLiteral("咖啡店点单"));
        QTRY_VERIFY(view.named("speakingStarter_0"));
        QVERIFY(view.named("speakingFollowup"));
        view.shot(QStringLiteral("speaking-opened"));

        // A starter is the student's first line; then the starters go.
        serve(world, replyJson("Sure, anything else?", "Use \"I'd like\" to sound polite.", "That's all, thanks."));
        QVERIFY(view.click(QStringLiteral("speakingStarter_1")));
        // Opening reply, starter and the answer to it. The typed line further down brings the
        // count to five in the same way.
        QTRY_COMPARE(page->messages().size(), 3);
        QTRY_VERIFY(!view.named("speakingStarter_0"));
        QCOMPARE(page->messages().at(1).text, QStringLiteral("What do you recommend?"));

        // A typed line with Enter.
        QVERIFY(view.click(QStringLiteral("speakingField")));
        for (QChar c : QStringLiteral("how much"))
            QTest::keyClick(&view.window, c.toLatin1());
        QTest::keyClick(&view.window, Qt::Key_Return);
        QTRY_COMPARE(page->messages().size(), 5);
        QCOMPARE(page->messages().at(3).text, QStringLiteral("how much"));
        QCOMPARE(page->input(), QString());
        QTRY_VERIFY(view.named("speakingCorrection"));
        view.shot(QStringLiteral("speaking-conversation"));

        // The send button with a blank field does nothing.
        QVERIFY(view.click(QStringLiteral("speakingSend")));
        CetWorld::settle();
        // Opening, starter and typed line make three; the click on send with a blank field adds
        // none.
        QCOMPARE(world.count(kSpeaking), 3);

        QVERIFY(view.click(QStringLiteral("speakingBack")));
        QTRY_COMPARE(world.router.stack().size(), 1);
    }

    // Each new entry glides the list 80 px past its end over 300 ms with an
    // ease-out cubic curve, and the list then settles on its end.
    void newEntriesGlidePastTheEnd()
    {
        CetWorld world;
        // 30 times 26 characters is a reply of 780, which together with the low window makes the
        // conversation taller than the list.
        serve(world, replyJson(QStringLiteral("A long answer that wraps. ").repeated(30), "无", "Go on."));
        SpeakingPage view(QSize(900, 420));
        SpeakingController *page = view.state();
        QVERIFY(view.click(QStringLiteral("speakingScenario_campus")));
        QTRY_VERIFY(page->chosen() && !page->sending());
        // The scroller is looked up as a plain QObject, because an animation is not an item that
        // named() could find.
        QObject *scroller = view.root->findChild<QObject *>(QStringLiteral("speakingScroller"));
        QQuickItem *list = view.named(QStringLiteral("speakingList"));
        QVERIFY(scroller && list);
        QCOMPARE(scroller->property("duration").toInt(), 300);
        QCOMPARE(scroller->property("easing").value<QEasingCurve>(), curves::easeOutCubic.easing());
        // The contentY at which the last row meets the lower edge. originY is added because a list
        // view can move its origin while it estimates row heights: content 900, height 300 and
        // origin -50 give 550. It is read afresh on each call, since the height grows with the
        // entries.
        const auto extent = [list] {
            return list->property("contentHeight").toReal() - list->height() + list->property("originY").toReal();
        };

        for (const QString &line : {QStringLiteral("Where is the library?"), QStringLiteral("And the canteen?")}) {
            // A glide still running from an earlier entry would be recorded by the new watcher and
            // counted as this entry's overshoot.
            QTRY_VERIFY(!scroller->property("running").toBool());
            FurthestScroll seen(list);
            page->send(line);
            QTRY_VERIFY(!page->sending());
            // Half a pixel of slack under the 80. The end is worked out again on each try because
            // it moves while the reply is being laid out.
            QTRY_VERIFY(seen.furthest() > extent() + 79.5);
            // Fixed once the glide has passed the end, so the checks below share one value.
            const qreal end = extent();
            QVERIFY2(end > 100, qPrintable(QStringLiteral("the conversation is taller than the list: %1").arg(end)));
            // The animation keeps the target of its last run, so this shows the 80 px exactly,
            // while the watcher shows that the list really got there.
            QCOMPARE(scroller->property("to").toReal(), end + 80);
            QVERIFY(seen.furthest() < end + 80.5);
            // The position past the end is temporary; the list has to come back to the end itself.
            QTRY_COMPARE(seen.contentY(), end); // settled back on the end
        }
    }
};

QTEST_MAIN(TestSpeaking)
#include "tst_speaking.moc"

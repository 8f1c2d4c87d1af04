// The buddy profile page: the shown values from the profile and the
// route's extra, the friend-since date, the remark dialog and its save,
// and deleting (asked first, once at a time, closing the page and the
// removed buddy's chat beneath it), driven through the page's items.

#include "community_screen.h"
#include "screens/partner/partner_profile_state.h"
#include "widgets/ios_helpers.h"

#include <QJsonObject>
#include <QtTest>

#include <ctime>

using namespace bm;
using namespace bm::test;

namespace {

// Types `text` into the focused item, one character at a time.
void typeText(QWindow *window, const QString &text)
{
    // The events carry Key_unknown and put the character in their text, so Chinese characters and
    // blanks need no key of their own. The window hands them to whatever has the focus, so a
    // caller must focus the field first.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// The 42 in these paths is the partnerId set in kPage. If one changes without the other, the
// page's requests miss the answers registered here.
const QString kProfile = QStringLiteral("/api/partners/42/profile");
const QString kMeta = QStringLiteral("/api/partners/42/meta");
const QString kRemove = QStringLiteral("/api/partners/42");

// The nickname and uid set here play the route's values. They differ from the server's "Wang" and
// "1234567", so a test can tell which source a shown value came from. DialogLayer comes second and
// is therefore drawn above the page.
const QString kPage = QStringLiteral(
    "PartnerProfileScreen { anchors.fill: parent; partnerId: 42; nickname: \"小林\"; uid: \"2403217\" }\n"
    "DialogLayer { anchors.fill: parent }");

DialogRequest *topDialog()
{
    // Null while no dialog is open, which lets QTRY_VERIFY(topDialog()) poll until one appears.
    DialogStack *dialogs = DialogStack::instance();
    return dialogs->count() ? dialogs->top() : nullptr;
}

} // namespace

// Each test sets up its own world and registers the answers before it creates the window, so that
// the page's first load already finds them.
class TestPartnerProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this once before the first test. The expected friend-since days depend on
        // how times with and without an offset are read, so the zone must not be left to the
        // machine; tzset() makes the C library take up the new value.
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }

    void shownValues_data()
    {
        QTest::addColumn<QJsonObject>("profile"); // empty: none loaded
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nicknameLine");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("since");
        // With a remark, the remark becomes the name and the nickname gets a line of its own. A
        // time without an offset keeps its written day, the 5th.
        QTest::newRow("remark and nickname")
            << QJsonObject{{QStringLiteral("nickname"), QStringLiteral("Wang")},
                           {QStringLiteral("remark"), QStringLiteral("小王")},
                           {QStringLiteral("uid"), QStringLiteral("1234567")},
                           {QStringLiteral("friendSince"), QStringLiteral("2024-02-05T10:00:00")}}
            << "小王" << true << "UID: 1234567"
            << "小王"
            << "2024年2月5日";
        // An empty remark counts as none: the nickname is the name and has no second line. The
        // profile has no uid, so the route's 2403217 is shown. 01:00 at +08:00 is 17:00 on the 4th
        // in UTC, and the expected day is the UTC one, although it is already the 5th in Shanghai.
        QTest::newRow("empty remark") << QJsonObject{{QStringLiteral("nickname"), QStringLiteral("Wang")},
                                                     {QStringLiteral("remark"), QString()},
                                                     {QStringLiteral("friendSince"),
                                                      QStringLiteral("2024-02-05T01:00:00+08:00")}}
                                      << "Wang" << false << "UID: 2403217"
                                      << ""
                                      << "2024年2月4日";
        // Without a nickname in the profile the route's name is kept, and a date that cannot be
        // read gives an empty text instead of the raw one.
        QTest::newRow("nothing but an unreadable date")
            << QJsonObject{{QStringLiteral("friendSince"), QStringLiteral("去年")}} << "小林" << false << "UID: 2403217"
            << ""
            << "";
        // The empty object is never sent: shownValues() turns it into a 404 answer.
        QTest::newRow("refused: the route's values") << QJsonObject{} << "小林" << false << "UID: 2403217"
                                                     << ""
                                                     << "";
    }
    void shownValues()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, name);
        QFETCH(bool, nicknameLine);
        QFETCH(QString, uid);
        QFETCH(QString, remark);
        QFETCH(QString, since);
        CommunityWorld world;
        if (profile.isEmpty())
            world.api().on("GET", kProfile, [](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue::Null, 404, QStringLiteral("搭子不存在"));
            });
        else
            world.api().replyEnvelope("GET", kProfile, profile);
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QVERIFY(state);
        // Loading has to end after a refusal too. The values are compared only then, because the
        // profile may replace what the route gave.
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->displayName(), name);
        QCOMPARE(state->showsNicknameLine(), nicknameLine);
        QCOMPARE(state->uidLine(), uid);
        QCOMPARE(state->remarkPreview(), remark);
        QCOMPARE(state->friendSinceText(), since);
        QTRY_VERIFY(w.withText(name));
        // The item must be missing, not merely blank, when there is no nickname to show beside the
        // name.
        QCOMPARE(w.named(QStringLiteral("nicknameLine")) != nullptr, nicknameLine);
    }

    void remarkDialog_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        // Blanks at both ends are trimmed before sending, so " 阿林 " goes out as "阿林".
        QTest::newRow("saved") << " 阿林 " << 200 << QByteArray(R"({"remark":"阿林"})") << "";
        // Three blanks trim to nothing, and the empty remark is still sent: clearing is a PUT with
        // "", not a skipped request.
        QTest::newRow("only blanks clear it") << "   " << 200 << QByteArray(R"({"remark":""})") << "";
        // A refusal shows the server's own text, while a lost connection in the next row shows the
        // page's.
        QTest::newRow("refused") << "阿林" << 400 << QByteArray(R"({"remark":"阿林"})") << "备注太长";
        QTest::newRow("no answer") << "阿林" << 0 << QByteArray(R"({"remark":"阿林"})") << "保存失败";
    }
    void remarkDialog()
    {
        QFETCH(QString, typed);
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kProfile,
                                  QJsonObject{{QStringLiteral("nickname"), QStringLiteral("Wang")},
                                              {QStringLiteral("remark"), QStringLiteral("小王")}});
        if (code == 0)
            world.api().dropOn("PUT", kMeta);
        else
            world.api().on("PUT", kMeta, [code](const FakeRequest &, FakeResponder r) {
                // Both 200 and 400 come through here with the same message; only the code
                // separates a save from a refusal.
                r.sendEnvelope(QJsonValue::Null, code, QStringLiteral("备注太长"));
            });
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.click(QStringLiteral("remarkRow")));
        QTRY_VERIFY(w.named(QStringLiteral("remarkDialog")));
        QQuickItem *input = w.named(QStringLiteral("remarkInputInput"));
        QVERIFY(input);
        QCOMPARE(input->property("text").toString(), QStringLiteral("小王"));
        // The keys below go to the focused item, so they would miss the field if they were sent
        // before it has the focus.
        QTRY_VERIFY(input->hasActiveFocus());
        // Select all and delete removes the prefilled "小王"; otherwise the typed text would be
        // added to it and the body would not match.
        QTest::keyClick(&w.window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&w.window, Qt::Key_Backspace);
        typeText(&w.window, typed);
        QVERIFY(w.click(QStringLiteral("remarkSave")));
        // One save; Qt's HTTP layer may send a PUT whose connection closed
        // before any answer once more by itself.
        QTRY_VERIFY(!world.api().requestsTo(kMeta).isEmpty());
        QVERIFY(world.api().requestsTo(kMeta).size() <= (code == 0 ? 2 : 1));
        // A repeated PUT must carry the same body as the first.
        for (const FakeRequest &sent : world.api().requestsTo(kMeta))
            QCOMPARE(sent.body, body);
        // The dialog is already closed once the request is out, whatever the answer turns out to
        // be, so a failed save does not bring the input back.
        QVERIFY(!state->remarkDialogOpen());
        if (toast.isEmpty()) {
            // One request came from opening the page, the second from the reload after the save.
            QTRY_COMPARE(world.api().requestsTo(kProfile).size(), 2); // loaded again
            QCOMPARE(world.haptics.events.last(), QStringLiteral("light"));
        } else {
            QTRY_VERIFY(w.withText(toast));
            // The toast proves that the failure has been handled, so a count of 1 here means that
            // no reload followed it.
            QCOMPARE(world.api().requestsTo(kProfile).size(), 1);
        }
    }

    void remarkIsAtMostTwentyCharacters()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kProfile, QJsonObject{});
        world.api().replyEnvelope("PUT", kMeta, QJsonObject{});
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        state->editRemark();
        QTRY_VERIFY(w.named(QStringLiteral("remarkInputInput")));
        QTRY_VERIFY(w.named(QStringLiteral("remarkInputInput"))->hasActiveFocus());
        // The profile is empty, so the field starts empty: of 25 typed characters 20 stay and the
        // last 5 are dropped.
        typeText(&w.window, QString(25, QLatin1Char('x')));
        QCOMPARE(w.named(QStringLiteral("remarkInputInput"))->property("text").toString().size(), 20);
        QVERIFY(w.click(QStringLiteral("remarkCancel")));
        QTRY_VERIFY(!state->remarkDialogOpen());
        // The PUT has an answer registered, yet cancelling must not send one.
        QCOMPARE(world.api().requestsTo(kMeta).size(), 0);
    }

    // Opened over the buddy's chat: a confirmed delete sends one DELETE and
    // both pages close; a second tap meanwhile sends nothing.
    void deleteClosesTheProfileAndTheChat()
    {
        // The stack is /dazi, then the chat, then the profile. The location reads /dazi at the end
        // only if both upper pages were closed.
        CommunityWorld world(QStringLiteral("/dazi"));
        world.router.pushPage(QStringLiteral("/partner-chat/42"));
        world.router.pushPage(QStringLiteral("/partner-profile/42"));
        world.api().replyEnvelope("GET", kProfile,
                                  QJsonObject{{QStringLiteral("nickname"), QStringLiteral("Wang")},
                                              {QStringLiteral("remark"), QStringLiteral("小王")}});
        // The DELETE stays unanswered until the test answers it through held(), which keeps
        // deleting() true long enough to try a second delete.
        world.api().stall("DELETE", kRemove);
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.click(QStringLiteral("deleteCard")));
        QTRY_VERIFY(topDialog());
        QCOMPARE(topDialog()->title(), QStringLiteral("删除好友"));
        // The question names the buddy by the remark "小王", not by the nickname "Wang".
        QCOMPARE(topDialog()->message(), QStringLiteral("删除后聊天记录与搭子关系将被移除，确定删除 小王 吗？"));
        topDialog()->confirm();
        QTRY_COMPARE(world.api().requestsTo(kRemove).size(), 1);
        QVERIFY(state->deleting());
        // A second question still opens while the first delete is running; it is confirming it
        // that must send nothing.
        state->confirmDelete();
        QTRY_VERIFY(topDialog());
        topDialog()->confirm();
        // Gives an unwanted second request time to arrive before they are counted.
        CommunityWorld::settle();
        QCOMPARE(world.api().requestsTo(kRemove).size(), 1);
        QCOMPARE(world.api().requestsTo(kRemove).at(0).method, QByteArray("DELETE"));
        world.api().held().first().sendEnvelope(QJsonValue::Null);
        QTRY_COMPARE(world.router.location(), QStringLiteral("/dazi"));
    }

    void deleteFailuresKeepThePage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("toast");
        // The 404 shows the text the server sent; with no answer the page falls back to its own.
        QTest::newRow("refused") << 404 << "搭子不存在";
        QTest::newRow("no answer") << 0 << "删除失败";
    }
    void deleteFailuresKeepThePage()
    {
        QFETCH(int, code);
        QFETCH(QString, toast);
        CommunityWorld world(QStringLiteral("/dazi"));
        world.router.pushPage(QStringLiteral("/partner-profile/42"));
        world.api().replyEnvelope("GET", kProfile, QJsonObject{});
        if (code == 0)
            world.api().dropOn("DELETE", kRemove);
        else
            world.api().on("DELETE", kRemove, [code, toast](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue::Null, code, toast);
            });
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        state->confirmDelete();
        QTRY_VERIFY(topDialog());
        topDialog()->confirm();
        QTRY_VERIFY(w.withText(toast));
        // A failure clears the flag, unlike a successful delete, which leaves it set.
        QVERIFY(!state->deleting());
        QCOMPARE(world.router.location(), QStringLiteral("/partner-profile/42"));
    }

    void theFirstPageStaysAfterADelete()
    {
        // The profile is the only page on the stack, so there is nothing beneath it to return to
        // after the delete.
        CommunityWorld world(QStringLiteral("/partner-profile/42"));
        world.api().replyEnvelope("GET", kProfile, QJsonObject{});
        world.api().replyEnvelope("DELETE", kRemove, QJsonValue::Null);
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        state->confirmDelete();
        QTRY_VERIFY(topDialog());
        topDialog()->confirm();
        QTRY_COMPARE(world.api().requestsTo(kRemove).size(), 1);
        QTRY_COMPARE(world.haptics.events.last(), QStringLiteral("light"));
        QCOMPARE(world.router.location(), QStringLiteral("/partner-profile/42"));
        QVERIFY(state->deleting()); // stays set
    }

    void manageSheet()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kProfile, QJsonObject{});
        CommunityWindow w(kPage);
        auto *state = w.state<PartnerProfileScreenState>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(w.click(QStringLiteral("profileMore")));
        QTRY_VERIFY(topDialog());
        QCOMPARE(world.haptics.events.first(), QStringLiteral("medium"));
        QCOMPARE(topDialog()->kind(), DialogRequest::ActionSheet);
        QCOMPARE(topDialog()->items().size(), 2);
        // The first of the two entries opens the remark dialog.
        topDialog()->choose(0);
        QTRY_VERIFY(state->remarkDialogOpen());
    }
};

QTEST_MAIN(TestPartnerProfile)
#include "tst_partner_profile.moc"

// The buddy home's two sheets, driven through their real items: the UID
// rule, search and the found card, one request however often "确认添加" is
// pressed, the add answered at once; the settings sheet's prefill by
// truncated id, what a save sends (all three keys, or only what changed
// when the stored values are unknown), and its failures.

#include "community_screen.h"
#include "screens/partner/partner_home_state.h"
#include "screens/partner/partner_sheets.h"
#include "support/quick_items.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

// Types `text` into the focused item, one character at a time.
void typeText(QWindow *window, const QString &text)
{
    // Key_unknown leaves the character to the event's text, so digits, blanks and Chinese all go
    // the same way. The caller has to focus the field first.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

const QString kConversations = QStringLiteral("/api/partners/conversations");
const QString kRequests = QStringLiteral("/api/partners/requests");
const QString kRecommend = QStringLiteral("/api/partners/recommend");
// Used twice: GET lists the buddies for the settings sheet and POST adds one. requestsTo() is
// given the path alone, so a test that counts adds should not open the settings sheet as well.
const QString kPartners = QStringLiteral("/api/partners");
const QString kSearch = QStringLiteral("/api/partners/search");

QJsonObject conversation(const QJsonValue &id, const QString &nickname)
{
    // The id is taken as a QJsonValue, so that a number or a text can be passed on unchanged; the
    // callers here pass numbers.
    return QJsonObject{{QStringLiteral("partnerId"), id}, {QStringLiteral("nickname"), nickname}};
}

// The buddy home with its answers in place. The world is declared before the window, so it is
// built first and destroyed last, and the page is gone before the server it talks to.
struct SheetWorld {
    CommunityWorld world;
    std::unique_ptr<CommunityWindow> window;

    SheetWorld()
    {
        // The single conversation, 42, has index 0, which is what editConversation(0) relies on.
        world.api().replyEnvelope("GET", kConversations, QJsonArray{conversation(42, QStringLiteral("小林"))});
        world.api().replyEnvelope("GET", kRequests, QJsonArray{});
        world.api().replyEnvelope("GET", kRecommend, QJsonArray{});
        // Built in the body, not as a plain member, because the answers above must be registered
        // before the page exists and starts to load.
        window = std::make_unique<CommunityWindow>(QStringLiteral("PartnerScreen { anchors.fill: parent }"));
    }
    PartnerHomeState *home() const { return window->state<PartnerHomeState>(); }
    CommunityWindow &w() const { return *window; }

    AddPartnerController *openAdd()
    {
        // The result of the wait is dropped on purpose. If the sheet never comes, the lookup below
        // gives null, and the caller's QVERIFY on the returned controller fails there. QVERIFY
        // cannot be used here, as it returns without a value.
        home()->openAddPartner();
        (void)QTest::qWaitFor([&] { return w().named(QStringLiteral("addPartnerSheet")) != nullptr; }, 5000);
        QQuickItem *sheet = w().named(QStringLiteral("addPartnerSheet"));
        return sheet ? sheet->property("controller").value<AddPartnerController *>() : nullptr;
    }
    // Clicks the named item once it has come to rest: a sheet rises from
    // below the window first.
    bool click(const QString &name)
    {
        // Looked up again on every poll, since the item may only come into being once its sheet is
        // open.
        QQuickItem *item = nullptr;
        (void)QTest::qWaitFor([&] { return (item = w().named(name)) != nullptr; }, 5000);
        return clickItem(w().window, item);
    }
    void typeUid(const QString &text)
    {
        QQuickItem *input = w().named(QStringLiteral("uidFieldInput"));
        QVERIFY(input);
        // typeText() writes to the focused item, so the focus is set explicitly and not left to
        // the sheet.
        input->forceActiveFocus();
        typeText(&w().window, text);
    }
    // Only waits for the sheet; the caller must have opened it, by editConversation() or
    // showPartnerMetaSheet(). Null if it does not appear within five seconds.
    PartnerMetaController *metaSheet()
    {
        (void)QTest::qWaitFor([&] { return w().named(QStringLiteral("partnerMetaSheet")) != nullptr; }, 5000);
        QQuickItem *sheet = w().named(QStringLiteral("partnerMetaSheet"));
        return sheet ? sheet->property("controller").value<PartnerMetaController *>() : nullptr;
    }
    QStringList toasts() const
    {
        QStringList out;
        QQuickItem *root = window->rootItem();
        for (ToastOverlay *o : root->findChildren<ToastOverlay *>()) {
            for (const ToastEntry &e : o->toasts()->entries())
                out.append(e.message);
        }
        return out;
    }
};

} // namespace

// Each test builds a SheetWorld, adds the answers its sheet needs and only then opens the sheet.
// SheetHost is shared by the whole process, so its count tells whether the sheet is still open.
class TestPartnerSheets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void uidRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The rule is exactly seven digits from 0 to 9.
        QTest::newRow("seven digits") << "1234567" << true;
        QTest::newRow("six") << "123456" << false;
        QTest::newRow("a letter") << "12345a7" << false;
        QTest::newRow("eight") << "12345678" << false;
        // These seven characters are digits to Unicode, and QChar::isDigit() accepts them, so a
        // rule built on it would let them through.
        QTest::newRow("full-width digits") << QStringLiteral("１２３４５６７") << false;
        // The same trap in another script: the code points are the digits 1 to 7.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0661\u0662\u0663\u0664\u0665\u0666\u0667") << false;
    }
    void uidRule()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(AddPartnerController::isValidUid(text), valid);
    }

    void badUidsSendNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("six") << "123456";
        QTest::newRow("a letter") << "12345a7";
        // Seven characters long, so a check of the length alone would accept it.
        QTest::newRow("a blank and six") << " 123456";
    }
    void badUidsSendNothing()
    {
        QFETCH(QString, typed);
        SheetWorld s;
        AddPartnerController *ctl = s.openAdd();
        QVERIFY(ctl);
        s.typeUid(typed);
        // The text reaches the controller as typed, with its leading blank. It also shows that the
        // refusal below concerns this text and not an empty field.
        QCOMPARE(ctl->uidText(), typed);
        // The same button searches and, once a user is found, confirms the add.
        QVERIFY(s.click(QStringLiteral("addAction")));
        QTRY_VERIFY(s.w().withText(QStringLiteral("UID必须是7位数字")));
        QCOMPARE(s.world.api().requestsTo(kSearch).size(), 0);
    }

    // Search, the found card, typing drops it; then "确认添加" three times
    // sends one request, answered at once: the toast and the new
    // conversation without waiting for the poll.
    void searchThenAddAcceptedAtOnce()
    {
        SheetWorld s;
        // The uid comes as a number here, while the add further down must send it as text.
        s.world.api().replyEnvelope(
            "GET", kSearch,
            QJsonObject{{QStringLiteral("uid"), 3101024}, {QStringLiteral("nickname"), QStringLiteral("顾南星")}});
        // Holding the answer keeps adding() true while the button is pressed again.
        s.world.api().stall("POST", kPartners);
        AddPartnerController *ctl = s.openAdd();
        QVERIFY(ctl);
        // The field has the focus as the sheet opens.
        QTRY_VERIFY(s.w().named(QStringLiteral("uidFieldInput"))->hasActiveFocus());
        s.typeUid(QStringLiteral("3101024"));
        QVERIFY(s.click(QStringLiteral("addAction")));
        QTRY_VERIFY(s.w().named(QStringLiteral("foundCard")));
        QCOMPARE(s.world.api().requestsTo(kSearch).at(0).query.toString(), QStringLiteral("uid=3101024"));
        QVERIFY(s.w().withText(QStringLiteral("UID: 3101024")));
        QVERIFY(s.w().withText(QStringLiteral("确认添加")));

        // Editing drops the found user.
        QTest::keyClick(&s.w().window, Qt::Key_Backspace);
        // Backspace leaves "310102", which no longer belongs to the found user, so the card goes
        // and the button reads "搜索" again.
        QTRY_VERIFY(!s.w().named(QStringLiteral("foundCard")));
        QVERIFY(s.w().withText(QStringLiteral("搜索")));
        // Completes the UID to 3101024 again, which takes a new search before it can be added.
        typeText(&s.w().window, QStringLiteral("4"));
        QVERIFY(s.click(QStringLiteral("addAction")));
        // Must be waited for: pressed before the user is found, the button would not be confirming
        // an add.
        QTRY_VERIFY(ctl->hasFound());

        QVERIFY(s.click(QStringLiteral("addAction")));
        QTRY_COMPARE(s.world.api().requestsTo(kPartners).size(), 1);
        QVERIFY(ctl->adding());
        QVERIFY(s.click(QStringLiteral("addAction")));
        // Calls the controller directly, past the button, so the guard against a second request
        // has to be in confirm() itself.
        ctl->confirm();
        // A second POST would need a moment to arrive; without this pause the count could pass too
        // early.
        CommunityWorld::settle();
        QCOMPARE(s.world.api().requestsTo(kPartners).size(), 1);
        QCOMPARE(s.world.api().requestsTo(kPartners).at(0).json().toObject(),
                 (QJsonObject{{QStringLiteral("uid"), QStringLiteral("3101024")}}));

        // The new list is registered before the add is answered, so the reload set off by that
        // answer already finds conversation 77.
        s.world.api().replyEnvelope(
            "GET", kConversations,
            QJsonArray{conversation(42, QStringLiteral("小林")), conversation(77, QStringLiteral("顾南星"))});
        const auto requestsBefore = s.world.api().requestsTo(kRequests).size();
        s.world.api().held().first().sendEnvelope(QJsonObject{{QStringLiteral("autoAccepted"), true}});
        QTRY_COMPARE(SheetHost::instance()->count(), 0);
        QTRY_VERIFY(s.w().withText(QStringLiteral("对方也想加你，已成为搭子")));
        QTRY_VERIFY(s.w().named(QStringLiteral("conversation_77")));
        // Exactly one more fetch: the accepted add reloads the requests once, along with the
        // conversations.
        QCOMPARE(s.world.api().requestsTo(kRequests).size(), requestsBefore + 1);
    }

    void searchAndAddFailures_data()
    {
        QTest::addColumn<bool>("atSearch");
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QString>("message");
        // With a code the toast is the server's message; with code 0 it is the page's own text,
        // which differs between search and add.
        QTest::newRow("search refused") << true << 404 << "没有找到这个 UID 的用户";
        QTest::newRow("search without answer") << true << 0 << "搜索失败，请重试";
        QTest::newRow("add refused") << false << 400 << "你们已经是搭子了";
        QTest::newRow("add without answer") << false << 0 << "添加失败，请重试";
    }
    void searchAndAddFailures()
    {
        QFETCH(bool, atSearch);
        QFETCH(int, code);
        QFETCH(QString, message);
        SheetWorld s;
        // The failing request is the search's GET or the add's POST. For the latter the search has
        // to succeed first, or there would be nobody to add.
        const QByteArray method = atSearch ? "GET" : "POST";
        const QString path = atSearch ? kSearch : kPartners;
        if (!atSearch)
            s.world.api().replyEnvelope("GET", kSearch,
                                        QJsonObject{{QStringLiteral("uid"), QStringLiteral("3101024")}});
        if (code == 0)
            s.world.api().dropOn(method, path);
        else
            s.world.api().on(method, path, [code, message](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue::Null, code, message);
            });
        AddPartnerController *ctl = s.openAdd();
        QVERIFY(ctl);
        s.typeUid(QStringLiteral("3101024"));
        QVERIFY(s.click(QStringLiteral("addAction")));
        if (!atSearch) {
            QTRY_VERIFY(ctl->hasFound());
            QVERIFY(s.click(QStringLiteral("addAction")));
        }
        QTRY_VERIFY(s.w().withText(message));
        QCOMPARE(SheetHost::instance()->count(), 1); // the sheet stays
        // A failed add keeps the found user, and a failed search leaves none.
        QCOMPARE(ctl->hasFound(), !atSearch);
        // Both flags must be down after a failure, whichever request it was.
        QVERIFY(!ctl->searching());
        QVERIFY(!ctl->adding());
    }

    // The long press opens the settings for the conversation's id (here
    // text) prefilled from the buddy list, where the id comes as 42.0.
    void settingsPrefilledAndSaved()
    {
        SheetWorld s;
        s.world.api().replyEnvelope(
            "GET", kPartners,
            QJsonObject{{QStringLiteral("items"),
                         QJsonArray{QJsonObject{{QStringLiteral("partnerId"), 7}},
                                    QJsonObject{{QStringLiteral("partnerId"), 42.0},
                                                {QStringLiteral("remark"), QStringLiteral("同桌")},
                                                {QStringLiteral("groupName"), QStringLiteral("考研")},
                                                {QStringLiteral("isPinned"), true}}}}});
        const QString meta = QStringLiteral("/api/partners/42/meta");
        s.world.api().replyEnvelope("PUT", meta, QJsonObject{});
        // Index 0 below means the first loaded conversation, so the list has to be there first.
        QTRY_VERIFY(s.w().named(QStringLiteral("conversation_42")));
        s.home()->editConversation(0);
        PartnerMetaController *ctl = s.metaSheet();
        QVERIFY(ctl);
        // The stored values come from the buddy list, asked for as one page of 100. Buddy 7 stands
        // first in the answer, so the entry must be picked by its id and not by its position.
        QCOMPARE(s.world.api().requestsTo(kPartners).at(0).query.toString(), QStringLiteral("page=1&size=100"));
        QVERIFY(s.w().withText(QStringLiteral("小林")));
        // Read without waiting: the sheet must come up with the stored values already in it.
        QCOMPARE(ctl->remark(), QStringLiteral("同桌"));
        QCOMPARE(ctl->groupName(), QStringLiteral("考研"));
        QVERIFY(ctl->pinned());
        QQuickItem *remark = s.w().named(QStringLiteral("remarkFieldInput"));
        QVERIFY(remark);
        remark->forceActiveFocus();
        // Puts the cursor behind "同桌", so the two blanks end up at the end, where the save has to
        // trim them.
        QTest::keyClick(&s.w().window, Qt::Key_End);
        typeText(&s.w().window, QStringLiteral("  "));
        const auto before = s.world.api().requestsTo(kConversations).size();
        // Forgets the feedback from opening the sheet, so the list at the end holds only what the
        // save caused.
        s.world.haptics.events.clear();
        QVERIFY(s.click(QStringLiteral("metaSave")));
        QTRY_COMPARE(s.world.api().requestsTo(meta).size(), 1);
        // Compared as bytes, so the order of the keys counts. remark, groupName, isPinned is not
        // the sorted order in which a QJsonObject would write them.
        QCOMPARE(s.world.api().requestsTo(meta).at(0).body,
                 QByteArray(R"({"remark":"同桌","groupName":"考研","isPinned":true})"));
        QTRY_COMPARE(SheetHost::instance()->count(), 0);
        QTRY_COMPARE(s.world.api().requestsTo(kConversations).size(), before + 1);
        QTRY_COMPARE(s.world.haptics.events, QStringList{QStringLiteral("light")});
    }

    // In a window too short for the whole sheet it scrolls, so "保存" can
    // still be reached.
    void settingsScrollInAShortWindow()
    {
        SheetWorld s;
        s.world.api().replyEnvelope("GET", kPartners, QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
        const QString meta = QStringLiteral("/api/partners/42/meta");
        s.world.api().replyEnvelope("PUT", meta, QJsonObject{});
        s.w().window.resize(1000, 360);
        // The page fills the root item, which is given the window's new size by hand.
        s.w().rootItem()->setSize(QSizeF(1000, 360));
        QTRY_VERIFY(s.w().named(QStringLiteral("conversation_42")));
        showPartnerMetaSheet(s.home(), 42, QStringLiteral("小林"));
        QVERIFY(s.metaSheet());
        QQuickItem *scroller = s.w().named(QStringLiteral("sheetScroller"));
        QVERIFY(scroller);
        // The content must be taller than the view, or the test would pass without any scrolling.
        QTRY_VERIFY(scroller->property("contentHeight").toReal() > scroller->height());
        // The largest useful contentY is the content's height less the view's: 500 in a view of
        // 300 would give 200, with the last row at the bottom edge.
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
        QVERIFY(s.click(QStringLiteral("metaSave")));
        QTRY_COMPARE(s.world.api().requestsTo(meta).size(), 1);
    }

    void whatASaveSends_data()
    {
        QTest::addColumn<bool>("listFails");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("togglePin");
        QTest::addColumn<QByteArray>("body");
        // When the list cannot be loaded the stored values are unknown, so only a changed key is
        // sent; sending the others empty could wipe what the server holds.
        QTest::newRow("unknown values, only the pin") << true << ""
                                                      << "" << true << QByteArray(R"({"isPinned":true})");
        QTest::newRow("unknown values, a remark") << true << " 阿林 "
                                                  << "" << false << QByteArray(R"({"remark":"阿林"})");
        // Saving without a change still sends a PUT, with an empty object.
        QTest::newRow("unknown values, nothing changed") << true << ""
                                                         << "" << false << QByteArray("{}");
        // With known values all three keys go out, and an emptied one is sent as "" and so clears
        // the stored value.
        QTest::newRow("known values, both cleared")
            << false << ""
            << "" << false << QByteArray(R"({"remark":"","groupName":"","isPinned":false})");
    }
    void whatASaveSends()
    {
        QFETCH(bool, listFails);
        QFETCH(QString, remark);
        QFETCH(QString, group);
        QFETCH(bool, togglePin);
        QFETCH(QByteArray, body);
        SheetWorld s;
        // A refused list is what makes the stored values unknown to the sheet.
        if (listFails)
            s.world.api().on("GET", kPartners, [](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
            });
        else
            s.world.api().replyEnvelope(
                "GET", kPartners,
                QJsonObject{{QStringLiteral("items"),
                             QJsonArray{QJsonObject{{QStringLiteral("partnerId"), 42},
                                                    {QStringLiteral("remark"), QStringLiteral("同桌")},
                                                    {QStringLiteral("groupName"), QStringLiteral("考研")}}}}});
        const QString meta = QStringLiteral("/api/partners/42/meta");
        s.world.api().replyEnvelope("PUT", meta, QJsonObject{});
        QTRY_VERIFY(s.w().named(QStringLiteral("conversation_42")));
        showPartnerMetaSheet(s.home(), 42, QStringLiteral("小林"));
        PartnerMetaController *ctl = s.metaSheet();
        QVERIFY(ctl);
        // Called in every row, also with "". With unknown values the field starts empty, so
        // setting "" is no change and adds no key.
        ctl->setRemark(remark);
        ctl->setGroupName(group);
        if (togglePin)
            QVERIFY(s.click(QStringLiteral("pinSwitch")));
        // The pin starts off in every row, as the list's entry has no isPinned either, so its
        // state equals whether it was toggled.
        QTRY_COMPARE(ctl->pinned(), togglePin);
        QVERIFY(s.click(QStringLiteral("metaSave")));
        QTRY_COMPARE(s.world.api().requestsTo(meta).size(), 1);
        QCOMPARE(s.world.api().requestsTo(meta).at(0).body, body);
    }

    void saveFailures_data()
    {
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("haptics");
        // A refusal brings the server's text and no haptic; a lost connection brings the sheet's
        // own text and a heavy one.
        QTest::newRow("refused: the server's text") << 400 << "备注名最多 20 个字" << QStringList{};
        QTest::newRow("no answer") << 0 << "保存失败" << QStringList{QStringLiteral("heavy")};
    }
    void saveFailures()
    {
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QStringList, haptics);
        SheetWorld s;
        s.world.api().replyEnvelope("GET", kPartners, QJsonObject{{QStringLiteral("items"), QJsonArray{}}});
        const QString meta = QStringLiteral("/api/partners/42/meta");
        if (code == 0)
            s.world.api().dropOn("PUT", meta);
        else
            s.world.api().on("PUT", meta, [code, message](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonValue::Null, code, message);
            });
        QTRY_VERIFY(s.w().named(QStringLiteral("conversation_42")));
        showPartnerMetaSheet(s.home(), 42, QStringLiteral("小林"));
        PartnerMetaController *ctl = s.metaSheet();
        QVERIFY(ctl);
        // Drops the events from opening, because the whole list is compared below and one extra
        // entry would fail it.
        s.world.haptics.events.clear();
        QVERIFY(s.click(QStringLiteral("metaSave")));
        QTRY_VERIFY(s.w().withText(message));
        // The sheet stays open after a failure, and with saving() down again.
        QCOMPARE(SheetHost::instance()->count(), 1);
        QVERIFY(!ctl->saving());
        QCOMPARE(s.world.haptics.events, haptics);
    }
};

QTEST_MAIN(TestPartnerSheets)
#include "tst_partner_sheets.moc"

// The buddy home: the shared date-time reader and the list's time texts,
// the conversation rows and the model that takes each poll as row changes,
// the loads, the 5-s poll with its one toast per new request, accepting and
// rejecting, recommendations, the UID card, and the page driven by the
// mouse in its narrow and wide layouts.

#include "community_screen.h"
#include "screens/partner/partner_home_state.h"
#include "support/wait_for.h"
#include "utils/iso_date_time.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <cstdlib>
#include <ctime>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// The tests pass these constants both when they set an answer and when they count requests, so the
// two cannot drift apart. The path of a single request, such as /api/partners/requests/801, is
// counted apart from the list path, which the exact counts after an accept rely on.
const QString kConversations = QStringLiteral("/api/partners/conversations");
const QString kRequests = QStringLiteral("/api/partners/requests");
const QString kRecommend = QStringLiteral("/api/partners/recommend");

// The id is a JSON value rather than a number so that a test can send it as text, as the "42"
// conversation does. Remark, display name and uid are left out; a test that needs them inserts
// them into the returned object.
QJsonObject conversation(const QJsonValue &id, const QString &nickname, int unread = 0)
{
    return QJsonObject{{QStringLiteral("partnerId"), id},
                       {QStringLiteral("nickname"), nickname},
                       {QStringLiteral("lastMessage"), QStringLiteral("在吗")},
                       {QStringLiteral("isSender"), false},
                       {QStringLiteral("unreadCount"), unread},
                       {QStringLiteral("isPinned"), false}};
}

// The uid is built from the id: 801 gives "31010801", the text the page test looks for. The
// nickname has three forms: a string, an explicit null, and Undefined for an answer without that
// key.
QJsonObject request(qint64 id, const QJsonValue &nickname)
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("uid"), QStringLiteral("31010%1").arg(id)}};
    // A JSON null is not Undefined, so it passes this check and is sent as "nickname": null.
    if (!nickname.isUndefined())
        o.insert(QStringLiteral("nickname"), nickname);
    return o;
}

// Ids and nicknames run on from firstId, while the message and the unread count depend on the
// position in the list. Two calls that share firstId therefore yield equal rows for the ids they
// share, so a model sees no change of content between them. Unread counts cycle through 0, 1 and
// 2.
QList<PartnerConversation> conversationsOf(int n, int firstId = 1)
{
    QList<PartnerConversation> out;
    for (int i = 0; i < n; ++i) {
        PartnerConversation c;
        c.partnerId = firstId + i;
        c.nickname = QStringLiteral("搭子%1").arg(firstId + i);
        c.lastMessage = QStringLiteral("消息 %1").arg(i);
        c.unreadCount = i % 3;
        out.append(c);
    }
    return out;
}

QList<qint64> idsOf(const PartnerConversationModel &model)
{
    QList<qint64> out;
    for (const PartnerConversation &c : model.rows())
        out.append(c.partnerId.value_or(-1));
    return out;
}

// Reads the history written by recordToasts, which must have been connected before the first
// toast. Until a toast is shown the property is unset and this returns an empty list.
QStringList toastsOf(ToastOverlay &overlay)
{
    return overlay.property("shownToasts").toStringList();
}

// Keeps every toast the overlay shows, also after the clock removes it.
void recordToasts(ToastOverlay &overlay)
{
    // The overlay is also the context object, so the connection ends with it and the captured
    // reference is not used after its life.
    QObject::connect(overlay.toasts(), &QAbstractItemModel::rowsInserted, &overlay,
                     [&overlay](const QModelIndex &, int first, int last) {
                         QStringList shown = overlay.property("shownToasts").toStringList();
                         // rowsInserted gives an inclusive range, hence the <=. Rows of the toast
                         // model and indexes into entries() are taken to match.
                         for (int i = first; i <= last; ++i)
                             shown.append(overlay.toasts()->entries().at(i).message);
                         // The property holds a value, not a reference, so the extended copy has
                         // to be written back.
                         overlay.setProperty("shownToasts", shown);
                     });
}

// A world in which the state's own answers are set per path.
struct HomeWorld {
    // Members are built in this order and destroyed in reverse, so the world exists for the whole
    // life of the overlay. Tests follow the same rule one level up: they declare HomeWorld before
    // the state or window, which is then destroyed first.
    CommunityWorld world;
    ToastOverlay overlay;

    // The recorder is connected before any state can exist, so no toast is missed. The three lists
    // answer empty until a test replaces a reply; accepting a request or adding a buddy has no
    // prepared answer here, so a test that sends one must set it first.
    HomeWorld()
    {
        recordToasts(overlay);
        world.api().replyEnvelope("GET", kConversations, QJsonArray{});
        world.api().replyEnvelope("GET", kRequests, QJsonArray{});
        world.api().replyEnvelope("GET", kRecommend, QJsonArray{});
    }
};

} // namespace

// The slots go from plain functions through the row model and the state to the whole page. Each
// network test builds its own world, so no toast or request count carries over. Time moves only
// through the fake clock for polls, with 5000 ms bringing the next one. What must happen is
// awaited with the QTRY macros; before asserting that something did not happen, a test lets
// pending work finish with settle().
class TestPartnerHome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Times with a zone are shown in local time; make local time differ
        // from UTC so that the conversion shows.
        qputenv("TZ", "Asia/Shanghai");
        // qputenv alone changes only the environment; tzset makes the C library read it again. It
        // has to happen before the tables are used, since their expected values assume UTC+8:
        // 08:05 without a zone is 00:05 UTC.
        tzset();
    }

    void isoReader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: unreadable
        QTest::newRow("T, no zone: local") << "2025-03-09T08:05:00"
                                           << "2025-03-09T00:05:00.000Z";
        QTest::newRow("space") << "2025-03-09 08:05:00"
                               << "2025-03-09T00:05:00.000Z";
        QTest::newRow("no seconds") << "2025-03-09 08:05"
                                    << "2025-03-09T00:05:00.000Z";
        // Nine fraction digits are accepted and come out as three: .123456789 becomes 123 ms.
        QTest::newRow("long fraction") << "2025-03-09T08:05:00.123456789"
                                       << "2025-03-09T00:05:00.123Z";
        // The digits are a decimal fraction, not a count of milliseconds: .5 means 500 ms, not 5
        // ms.
        QTest::newRow("short fraction") << "2025-03-09T08:05:00.5"
                                        << "2025-03-09T00:05:00.500Z";
        QTest::newRow("Z") << "2025-03-09T08:05:00Z"
                           << "2025-03-09T08:05:00.000Z";
        // A positive offset is subtracted to reach UTC: 08:05 at +02:00 is 06:05. In the next row
        // a negative one is added: 08:05 at -01:30 is 09:35.
        QTest::newRow("offset") << "2025-03-09T08:05:00+02:00"
                                << "2025-03-09T06:05:00.000Z";
        QTest::newRow("offset without colon") << "2025-03-09T08:05:00.25-0130"
                                              << "2025-03-09T09:35:00.250Z";
        QTest::newRow("hours-only offset") << "2025-03-09 08:05:00+08"
                                           << "2025-03-09T00:05:00.000Z";
        // A bare date is local midnight, so in UTC+8 it falls at 16:00 UTC on the day before.
        QTest::newRow("date only") << "2025-03-09"
                                   << "2025-03-08T16:00:00.000Z";
        QTest::newRow("blanks around") << "  2025-03-09T08:05:00Z "
                                       << "2025-03-09T08:05:00.000Z";
        QTest::newRow("empty") << ""
                               << "";
        // An impossible date is refused rather than rolled over into March.
        QTest::newRow("no day of that month") << "2025-02-30T08:00:00"
                                              << "";
        QTest::newRow("hour 25") << "2025-03-09T25:00:00"
                                 << "";
        QTest::newRow("one-digit month") << "2025-3-9 08:05:00"
                                         << "";
        QTest::newRow("two spaces") << "2025-03-09  08:05:00"
                                    << "";
        QTest::newRow("text") << "昨天"
                              << "";
        // A zone is accepted only after a time; a date followed by Z is unreadable.
        QTest::newRow("zone without time") << "2025-03-09Z"
                                           << "";
    }
    void isoReader()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<QDateTime> parsed = parseIsoDateTime(text);
        // Checked before the value is used, so a row with an empty expectation passes only if the
        // reader refuses the text. Comparing in UTC with milliseconds then covers zone and
        // fraction together.
        QCOMPARE(parsed.has_value(), !utc.isEmpty());
        if (parsed)
            QCOMPARE(parsed->toUTC().toString(Qt::ISODateWithMs), utc);
    }

    void writtenDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("no zone: as written") << "2024-02-05T10:00:00" << QDate(2024, 2, 5);
        QTest::newRow("late evening, no zone") << "2024-02-05 23:30:00" << QDate(2024, 2, 5);
        // 01:00 at +08:00 is 17:00 UTC on the previous day, so the result is the 4th although the
        // text says the 5th.
        QTest::newRow("offset: the UTC date") << "2024-02-05T01:00:00+08:00" << QDate(2024, 2, 4);
        // In local time this moment is already 07:59:59 on the 6th; the expected 5th shows that
        // the local date is not what is returned for a text with a zone.
        QTest::newRow("Z") << "2024-02-05T23:59:59Z" << QDate(2024, 2, 5);
    }
    void writtenDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        // The optional is dereferenced unchecked, so each text in this table must be one that
        // parseIsoDateTime can read.
        QCOMPARE(utcOrWrittenDate(*parseIsoDateTime(text)), date);
    }

    void listTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("shown");
        // The current time is passed in as a column instead of being read from the system clock,
        // so the rows give the same result on any day. It is 21:00 local time on 9 March 2025, and
        // other rows shift it by whole days.
        const QDateTime sameDay(QDate(2025, 3, 9), QTime(21, 0));
        QTest::newRow("same day") << "2025-03-09 08:05:00" << sameDay << "08:05";
        QTest::newRow("next day") << "2025-03-09 08:05:00" << sameDay.addDays(1) << "昨天";
        QTest::newRow("two days") << "2025-03-09 08:05:00" << sameDay.addDays(2) << "2天前";
        QTest::newRow("six days") << "2025-03-09 08:05:00" << sameDay.addDays(6) << "6天前";
        // Relative texts stop after six days; from the seventh the date is shown, without the year
        // while it is the current one.
        QTest::newRow("seventh day") << "2025-03-09 08:05:00" << sameDay.addDays(7) << "3/9";
        QTest::newRow("last year") << "2024-12-31T10:00:00" << sameDay << "2024/12/31";
        // Future dates get no relative text. They follow the same year rule as old ones: 3/10
        // within the year, 2026/1/2 beyond it.
        QTest::newRow("tomorrow") << "2025-03-10T10:00:00" << sameDay << "3/10";
        QTest::newRow("future year") << "2026-01-02T10:00:00" << sameDay << "2026/1/2";
        // 23:30 UTC on the 8th is 07:30 on the 9th in UTC+8, so it counts as today. The day
        // comparison has to come after the conversion to local time.
        QTest::newRow("UTC shown local") << "2025-03-08T23:30:00Z" << sameDay << "07:30";
        // Only about 21 hours lie between the two times, yet the text is "昨天": days are counted by
        // calendar date, not in spans of 24 hours.
        QTest::newRow("just before midnight yesterday") << "2025-03-08 23:59:59" << sameDay << "昨天";
        QTest::newRow("unreadable") << "2025/03/09" << sameDay << "";
    }
    void listTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, now);
        QFETCH(QString, shown);
        QCOMPARE(partnerhome::formatListTime(text, now), shown);
    }

    void rowTexts_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("label");
        // This object is extended between the rows and each row stores a copy of it as it is then.
        // The third row thus carries nickname, remark and display name together, which is what
        // tests their precedence; reordering the inserts would change what the rows prove.
        QJsonObject c = conversation(1, QStringLiteral("小林"), 3);
        QTest::newRow("nickname") << c << "小林"
                                  << "在吗"
                                  << "3"
                                  << "小林，3 条未读消息，在吗";
        c.insert(QStringLiteral("remark"), QStringLiteral("同桌"));
        QTest::newRow("remark wins over nickname") << c << "同桌"
                                                   << "在吗"
                                                   << "3"
                                                   << "同桌，3 条未读消息，在吗";
        // The display name wins over both other names, and a number sent in its place is read as
        // the text "7".
        c.insert(QStringLiteral("displayName"), 7);
        QTest::newRow("display name as text") << c << "7"
                                              << "在吗"
                                              << "3"
                                              << "7，3 条未读消息，在吗";
        QJsonObject mine = conversation(1, QStringLiteral("小林"), 0);
        mine.insert(QStringLiteral("lastMessage"), QStringLiteral("好"));
        mine.insert(QStringLiteral("isSender"), true);
        // A message of one's own gets the "我：" prefix. With nothing unread the badge text is still
        // "0", while the spoken label leaves the unread part out.
        QTest::newRow("sent by me") << mine << "小林"
                                    << "我：好"
                                    << "0"
                                    << "小林，我：好";
        QJsonObject blank = conversation(1, QStringLiteral("小林"), 99);
        // A message of blanks only counts as no message and gives the same invitation as a missing
        // one.
        blank.insert(QStringLiteral("lastMessage"), QStringLiteral("   "));
        QTest::newRow("blank message") << blank << "小林"
                                       << "开始聊聊吧"
                                       << "99"
                                       << "小林，99 条未读消息，开始聊聊吧";
        QJsonObject none{{QStringLiteral("partnerId"), 1}, {QStringLiteral("unreadCount"), 100}};
        // The cap applies to the badge alone: 100 is drawn as "99+", but the label still speaks
        // the exact count. The row with 99 above marks the last value shown in full.
        QTest::newRow("nothing named, 100 unread") << none << "未命名"
                                                   << "开始聊聊吧"
                                                   << "99+"
                                                   << "未命名，100 条未读消息，开始聊聊吧";
    }
    void rowTexts()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, name);
        QFETCH(QString, preview);
        QFETCH(QString, badge);
        QFETCH(QString, label);
        const PartnerConversation c = PartnerConversation::fromJson(json);
        QCOMPARE(c.shownName(), name);
        QCOMPARE(partnerhome::previewText(c), preview);
        QCOMPARE(partnerhome::badgeText(c.unreadCount), badge);
        QCOMPARE(partnerhome::accessibleLabel(c), label);
    }

    void headLine_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("unread");
        QTest::addColumn<QString>("line");
        // The values are cast because Qt Test requires each one to have exactly its column's type;
        // a plain 0 would be an int and stop the test.
        QTest::newRow("none") << 0 << qint64(0) << "还没有会话";
        QTest::newRow("all read") << 3 << qint64(0) << "我的会话 · 3";
        QTest::newRow("unread") << 3 << qint64(5) << "我的会话 · 3 · 5 条未读";
    }
    void headLine()
    {
        QFETCH(int, count);
        QFETCH(qint64, unread);
        QFETCH(QString, line);
        QCOMPARE(partnerhome::headLine(count, unread), line);
    }

    void sidePadding_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<qreal>("padding");
        QTest::newRow("narrow, fits") << qreal(600) << false << qreal(16);
        // The side margin is 16 and the content at most 680 wide. Of 812, 812 - 32 - 680 = 100 is
        // left over; half goes to each side, giving 16 + 50 = 66.
        QTest::newRow("narrow, 100 beyond 680") << qreal(812) << false << qreal(66);
        QTest::newRow("wide, fits") << qreal(1000) << true << qreal(24);
        // The wide layout uses margin 24 and content width 1120: 1368 - 48 - 1120 = 200, so each
        // side gets 24 + 100 = 124.
        QTest::newRow("wide, 200 beyond 1120") << qreal(1368) << true << qreal(124);
    }
    void sidePadding()
    {
        QFETCH(qreal, width);
        QFETCH(bool, wide);
        QFETCH(qreal, padding);
        QCOMPARE(PartnerHomeState::paddingFor(width, wide), padding);
        // The limit is inclusive: 900 is the first wide width. These two checks do not depend on
        // the row and simply repeat with each.
        QVERIFY(!PartnerHomeState::wideFor(899));
        QVERIFY(PartnerHomeState::wideFor(900));
    }

    // Each answer lands as row changes: the rows end in the answer's order
    // and no reset is ever emitted while the ids are sound.
    void modelAppliesRowChanges_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QList<int>>("after");
        QTest::newRow("same") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        QTest::newRow("one new on top") << QList<int>{1, 2, 3} << QList<int>{4, 1, 2, 3};
        QTest::newRow("moved up") << QList<int>{1, 2, 3, 4} << QList<int>{3, 1, 2, 4};
        QTest::newRow("removed") << QList<int>{1, 2, 3, 4} << QList<int>{1, 4};
        // Combines all kinds of change in one answer: 2 and 4 leave, 6 arrives, and 5, 3 and 1
        // swap their order.
        QTest::newRow("shuffled") << QList<int>{1, 2, 3, 4, 5} << QList<int>{5, 3, 6, 1};
        QTest::newRow("from empty") << QList<int>{} << QList<int>{2, 1};
        QTest::newRow("to empty") << QList<int>{2, 1} << QList<int>{};
    }
    void modelAppliesRowChanges()
    {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, after);
        // Each row is made by a separate call, so its message and unread count are those of
        // position 0 and its nickname depends on the id alone. The same id has the same content
        // before and after, which leaves only membership and order to differ.
        const auto make = [](const QList<int> &ids) {
            QList<PartnerConversation> out;
            for (int id : ids)
                out.append(conversationsOf(1, id).first());
            return out;
        };
        PartnerConversationModel model;
        // The tester watches the model's signals and fails the test if, say, rows are moved or
        // removed without matching begin and end calls. It has to be attached before the first
        // apply to see every change.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.apply(make(before));
        // The spy starts after the first fill, so only the step from before to after is judged.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.apply(make(after));
        QCOMPARE(resets.size(), 0);
        QList<qint64> want;
        for (int id : after)
            want.append(id);
        // The tester checks that the signals are consistent, not that the result is right; this
        // comparison with the wanted order does that.
        QCOMPARE(idsOf(model), want);
        QCOMPARE(model.rowCount(), after.size());
    }

    // With ids 1, 2, 1 an id no longer identifies one row, so rows cannot be matched between the
    // old and new list. The model then falls back to exactly one reset and still keeps both rows
    // with the repeated id.
    void modelResetsOnRepeatedIds()
    {
        PartnerConversationModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.apply(conversationsOf(3));
        QList<PartnerConversation> twice = conversationsOf(2);
        twice.append(conversationsOf(1).first());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.apply(twice);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(idsOf(model), (QList<qint64>{1, 2, 1}));
    }

    // A poll of 500 conversations with one changed: one row's change, no
    // reset, no insert or remove; timed against applying it as a reset.
    void pollOf500WithOneChanged()
    {
        PartnerConversationModel model;
        const QList<PartnerConversation> first = conversationsOf(500);
        model.apply(first);
        QList<PartnerConversation> next = first;
        // The lists share their data until this write, which detaches next; first keeps the old
        // row and can serve as the other answer in the timing loop.
        next[250].unreadCount += 1;
        next[250].lastMessage = QStringLiteral("新消息");
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.apply(next);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), 0);
        QCOMPARE(removes.size(), 0);
        // Two fields of the row changed, but they must arrive together as one dataChanged for row
        // 250.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toModelIndex().row(), 250);

        // The figures: medians of many applications, alternating the two
        // answers, beside the reference of building the list afresh.
        constexpr int runs = 201;
        QList<qint64> diffNs;
        QList<qint64> freshNs;
        QElapsedTimer timer;
        for (int i = 0; i < runs; ++i) {
            // The model already holds next when the loop begins, so run 0 applies an equal list.
            // From run 1 on the answers alternate, and each application has exactly one changed
            // row.
            const QList<PartnerConversation> &answer = i % 2 ? first : next;
            timer.start();
            model.apply(answer);
            diffNs.append(timer.nsecsElapsed());
            // A new empty model for each run makes the reference build all 500 rows. It is
            // constructed before the timer restarts, so its construction is not measured.
            PartnerConversationModel reference;
            timer.start();
            reference.apply(answer);
            freshNs.append(timer.nsecsElapsed());
        }
        // Sorting puts the median at index runs / 2, which is 100 of 0 to 200. A median is little
        // disturbed by a few slow runs on a busy machine.
        std::sort(diffNs.begin(), diffNs.end());
        std::sort(freshNs.begin(), freshNs.end());
        double load[3] = {0, 0, 0};
        if (getloadavg(load, 3) < 0)
            load[0] = -1;
        // The times are only printed, never asserted, so a slow machine cannot fail the test. The
        // load average helps to judge them; -1 means that it could not be read.
        qInfo("poll of 500 with one changed: %.3f ms as row changes, %.3f ms building the list afresh "
              "(medians of %d); load average %.2f",
              diffNs.at(runs / 2) / 1e6, freshNs.at(runs / 2) / 1e6, runs, load[0]);
        // The spy has been counting through the loop as well, so this covers all the alternating
        // applications, not just the first.
        QCOMPARE(resets.size(), 0);
    }

    void startLoadsAllThreeThenPolls()
    {
        HomeWorld h;
        PartnerHomeState state;
        state.start();
        QTRY_VERIFY(!state.loading());
        QTRY_COMPARE(h.world.api().requestsTo(kRecommend).size(), 1);
        QCOMPARE(h.world.api().requestsTo(kRecommend).at(0).query.toString(), QStringLiteral("limit=10"));
        QTRY_COMPARE(h.world.api().requestsTo(kRequests).size(), 1);
        QCOMPARE(h.world.api().requestsTo(kConversations).size(), 1);
        // Moves the fake clock by one poll interval; no real five seconds pass. The poll asks for
        // conversations and requests, so both counts go from 1 to 2.
        h.world.clock.advance(5000);
        QTRY_COMPARE(h.world.api().requestsTo(kConversations).size(), 2);
        QTRY_COMPARE(h.world.api().requestsTo(kRequests).size(), 2);
        QCOMPARE(h.world.api().requestsTo(kRecommend).size(), 1); // recommendations are not polled
    }

    void newRequestsAreAnnouncedOncePerPoll()
    {
        HomeWorld h;
        QJsonArray answer{request(1, QStringLiteral("顾南星"))};
        // The handler holds a reference to answer, so assigning to that variable changes what the
        // next poll receives without registering a new handler.
        h.world.api().on("GET", kRequests, [&answer](const FakeRequest &, FakeResponder r) { r.sendEnvelope(answer); });
        PartnerHomeState state;
        state.start();
        QTRY_COMPARE(state.requestCount(), 1);
        QVERIFY(toastsOf(h.overlay).isEmpty()); // the first answer announces nothing

        // Runs one full poll. Seeing the request at the fake server does not mean that the state
        // has processed the answer, so the event loop gets a further turn and the world settles
        // before the caller checks toasts.
        const auto poll = [&] {
            const auto before = h.world.api().requestsTo(kRequests).size();
            h.world.clock.advance(5000);
            QTRY_COMPARE(h.world.api().requestsTo(kRequests).size(), before + 1);
            QTest::qWait(0);
            CommunityWorld::settle();
        };
        // Two new in one poll: one toast naming the first.
        answer = {request(1, QStringLiteral("顾南星")), request(2, QStringLiteral("沈一帆")),
                  request(3, QJsonValue::Null)};
        poll();
        QTRY_COMPARE(state.requestCount(), 3);
        // Requests 2 and 3 are both new, yet there is one toast, for the first new one in list
        // order, and one light haptic. The history would show a second toast even if it had
        // already gone from the screen.
        QCOMPARE(toastsOf(h.overlay), QStringList{QStringLiteral("沈一帆 请求添加你为搭子")});
        QCOMPARE(h.world.haptics.events, QStringList{QStringLiteral("light")});
        // The same list again, then one leaves and comes back: nothing new.
        poll();
        answer = {request(2, QStringLiteral("沈一帆"))};
        poll();
        QTRY_COMPARE(state.requestCount(), 1);
        answer = {request(1, QStringLiteral("顾南星")), request(2, QStringLiteral("沈一帆"))};
        poll();
        QTRY_COMPARE(state.requestCount(), 2);
        QCOMPARE(toastsOf(h.overlay).size(), 1);
        // A request without a nickname is named "未命名".
        answer = {request(4, QJsonValue::Undefined)};
        poll();
        QTRY_COMPARE(toastsOf(h.overlay).size(), 2);
        QCOMPARE(toastsOf(h.overlay).last(), QStringLiteral("未命名 请求添加你为搭子"));
        // Ids are only added to the seen set, not dropped when a request leaves the list. That is
        // why request 1 could leave and return above without a second toast; trimming the set to
        // the current list would announce it again.
        QCOMPARE(state.seenRequestIds(), (QSet<qint64>{1, 2, 3, 4}));
    }

    void failedLoadsKeepTheLists()
    {
        HomeWorld h;
        h.world.api().replyEnvelope("GET", kConversations, QJsonArray{conversation(1, QStringLiteral("小林"))});
        h.world.api().replyEnvelope("GET", kRequests, QJsonArray{request(1, QStringLiteral("顾南星"))});
        PartnerHomeState state;
        state.start();
        QTRY_COMPARE(state.conversations()->rowCount(), 1);
        QTRY_COMPARE(state.requestCount(), 1);
        // The two lists fail in different ways: conversations get an error envelope with a
        // message, requests lose their connection without an answer. Neither may empty a list that
        // was already loaded.
        h.world.api().on("GET", kConversations, [](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue::Null, 500, QStringLiteral("服务繁忙"));
        });
        h.world.api().dropOn("GET", kRequests);
        const auto before = h.world.api().requestsTo(kConversations).size();
        h.world.clock.advance(5000);
        QTRY_COMPARE(h.world.api().requestsTo(kConversations).size(), before + 1);
        // A lower bound rather than an exact count, because Qt's HTTP layer may by itself repeat a
        // request whose connection was dropped.
        QTRY_VERIFY(h.world.api().requestsTo(kRequests).size() >= 2);
        // The checks below expect nothing to have changed, so they would pass too early if the
        // failures had not been processed yet.
        CommunityWorld::settle();
        QCOMPARE(state.conversations()->rowCount(), 1);
        QCOMPARE(state.requestCount(), 1);
        // The server sent a message with its error, but a failed poll stays silent; otherwise an
        // outage would bring a toast every five seconds.
        QVERIFY(toastsOf(h.overlay).isEmpty());
    }

    void aFailedFirstLoadEndsThePlaceholder()
    {
        HomeWorld h;
        h.world.api().dropOn("GET", kConversations);
        PartnerHomeState state;
        state.start();
        // Checked straight after start(), before the event loop can deliver the failure. Loading
        // must then end even though no list ever came, or the placeholder would stay for good.
        QVERIFY(state.loading());
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.conversations()->rowCount(), 0);
        QVERIFY(state.showsEmptyNarrow());
    }

    // One conversation load at a time: loads asked for meanwhile are not
    // sent; one asked for on purpose runs once after the load in flight.
    void conversationLoadsAreSingleFlight()
    {
        HomeWorld h;
        // A stalled request reaches the server but gets no answer until the test uses its held
        // responder, which keeps the first load in flight for as long as needed.
        h.world.api().stall("GET", kConversations);
        PartnerHomeState state;
        state.start();
        QTRY_COMPARE(h.world.api().requestsTo(kConversations).size(), 1);
        h.world.clock.advance(5000); // the poll's silent load is dropped
        // Two deliberate loads while one is in flight must merge into a single follow-up, not
        // queue up as two.
        state.loadConversations(false);
        state.loadConversations(false);
        CommunityWorld::settle();
        QCOMPARE(h.world.api().requestsTo(kConversations).size(), 1);
        // The new reply is set before the held request is released, since the follow-up load may
        // go out as soon as that answer arrives. The held one answers with an empty list, so the
        // single row expected below can only come from the second load.
        h.world.api().replyEnvelope("GET", kConversations, QJsonArray{conversation(1, QStringLiteral("小林"))});
        h.world.api().held().first().sendEnvelope(QJsonArray{});
        QTRY_COMPARE(h.world.api().requestsTo(kConversations).size(), 2);
        QTRY_COMPARE(state.conversations()->rowCount(), 1);
        CommunityWorld::settle();
        // Two in total: the held load and one follow-up. A third would mean that the deliberate
        // calls were not merged or that the poll's load was remembered.
        QCOMPARE(h.world.api().requestsTo(kConversations).size(), 2);
    }

    void acceptOrReject_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<int>("code"); // 0: no answer
        QTest::addColumn<QString>("toast");
        QTest::newRow("accept") << true << 200 << "已通过，顾南星 成为你的搭子";
        QTest::newRow("reject") << false << 200 << "已拒绝该申请";
        // A refusal shows the server's own message, while a missing answer falls back to a fixed
        // local text. The fake server sends this same message with code 200 too, so the first two
        // rows also show that it is ignored on success.
        QTest::newRow("refused") << true << 409 << "该申请已处理";
        QTest::newRow("no answer") << true << 0 << "操作失败，请重试";
    }
    void acceptOrReject()
    {
        QFETCH(bool, accept);
        QFETCH(int, code);
        QFETCH(QString, toast);
        HomeWorld h;
        h.world.api().replyEnvelope("GET", kRequests, QJsonArray{request(801, QStringLiteral("顾南星"))});
        const QString path = QStringLiteral("/api/partners/requests/801");
        // The answer is held back so that the time between tap and answer can be examined: the id
        // being handled is visible and a second tap can be tried.
        h.world.api().stall("PUT", path);
        PartnerHomeState state;
        state.start();
        QTRY_COMPARE(state.requestCount(), 1);
        const auto conversationsBefore = h.world.api().requestsTo(kConversations).size();
        // The request is addressed by its row, so the test waits for the list before it calls
        // this.
        state.handleRequest(0, accept);
        QCOMPARE(state.handlingRequestId(), std::optional<qint64>(801));
        // The second tap carries the opposite decision, so if it slipped through, its body would
        // differ and the loop over the sent requests would catch it.
        state.handleRequest(0, !accept); // one at a time
        QTRY_COMPARE(h.world.api().requestsTo(path).size(), 1);
        QCOMPARE(h.world.api().requestsTo(path).at(0).json().toObject(),
                 (QJsonObject{{QStringLiteral("accept"), accept}}));
        // Set before the held answer is released, because success triggers the reload at once. The
        // new buddy then appears as the single conversation row.
        if (code == 200)
            h.world.api().replyEnvelope("GET", kConversations, QJsonArray{conversation(9, QStringLiteral("顾南星"))});
        FakeResponder held = h.world.api().held().first();
        if (code == 0) {
            // The path is switched to dropping as well as the held connection, so a repeat sent by
            // Qt's HTTP layer also ends without an answer instead of hanging in the stall.
            h.world.api().dropOn("PUT", path);
            held.drop();
        } else
            held.sendEnvelope(QJsonObject{}, code, QStringLiteral("该申请已处理"));
        QTRY_VERIFY(!state.handlingRequestId());
        QCOMPARE(toastsOf(h.overlay), QStringList{toast});
        CommunityWorld::settle();
        // The second tap sent nothing. (Qt's HTTP layer may send a PUT whose
        // connection closed before any answer once more by itself, so a
        // dropped answer can show two requests of the same tap.)
        for (const FakeRequest &sent : h.world.api().requestsTo(path))
            QCOMPARE(sent.json().toObject(), (QJsonObject{{QStringLiteral("accept"), accept}}));
        QVERIFY(h.world.api().requestsTo(path).size() <= (code == 0 ? 2 : 1));
        if (code == 200) {
            // Both lists come again without waiting for the poll.
            QCOMPARE(h.world.api().requestsTo(kRequests).size(), 2);
            QCOMPARE(h.world.api().requestsTo(kConversations).size(), conversationsBefore + 1);
            QCOMPARE(state.conversations()->rowCount(), 1);
            QCOMPARE(h.world.haptics.events, QStringList{QStringLiteral("light")});
        } else {
            // After a refusal or a lost answer the list is not loaded again on the spot; the count
            // stays at the one request made by start().
            QCOMPARE(h.world.api().requestsTo(kRequests).size(), 1);
        }
    }

    void recommendations_data()
    {
        QTest::addColumn<QJsonObject>("recommendation");
        QTest::addColumn<int>("code"); // -1: nothing sent
        QTest::addColumn<QString>("toast");
        // The uid is a number here, while the expected body below has it as the text "3101027": it
        // is converted on the way out.
        const QJsonObject someone{{QStringLiteral("uid"), 3101027},
                                  {QStringLiteral("nickname"), QStringLiteral("唐果")}};
        QTest::newRow("sent") << someone << 200 << "已发送搭子申请";
        QTest::newRow("refused") << someone << 400 << "已经发送过申请";
        QTest::newRow("no answer") << someone << 0 << "发送失败，请重试";
        // Without a uid nothing can be sent, and the tap has no effect at all: no request and no
        // toast. Someone who is already a buddy also causes no request but does get an
        // explanation.
        QTest::newRow("no uid") << QJsonObject{{QStringLiteral("nickname"), QStringLiteral("唐果")}} << -1 << "";
        QJsonObject buddy = someone;
        buddy.insert(QStringLiteral("isPartner"), true);
        QTest::newRow("a buddy already") << buddy << -1 << "已经是搭子了";
    }
    void recommendations()
    {
        QFETCH(QJsonObject, recommendation);
        QFETCH(int, code);
        QFETCH(QString, toast);
        HomeWorld h;
        h.world.api().replyEnvelope("GET", kRecommend, QJsonArray{recommendation});
        const QString path = QStringLiteral("/api/partners");
        if (code == 0)
            h.world.api().dropOn("POST", path);
        else
            h.world.api().on("POST", path, [code](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonObject{}, code, QStringLiteral("已经发送过申请"));
            });
        PartnerHomeState state;
        state.start();
        // The call below takes an index into this list, so the answer has to be in first.
        QTRY_COMPARE(state.recommendationList().size(), 1);
        state.addRecommended(0);
        if (code < 0) {
            // Gives a wrongly sent request time to reach the server; without it the zero count
            // would prove nothing.
            CommunityWorld::settle();
            QCOMPARE(h.world.api().requestsTo(path).size(), 0);
            QCOMPARE(toastsOf(h.overlay), toast.isEmpty() ? QStringList{} : QStringList{toast});
            return;
        }
        QTRY_COMPARE(toastsOf(h.overlay), QStringList{toast});
        const QJsonObject body = h.world.api().requestsTo(path).at(0).json().toObject();
        QCOMPARE(body,
                 (QJsonObject{{QStringLiteral("uid"), QStringLiteral("3101027")},
                              {QStringLiteral("message"), QStringLiteral("看到我们有相似的学习习惯，一起加油？")}}));
        // After a successful application the recommendations are loaded a second time. This does
        // not come from the poll, which leaves them alone.
        if (code == 200)
            QTRY_COMPARE(h.world.api().requestsTo(kRecommend).size(), 2);
    }

    void copyUid()
    {
        HomeWorld h;
        {
            // With no uid stored, the card shows a dash. The marker text put on the clipboard
            // proves that copying then leaves it untouched rather than writing the dash or an
            // empty text.
            PartnerHomeState state;
            state.start();
            QCOMPARE(state.uidText(), QStringLiteral("—"));
            QGuiApplication::clipboard()->setText(QStringLiteral("before"));
            state.copyUid();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
            QVERIFY(toastsOf(h.overlay).isEmpty());
        }
        // Waits until the preference is written, so that the second state, created afterwards,
        // finds it. The first state has already been destroyed at the end of its block.
        bm::test::waitFor(h.world.env.prefs.store().setString(QStringLiteral("user_uid"), QStringLiteral("2408170")));
        PartnerHomeState state;
        state.start();
        QCOMPARE(state.uidText(), QStringLiteral("2408170"));
        state.copyUid();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("2408170"));
        QCOMPARE(toastsOf(h.overlay), QStringList{QStringLiteral("已复制 UID")});
    }

    // A tap on a conversation whose id came as text opens its chat with the
    // extra; closing the chat loads the conversations again.
    void tapOpensTheChatAndReloadsOnReturn()
    {
        HomeWorld h;
        // The count of 100 serves two checks below: the row's badge is capped at "99+", while the
        // head line adds up the exact number.
        QJsonObject c = conversation(QStringLiteral("42"), QStringLiteral("小林"), 100);
        c.insert(QStringLiteral("uid"), QStringLiteral("2403217"));
        h.world.api().replyEnvelope("GET", kConversations, QJsonArray{c});
        CommunityWindow w(QStringLiteral("PartnerScreen { anchors.fill: parent }"));
        auto *state = w.state<PartnerHomeState>();
        QVERIFY(state);
        QTRY_VERIFY(w.withText(QStringLiteral("99+")));
        QVERIFY(w.withText(QStringLiteral("我的会话 · 1 · 100 条未读")));
        // Taken before the tap, so that the single extra load at the end can be tied to the return
        // from the chat. The fake clock is not advanced in this test, so no poll adds to the
        // count.
        const auto before = h.world.api().requestsTo(kConversations).size();
        QVERIFY(w.click(QStringLiteral("conversation_42")));
        QTRY_COMPARE(h.world.router.location(), QStringLiteral("/partner-chat/42"));
        const RouteEntry top = h.world.router.stack().last();
        QCOMPARE(top.state.extra.toMap().value(QStringLiteral("uid")).toString(), QStringLiteral("2403217"));
        QCOMPARE(top.state.extra.toMap().value(QStringLiteral("nickname")).toString(), QStringLiteral("小林"));
        // The conversation has no avatar, and the extra then carries a null value rather than an
        // empty text.
        QVERIFY(top.state.extra.toMap().value(QStringLiteral("avatarUrl")).isNull());
        QCOMPARE(h.world.haptics.events, QStringList{QStringLiteral("selection")});
        h.world.router.pop();
        QTRY_COMPARE(h.world.api().requestsTo(kConversations).size(), before + 1);
    }

    // The page against the mouse: "通过" on a request, the narrow order
    // (no empty state while a request is pending) and the wide columns.
    void pageLayoutsAndAccept()
    {
        HomeWorld h;
        h.world.api().replyEnvelope("GET", kRequests, QJsonArray{request(801, QStringLiteral("顾南星"))});
        h.world.api().replyEnvelope("PUT", QStringLiteral("/api/partners/requests/801"), QJsonObject{});
        CommunityWindow w(QStringLiteral("PartnerScreen { anchors.fill: parent }"));
        w.window.resize(700, 900);
        // The root item is resized along with the window, here and for the wide size below. 700 is
        // under the limit of 900 and gives the narrow layout; 1200 gives the wide one.
        w.rootItem()->setSize(QSizeF(700, 900));
        QTRY_VERIFY(w.named(QStringLiteral("requestsSection")));
        // Although there are no conversations, the narrow page hides the empty state because a
        // request is pending. The wide page below shows both, each in its own column.
        QVERIFY(!w.named(QStringLiteral("emptyState")));
        QVERIFY(!w.named(QStringLiteral("sideColumn")));
        QVERIFY(w.withText(QStringLiteral("还没有会话")));
        QVERIFY(w.withText(QStringLiteral("UID: 31010801")));

        w.window.resize(1200, 900);
        w.rootItem()->setSize(QSizeF(1200, 900));
        QTRY_VERIFY(w.named(QStringLiteral("sideColumn")));
        w.settle(); // the columns lay out before the next frame
        QQuickItem *empty = w.named(QStringLiteral("emptyState"));
        QVERIFY(empty);
        QQuickItem *requests = w.named(QStringLiteral("requestsSection"));
        QQuickItem *uid = w.named(QStringLiteral("uidCard"));
        // Positions are mapped to the scene because the items have different parents, so their own
        // x and y cannot be compared.
        const QPointF emptyAt = empty->mapToScene(QPointF(0, 0));
        const QPointF requestsAt = requests->mapToScene(QPointF(0, 0));
        QVERIFY(requestsAt.x() > emptyAt.x() + empty->width());       // the right column
        QVERIFY(requestsAt.y() > uid->mapToScene(QPointF(0, 0)).y()); // below the UID card
        // Both columns start below the head line and scroll with the list.
        QQuickItem *head = w.named(QStringLiteral("headLine"));
        QVERIFY(uid->mapToScene(QPointF(0, 0)).y() >= head->mapToScene(QPointF(0, head->height())).y());
        // Two parents up from the card must be the list's content item. That is what makes the
        // columns scroll with the list instead of staying fixed above it.
        QCOMPARE(uid->parentItem()->parentItem(),
                 w.named(QStringLiteral("partnerList"))->property("contentItem").value<QQuickItem *>());

        // A poll that brings the same request keeps its row (and a press on
        // its buttons).
        const QPointer<QQuickItem> row = w.named(QStringLiteral("request_801"));
        QVERIFY(row);
        const auto polls = h.world.api().requestsTo(kRequests).size();
        h.world.clock.advance(5000);
        QTRY_COMPARE(h.world.api().requestsTo(kRequests).size(), polls + 1);
        w.settle();
        QVERIFY(row);

        // Both answers are changed before the click, because accepting reloads the two lists
        // straight away. The request then disappears, its section with it, and the new buddy shows
        // up as a conversation.
        h.world.api().replyEnvelope("GET", kRequests, QJsonArray{});
        h.world.api().replyEnvelope("GET", kConversations, QJsonArray{conversation(9, QStringLiteral("顾南星"))});
        QVERIFY(w.click(QStringLiteral("accept")));
        QTRY_VERIFY(w.withText(QStringLiteral("已通过，顾南星 成为你的搭子")));
        QTRY_VERIFY(w.named(QStringLiteral("conversation_9")));
        QTRY_VERIFY(!w.named(QStringLiteral("requestsSection")));
    }
};

// Supplies main() with the application object that the clipboard and the windows need. The test
// class is declared in this source file, so the moc output has to be included after it for its
// slots to be found.
QTEST_MAIN(TestPartnerHome)
#include "tst_partner_home.moc"

// Course videos and the video player: the address and reading rules, the
// video list's load and resume offer, and the player's parts, ticks, saves
// and full view, with the server played by the fake host and the web view by
// a fake backend.

#include "models/course_video.h"
#include "models/video_playback.h"
#include "platform/desktop_services.h"
#include "platform/display_mode.h"
#include "screens/course/course_videos_screen_state.h"
#include "screens/course/video_player_state.h"
#include "study_world.h"
#include "support/fake_web_view_backend.h"
#include "support/wait_for.h"
#include "utils/preference_store.h"
#include "widgets/platform_web_view.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kBv = QStringLiteral("BV1Xx411c7mD");
const QString kPlayer = QStringLiteral("https://player.bilibili.com/player.html");
// Ends in "t=" so that a test can append the expected start second. Tests that must not depend on
// the exact second compare only up to here.
const QString kTail = QStringLiteral("&autoplay=1&high_quality=1&danmaku=0&t=");

// An empty title leaves the key out altogether, so the code under test meets a missing title and
// not an empty one.
QJsonObject video(const QString &url, const QString &title = {})
{
    QJsonObject v{{QStringLiteral("url"), url}};
    if (!title.isEmpty())
        v.insert(QStringLiteral("title"), title);
    return v;
}

// Tests rely on this order: the entry with `kBv` sits at index 1, so it has a neighbour on both
// sides, and "丙" at index 2 is the last. The three ids differ, which lets a resume record be
// matched by id.
QJsonArray threeVideos()
{
    return {video(QStringLiteral("https://www.bilibili.com/video/BV1Aa411a7aa"), QStringLiteral("甲")),
            video(QStringLiteral("https://www.bilibili.com/video/") + kBv, QStringLiteral("乙")),
            video(QStringLiteral("https://www.bilibili.com/video/BV1Cc411c7cc"), QStringLiteral("丙"))};
}

// The player takes its videos as variant maps, the form in which the list page hands them over in
// the route arguments.
QVariantList asMaps(const QJsonArray &videos)
{
    QVariantList out;
    for (const QJsonValue &v : videos)
        out << v.toObject().toVariantMap();
    return out;
}

// Part numbers start at 1 and each cid is 7000 plus the part number, so part 3 is known by cid
// 7003 in a loaded address.
QJsonObject parts(int count, qint64 aid = 900)
{
    QJsonArray pages;
    for (int i = 1; i <= count; ++i)
        pages.append(QJsonObject{{QStringLiteral("page"), i},
                                 {QStringLiteral("title"), QStringLiteral("第%1集").arg(i)},
                                 {QStringLiteral("cid"), 7000 + i}});
    return {{QStringLiteral("aid"), aid}, {QStringLiteral("pages"), pages}};
}

// A player over a fake web view whose page script answers `bt`.
struct PlayerRig {
    // Shared with the backend, so a test can still read the loads and change the answers after the
    // backend has been handed over to the controller.
    std::shared_ptr<FakeWebViewScript> script = std::make_shared<FakeWebViewScript>();
    FakeWebViewBackend *backend = nullptr;
    std::unique_ptr<VideoPlayerState> player;
    // Left invalid, this means that the page gives no playing time. A test sets it to text such as
    // "42.4" to give one.
    QVariant bt;

    // The answer function holds `this` and reads `bt` at the moment of the call, so a test can
    // change the reading between ticks, and the rig must stay where it was built. Scripts other
    // than `window.__bt` get an invalid value.
    PlayerRig()
    {
        script->answer = [this](const QString &s) { return s == QLatin1String("window.__bt") ? bt : QVariant(); };
        auto owned = std::make_unique<FakeWebViewBackend>(script);
        backend = owned.get();
        player = std::make_unique<VideoPlayerState>(
            new PlatformWebViewController(std::move(owned), PlatformWebViewController::PageFinished()));
    }
    QStringList loads() const
    {
        QStringList out;
        for (const QUrl &u : script->loads)
            out << u.toString();
        return out;
    }
};

// Gives empty text when no record was written for the course, which is how a test sees that a save
// was skipped.
QString stored(qint64 courseId)
{
    return PreferenceStore::shared().stringOr(VideoProgressRecord::keyFor(courseId), {});
}

} // namespace

// A slot whose name ends in "_data" only fills the table; the slot of the same name then runs once
// for each row and fetches the columns by name.
class TestCourseVideos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- rules ---------------------------------------------------------------

    void embedAddresses_data()
    {
        // The expected addresses are written out in full, so the order of the query keys counts as
        // well as their values.
        QTest::addColumn<QString>("address");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<QString>("expected");
        const QString page = QStringLiteral("https://www.bilibili.com/video/") + kBv;
        QTest::newRow("part 3") << page + QStringLiteral("?p=3") << qint64(42)
                                << kPlayer + QStringLiteral("?bvid=") + kBv + QStringLiteral("&page=3") + kTail
                + QStringLiteral("42");
        // Part 1 is the player's default, so no page key is added. The part is found although
        // another key comes first in the query.
        QTest::newRow("part 1 has no page") << page + QStringLiteral("?x=1&p=1") << qint64(0)
                                            << kPlayer + QStringLiteral("?bvid=") + kBv + kTail + QStringLiteral("0");
        QTest::newRow("no part") << page << qint64(5)
                                 << kPlayer + QStringLiteral("?bvid=") + kBv + kTail + QStringLiteral("5");
        // A start before the beginning is raised to 0, so -8 ends in "t=0".
        QTest::newRow("negative start") << page << qint64(-8)
                                        << kPlayer + QStringLiteral("?bvid=") + kBv + kTail + QStringLiteral("0");
        // Without a video id there is nothing to embed: the address comes back as it was, and the
        // start of 30 s is dropped.
        QTest::newRow("no video id: unchanged") << QStringLiteral("https://example.org/watch?v=1") << qint64(30)
                                                << QStringLiteral("https://example.org/watch?v=1");
        // "BV1234567" has seven characters after the prefix, while `kBv` has ten.
        QTest::newRow("id too short") << QStringLiteral("https://x/BV1234567") << qint64(0)
                                      << QStringLiteral("https://x/BV1234567");
        QTest::newRow("lower-case bv is no id")
            << QStringLiteral("https://x/bv1Xx411c7mD") << qint64(0) << QStringLiteral("https://x/bv1Xx411c7mD");
    }
    void embedAddresses()
    {
        QFETCH(QString, address);
        QFETCH(qint64, start);
        QFETCH(QString, expected);
        QCOMPARE(EmbedUrl::fromVideoAddress(address, start), expected);
    }

    void probeReadings_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("expected"); // -1: no reading
        QTest::newRow("number") << QVariant(QStringLiteral("123.6")) << qint64(124);
        // Halves go up and not to the nearest even number, which would give 10.
        QTest::newRow("half rounds up") << QVariant(QStringLiteral("10.5")) << qint64(11);
        // A script result can arrive as JSON text with its quotes still on, so they are taken off
        // before the number is read.
        QTest::newRow("quoted") << QVariant(QStringLiteral("\"33.2\"")) << qint64(33);
        // Zero counts as no reading, like a negative number. Taken at face value it would set the
        // position back to the start.
        QTest::newRow("zero") << QVariant(QStringLiteral("0")) << qint64(-1);
        QTest::newRow("negative") << QVariant(QStringLiteral("-3")) << qint64(-1);
        QTest::newRow("null text") << QVariant(QStringLiteral("null")) << qint64(-1);
        QTest::newRow("undefined") << QVariant(QStringLiteral(" undefined ")) << qint64(-1);
        QTest::newRow("empty") << QVariant(QString()) << qint64(-1);
        QTest::newRow("text") << QVariant(QStringLiteral("abc")) << qint64(-1);
        // Some number parsers accept "NaN", so it needs its own row: it is neither above nor below
        // zero, and a plain "is it negative" check would let it through.
        QTest::newRow("NaN") << QVariant(QStringLiteral("NaN")) << qint64(-1);
        QTest::newRow("none") << QVariant() << qint64(-1);
    }
    void probeReadings()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, expected);
        // Keeps "the script gave nothing" apart from "the script gave empty text"; toString()
        // alone would turn both into an empty string.
        const std::optional<QString> text = value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
        const std::optional<double> reading = ProbeReading::parse(text);
        QCOMPARE(reading ? ProbeReading::roundedSeconds(*reading) : qint64(-1), expected);
    }

    // Counts switch to units of ten thousand at exactly 10000: 9999 stays as it is, and 12345
    // becomes 1.2万. Durations pad what follows the first number: 3725 s is 1 h, 2 min and 5 s,
    // hence "1:02:05", while 75 s is "1:15".
    void countsAndDurations()
    {
        QCOMPARE(PlayCountText::format(0), QStringLiteral("0"));
        QCOMPARE(PlayCountText::format(9999), QStringLiteral("9999"));
        QCOMPARE(PlayCountText::format(10000), QStringLiteral("1.0万"));
        QCOMPARE(PlayCountText::format(12345), QStringLiteral("1.2万"));
        QCOMPARE(DurationText::format(75), QStringLiteral("1:15"));
        QCOMPARE(DurationText::format(600), QStringLiteral("10:00"));
        QCOMPARE(DurationText::format(3725), QStringLiteral("1:02:05"));
        // A cover address that starts with "//" has no scheme of its own and gets https.
        QCOMPARE(CourseVideo::fromJson(QJsonObject{{QStringLiteral("pic"), QStringLiteral("//i0.example/c.jpg")}})
                     .coverUrl(),
                 QStringLiteral("https://i0.example/c.jpg"));
        QCOMPARE(CourseVideo::fromJson(QJsonObject{}).playText(), QStringLiteral("0"));
    }

    void recordKeepsItsKeyOrder()
    {
        // The save time is in milliseconds and needs 64 bits; it must come out as plain digits,
        // not in exponent form.
        VideoProgressRecord r{kBv, 2, 3, 100, 1700000000000};
        QCOMPARE(r.toJsonText(),
                 QByteArray(R"({"bvid":"BV1Xx411c7mD","index":2,"page":3,"pos":100,"savedAt":1700000000000})"));
        QVERIFY(!VideoResumeReading::parse(QStringLiteral("not json")));
        QVERIFY(!VideoResumeReading::parse(QStringLiteral("[1]")));
        // The position must be a JSON number, so "20" in quotes voids the whole record. An index
        // with a fraction does the same in the next check.
        QVERIFY(!VideoResumeReading::parse(QStringLiteral(R"({"pos":"20"})")));
        QVERIFY(!VideoResumeReading::parse(QStringLiteral(R"({"pos":20,"index":1.5})")));
        // A fractional position is accepted and cut, not rounded: 20.9 gives 20. A missing index
        // becomes -1, which matches no row, and a missing page becomes 1.
        const auto reading = VideoResumeReading::parse(QStringLiteral(R"({"pos":20.9})"));
        QVERIFY(reading);
        QCOMPARE(reading->pos, 20);
        QCOMPARE(reading->index, -1);
        QCOMPARE(reading->page, 1);
    }

    // ---- the video list --------------------------------------------------------

    void listLoadsAndOpens()
    {
        StudyWorld world;
        QJsonArray videos = threeVideos();
        videos.append(videos.at(0)); // the same entry twice: two rows
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos"),
                                  QJsonObject{{QStringLiteral("bilibili"), videos},
                                              {QStringLiteral("moocUrl"), QStringLiteral("https://mooc.example/s")},
                                              {QStringLiteral("bilibiliUrl"), QStringLiteral("javascript:alert(1)")}});
        CourseVideosScreenState state;
        QSignalSpy toast(&state, &CourseVideosScreenState::toastShown);
        state.setCourseName(QStringLiteral("高数"));
        // Setting the id starts the load; the course name only feeds the heading.
        state.setCourseId(7);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.videos().size(), 4);
        QCOMPARE(state.heading(), QStringLiteral("B 站「高数」相关视频"));

        state.openMooc();
        QCOMPARE(world.desktop.openedUrls, (QList<QUrl>{QUrl(QStringLiteral("https://mooc.example/s"))}));
        // A script address from the server opens nothing.
        state.openSearch();
        // Still the one address opened before, so the refused one never reached the desktop.
        QCOMPARE(world.desktop.openedUrls.size(), 1);
        QCOMPARE(ScreenWorld::toasts(toast), QStringList{QStringLiteral("打开失败，请检查网络 !")});

        // Row 3 repeats row 0, so the two share address and title. Only the index shows that the
        // chosen row was passed on and not the first one with the same address.
        state.openVideo(3);
        QCOMPARE(world.router.location(), QStringLiteral("/courses/video-player"));
        // The player page gets what it needs through its route arguments, with the whole list
        // among them, so that it can step to other videos.
        const QVariantMap args = world.router.stack().last().page.args;
        QCOMPARE(args.value(QStringLiteral("index")).toInt(), 3);
        QCOMPARE(args.value(QStringLiteral("title")).toString(), QStringLiteral("甲"));
        QCOMPARE(args.value(QStringLiteral("courseId")).toLongLong(), 7);
        QCOMPARE(args.value(QStringLiteral("videos")).toList().size(), 4);
    }

    // The answer's code is not examined: videos sent beside a business
    // error are shown; the same error without data shows an empty list.
    void businessErrorWithVideosShowsThem()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos"),
                                  QJsonObject{{QStringLiteral("bilibili"), threeVideos()},
                                              {QStringLiteral("moocUrl"), QStringLiteral("https://mooc.example/s")}},
                                  500, QStringLiteral("部分结果"));
        CourseVideosScreenState state;
        QSignalSpy toast(&state, &CourseVideosScreenState::toastShown);
        state.setCourseId(7);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.videos().size(), 3);
        // The error code alone raises no message, since there are videos to show.
        QVERIFY(toast.isEmpty());
        state.openMooc();
        QCOMPARE(world.desktop.openedUrls, (QList<QUrl>{QUrl(QStringLiteral("https://mooc.example/s"))}));

        // Another course id keeps this answer apart from the one registered above.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/8/videos"), QJsonValue(), 500,
                                  QStringLiteral("失败"));
        CourseVideosScreenState empty;
        empty.setCourseId(8);
        QTRY_VERIFY(!empty.loading());
        QVERIFY(empty.videos().isEmpty());
    }

    void failedLoadShowsAnEmptyList()
    {
        StudyWorld world;
        // Here the HTTP request itself fails with status 500, unlike the business error above,
        // whose code travels inside an answer. The list ends up empty, without a toast.
        world.api().replyStatus("GET", QStringLiteral("/api/courses/7/videos"), 500);
        CourseVideosScreenState state;
        QSignalSpy toast(&state, &CourseVideosScreenState::toastShown);
        state.setCourseId(7);
        QTRY_VERIFY(!state.loading());
        QVERIFY(state.videos().isEmpty());
        QVERIFY(toast.isEmpty());
        state.openMooc(); // no address: nothing
        QVERIFY(world.desktop.openedUrls.isEmpty());
    }

    void resumeOffer_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("message"); // "" when no offer
        QTest::addColumn<int>("index");
        // Together with the next row this fixes the limit: a record at 14 s is not worth an offer,
        // one at 15 s is.
        QTest::newRow("14 s: none") << R"({"bvid":"BV1Cc411c7cc","index":2,"page":1,"pos":14})" << QString() << -1;
        // The id wins over the index: the record says index 0, but its id belongs to "丙", so row 2
        // is offered. Part 1 is not mentioned in the message.
        QTest::newRow("15 s by id") << R"({"bvid":"BV1Cc411c7cc","index":0,"page":1,"pos":15})"
                                    << QStringLiteral("上次看到「丙」0:15，是否继续观看？") << 2;
        // The id is not in the list, so the stored index 1 decides and "乙" is offered. A part
        // above 1 is named, and 3725 s is shown as 1:02:05.
        QTest::newRow("unknown id: index") << R"({"bvid":"BV1Zz411z7zz","index":1,"page":3,"pos":3725})"
                                           << QStringLiteral("上次看到「乙」第 3 集 1:02:05，是否继续观看？") << 1;
        // Index 3 is one past the end of three videos, and the empty id matches none of them, so
        // there is nothing to offer although 100 s would be enough.
        QTest::newRow("index beyond") << R"({"bvid":"","index":3,"pos":100})" << QString() << -1;
        QTest::newRow("not json") << "{oops" << QString() << -1;
    }
    void resumeOffer()
    {
        QFETCH(QString, record);
        QFETCH(QString, message);
        QFETCH(int, index);
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos"),
                                  QJsonObject{{QStringLiteral("bilibili"), threeVideos()}});
        // Written before the state exists, so the record is in the store when the load ends and
        // looks for it. The result is kept in a variable but not waited for.
        auto write = PreferenceStore::shared().setString(VideoProgressRecord::keyFor(7), record);
        Q_UNUSED(write);
        CourseVideosScreenState state;
        state.setCourseId(7);
        QTRY_VERIFY(!state.loading());
        if (message.isEmpty()) {
            // answerDialog gives false when there is no dialog to answer; together with the
            // unchanged location this shows that no offer was made.
            QVERIFY(!ScreenWorld::answerDialog(true));
            QCOMPARE(world.router.location(), QStringLiteral("/courses"));
            return;
        }
        // The offer may come up a little after the load has ended, so this waits for it instead of
        // checking once.
        QTRY_VERIFY(ScreenWorld::openDialogText().contains(message));
        QVERIFY(ScreenWorld::answerDialog(true));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/video-player"));
        // The player receives the row that was matched, which for the "by id" case is 2 and not
        // the 0 in the record.
        QCOMPARE(world.router.stack().last().page.args.value(QStringLiteral("index")).toInt(), index);
    }

    // ---- the player ----------------------------------------------------------

    void partsChooseTheAddressAndTheTitle()
    {
        StudyWorld world;
        // The parts are asked for under the course id and the video id, so both must be known to
        // the player before it starts.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos/") + kBv + QStringLiteral("/pages"),
                                  parts(3));
        PlayerRig rig;
        VideoPlayerState &p = *rig.player;
        p.setUrl(QStringLiteral("https://www.bilibili.com/video/") + kBv);
        p.setTitleArgument(QStringLiteral("合集"));
        p.setVideoMaps(asMaps(threeVideos()));
        p.setIndex(1);
        p.setCourseIdValue(7);
        p.setStartPosition(100);
        // Parts count from 1 in an address and from 0 in `current`. Page 5 of three parts is
        // limited to part 3, which is index 2.
        p.setInitialPage(5); // beyond the parts: the last one
        // The values are all set before this call, which begins loading with them.
        p.start();
        QTRY_COMPARE(p.episodes().size(), 3);
        QCOMPARE(p.current(), 2);
        QCOMPARE(p.title(), QStringLiteral("第3集"));
        QVERIFY(p.canPrevious());
        QVERIFY(!p.canNext());
        // First the address's own part at the start, then the chosen part.
        QTRY_COMPARE(rig.loads().size(), 2);
        // The first load does not wait for the parts, so it holds the plain address and the start
        // of 100 s.
        QCOMPARE(rig.loads().at(0), kPlayer + QStringLiteral("?bvid=") + kBv + kTail + QStringLiteral("100"));
        // Once the parts are known the player is addressed by aid and cid: 7003 is the cid of part
        // 3. The start second is left out of the comparison.
        QVERIFY(rig.loads().at(1).startsWith(kPlayer + QStringLiteral("?aid=900&cid=7003") + kTail));
        QCOMPARE(p.sheetTitle(), QStringLiteral("选集（共 3 集）"));
    }

    void withoutPartsTheCourseVideosAreEpisodes()
    {
        StudyWorld world;
        // An answer without parts is what makes the player fall back to the course's videos;
        // `index` then gives the current episode.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos/") + kBv + QStringLiteral("/pages"),
                                  QJsonObject{{QStringLiteral("pages"), QJsonArray{}}});
        PlayerRig rig;
        VideoPlayerState &p = *rig.player;
        p.setUrl(QStringLiteral("https://www.bilibili.com/video/") + kBv);
        p.setVideoMaps(asMaps(threeVideos()));
        p.setIndex(1);
        p.setCourseIdValue(7);
        p.start();
        QTRY_COMPARE(p.episodes().size(), 3);
        QCOMPARE(p.current(), 1);
        // The next tick asks the page for its time and rounds 42.4 to 42. Had the reading been
        // ignored, the position would have grown by the tick's own 2 s.
        rig.bt = QStringLiteral("42.4");
        world.clock.advance(VideoPlayerState::tickMs);
        QTRY_COMPARE(p.position(), 42);
        // The position is saved before the switch resets it to 0. In the other order, the record
        // would hold the new video at 0 s.
        p.next();
        QCOMPARE(p.current(), 2);
        QCOMPARE(p.position(), 0);
        // The record names the video that was playing when it was left.
        const auto saved = QJsonDocument::fromJson(stored(7).toUtf8()).object();
        QCOMPARE(saved.value(QStringLiteral("bvid")).toString(), kBv);
        // Both belong to the video that was left: index 1 in the list, and part 1 because its
        // address names no part.
        QCOMPARE(saved.value(QStringLiteral("index")).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("pos")).toInt(), 42);
        QVERIFY(!p.canNext());
    }

    // Only the video site's pages go into the view that holds its sign-in.
    void siteHosts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("player") << kPlayer + QStringLiteral("?bvid=") + kBv << true;
        QTest::newRow("site") << QStringLiteral("https://www.bilibili.com/video/") + kBv << true;
        // The right host is not enough; the scheme has to be https as well.
        QTest::newRow("site over http") << QStringLiteral("http://www.bilibili.com/") << false;
        QTest::newRow("other host of the site") << QStringLiteral("https://m.bilibili.com/video/") + kBv << true;
        // Host names ignore case, so this is the same site.
        QTest::newRow("host case") << QStringLiteral("https://WWW.Bilibili.com/") << true;
        QTest::newRow("other site") << QStringLiteral("https://example.org/watch?v=1") << false;
        // The name has to end the host, and in the row below it must also begin after a dot:
        // "evilbilibili.com" ends with the same letters but is another domain.
        QTest::newRow("site name inside a host") << QStringLiteral("https://bilibili.com.evil.example/") << false;
        QTest::newRow("site name ending a host") << QStringLiteral("https://evilbilibili.com/") << false;
        QTest::newRow("site name in the path") << QStringLiteral("https://evil.example/www.bilibili.com/") << false;
        // What stands before the "@" is user info, so the host here is "evil.example". The next
        // row shows that user info is refused even when the host is right.
        QTest::newRow("user info") << QStringLiteral("https://www.bilibili.com@evil.example/") << false;
        QTest::newRow("user info on the site") << QStringLiteral("https://x@www.bilibili.com/") << false;
        // Only the default https port passes; a number in the address makes it another server.
        QTest::newRow("other port") << QStringLiteral("https://www.bilibili.com:8443/") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
    }
    void siteHosts()
    {
        QFETCH(QString, address);
        QFETCH(bool, allowed);
        const VideoSiteHosts hosts;
        QCOMPARE(hosts.allows(QUrl(address)), allowed);
    }

    // A server address of another site is never loaded: no endless spinner,
    // the page offers the browser; the next episode of the site plays.
    void anotherSitesAddressOffersTheBrowser()
    {
        StudyWorld world;
        PlayerRig rig;
        VideoPlayerState &p = *rig.player;
        const QString other = QStringLiteral("https://example.org/watch?v=1");
        p.setUrl(other);
        // The first episode belongs to another site and the second to the video site, so one step
        // forward shows that a refusal does not stick.
        p.setVideoMaps(asMaps({video(other, QStringLiteral("外站")), threeVideos().at(0)}));
        p.setCourseIdValue(7);
        p.start();
        QTRY_COMPARE(p.episodes().size(), 2);
        QTRY_VERIFY(p.addressRefused());
        QVERIFY(!p.loading());
        QVERIFY(rig.loads().isEmpty());
        // The browser gets the episode's own address, unchanged.
        p.openExternal();
        QCOMPARE(world.desktop.openedUrls, (QList<QUrl>{QUrl(other)}));

        p.next();
        QTRY_COMPARE(rig.loads().size(), 1);
        QVERIFY(rig.loads().first().startsWith(kPlayer));
        // Moving on clears the refusal, and the spinner is back because the new page has not
        // reported that it finished.
        QVERIFY(!p.addressRefused());
        QVERIFY(p.loading());
    }

    void noVideoIdFetchesNoParts()
    {
        StudyWorld world;
        PlayerRig rig;
        VideoPlayerState &p = *rig.player;
        p.setUrl(QStringLiteral("file:///etc/passwd"));
        p.setVideoMaps(asMaps({video(QStringLiteral("file:///etc/passwd"))}));
        p.setCourseIdValue(7);
        p.start();
        QTRY_COMPARE(p.episodes().size(), 1);
        // Lets a full tick pass, so that a request or load made late would be caught by the checks
        // below.
        world.clock.advance(VideoPlayerState::tickMs);
        for (const FakeRequest &r : world.api().requests())
            QVERIFY2(!r.path.contains(QLatin1String("/videos")), qPrintable(r.path));
        // A local file from the server never goes into the view.
        QVERIFY(rig.loads().isEmpty());
        // With a single episode there is no neighbour on either side.
        QVERIFY(!p.canPrevious());
        QVERIFY(!p.canNext());
    }

    void ticksCountAndSavesNeedTenSeconds()
    {
        StudyWorld world;
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos/") + kBv + QStringLiteral("/pages"),
                                  parts(2));
        PlayerRig rig;
        rig.player->setUrl(QStringLiteral("https://www.bilibili.com/video/") + kBv);
        rig.player->setCourseIdValue(7);
        rig.player->start();
        // No course videos were handed over, so two episodes can only be the two parts. This also
        // waits for the start to settle before the clock moves.
        QTRY_COMPARE(rig.player->episodes().size(), 2);
        // Nothing read from the page: each tick counts 2 s.
        for (int i = 0; i < 4; ++i) {
            // The clock moves one tick at a time and the test waits for the position to follow,
            // giving 2, 4, 6 and 8 s.
            world.clock.advance(VideoPlayerState::tickMs);
            QTRY_COMPARE(rig.player->position(), 2 * (i + 1));
        }
        // Closing is a moment when the position is saved, but 8 s is below the limit of ten, so
        // the store stays empty.
        rig.player->close();
        QVERIFY(stored(7).isEmpty()); // 8 s

        PlayerRig second;
        second.player->setUrl(QStringLiteral("https://www.bilibili.com/video/") + kBv);
        second.player->setCourseIdValue(7);
        // Exactly the limit: 10 s is saved where 8 s was not. The same course means the same key,
        // and the first player left nothing under it.
        second.player->setStartPosition(10);
        second.player->start();
        QTRY_COMPARE(second.player->episodes().size(), 2);
        // The player is destroyed without close(), so its destructor has to write the record.
        second.player.reset(); // the page goes
        const auto saved = QJsonDocument::fromJson(stored(7).toUtf8()).object();
        QCOMPARE(saved.keys(), (QStringList{"bvid", "index", "page", "pos", "savedAt"}));
        QCOMPARE(saved.value(QStringLiteral("page")).toInt(), 1);
        QCOMPARE(saved.value(QStringLiteral("pos")).toInt(), 10);
        // The time comes from the world's clock, which stands still between advances, so an exact
        // comparison works.
        QCOMPARE(saved.value(QStringLiteral("savedAt")).toInteger(), world.clock.nowMs());
    }

    // The sign-in page over a web view that cannot start: no spinner over
    // the hint, and the way out the hint names (the browser) opens the site.
    void loginWithoutAWebViewShowsOnlyTheHint()
    {
        StudyWorld world;
        auto script = std::make_shared<FakeWebViewScript>();
        // Set before the login page starts its web view, so that the very first start fails.
        script->failStart = true;
        VideoSiteLoginState login(new PlatformWebViewController(std::make_unique<FakeWebViewBackend>(script),
                                                                PlatformWebViewController::PageFinished()));
        // The page shows its spinner from the beginning, even before start(). A failed start has
        // to take it down itself, because no page will ever report that it finished.
        QVERIFY(login.loading());
        login.start();
        QTRY_VERIFY(login.controller()->unavailable());
        QTRY_VERIFY(!login.loading());
        RecordingDesktopServices desktop;
        DesktopServices::setInstance(&desktop);
        login.openExternal();
        // The recorder is a local object, so it is taken out before it goes out of scope;
        // otherwise the global pointer would outlive it.
        DesktopServices::setInstance(nullptr);
        QCOMPARE(desktop.openedUrls, QList<QUrl>{QUrl(VideoSiteHosts::current().homePage())});
    }

    void fullViewRequests()
    {
        StudyWorld world;
        RecordingDisplayMode display;
        // Installed before the player exists, so its display requests go to the recorder from the
        // start.
        DisplayModeRequests::setInstance(&display);
        {
            // The inner block destroys the player while the recorder is still installed, so what
            // the player asks for on its way out is recorded too.
            PlayerRig rig;
            rig.player->start();
            rig.player->toggleFullView();
            QVERIFY(rig.player->fullView());
            rig.player->exitFullView();
            QVERIFY(!rig.player->fullView());
        }
        DisplayModeRequests::setInstance(nullptr);
        // Three pairs, in order: entering asks for landscape and hidden bars, leaving asks for
        // portrait and normal bars, and destroying the player asks for the normal pair again
        // although full view was already off.
        QCOMPARE(display.requests,
                 (QStringList{"landscapeLeft,landscapeRight", "immersiveSticky", "portraitUp", "edgeToEdge",
                              "portraitUp", "edgeToEdge"}));
    }
};

// Supplies main() for this test program. The .moc include that follows brings in the meta-object
// code through which Qt Test finds the slots.
QTEST_MAIN(TestCourseVideos)
#include "tst_course_videos.moc"

// The course videos page and the player page themselves, driven with mouse
// events: rows, the banner, the part controls, the episode sheet and the
// full view. The player's web view cannot start here and shows its hint.

#include "platform/display_mode.h"
#include "screens/course/course_videos_screen_state.h"
#include "screens/course/video_player_state.h"
#include "study_world.h"
#include "support/quick_items.h"
#include "utils/qml_components.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <initializer_list>
#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

// Builds one video record in the shape the tests use twice: as an entry of the mocked list answer,
// and, turned into a map by videoList, as an episode handed straight to the player. The url is the
// public address followed by the id, and the picture is left empty.
QJsonObject video(const QString &bvid, const QString &title, qint64 play)
{
    return {{QStringLiteral("url"), QStringLiteral("https://www.bilibili.com/video/") + bvid},
            {QStringLiteral("title"), title},
            {QStringLiteral("play"), play},
            {QStringLiteral("author"), QStringLiteral("名师")},
            {QStringLiteral("pic"), QString()}};
}

// The course's videos as the player takes them, titled "视频" and the id's
// last two characters.
QVariantList videoList(std::initializer_list<const char *> ids)
{
    // The player takes its episodes as a QML property, so each JSON record is converted to a
    // variant map. For example "BV1Bb411b7bb" gives the title "视频bb", which the player test later
    // reads back from the page's title.
    QVariantList videos;
    for (const char *id : ids)
        videos << video(QString::fromLatin1(id), QStringLiteral("视频") + QString::fromLatin1(id).right(2), 1)
                      .toVariantMap();
    return videos;
}

// The player opened on the first of `videos` of course 0 (no parts asked:
// the course's videos are the episodes).
QVariantMap playerArguments(const QVariantList &videos)
{
    // The url repeats that of the first video, so it agrees with the index 0 passed below. The
    // list must not be empty, because at(0) has no fallback.
    return {{QStringLiteral("url"), videos.at(0).toMap().value(QStringLiteral("url"))},
            {QStringLiteral("title"), QStringLiteral("视频播放")},
            {QStringLiteral("videos"), videos},
            {QStringLiteral("index"), 0},
            {QStringLiteral("courseId"), 0}};
}

// Rows of the list made and shown at the moment.
int rowsShown(QQuickItem *root)
{
    // Walks the item tree and adds up the matches below each item. A Qt Quick item reports itself
    // invisible when a parent is hidden, so rows inside a hidden container do not count, and rows
    // the view has not made are not in the tree at all.
    int n = root->isVisible() && root->objectName().startsWith(QStringLiteral("videoRow_")) ? 1 : 0;
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        n += rowsShown(child);
    return n;
}

// One QML page in its own window. The order of the members matters: they are destroyed from last
// to first, so the page goes before the window that shows it and the engine that made it.
struct Page {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QObject> root;

    bool load(const QString &file, const QVariantMap &properties)
    {
        // Lets the page's imports resolve to modules held in the application's resources.
        engine.addImportPath(QStringLiteral("qrc:/"));
        window.resize(1100, 760);
        QQmlComponent component(&engine, QUrl(bm::qmlFileUrl(file)));
        // The properties are set while the object is being created, before the component
        // completes, so the page starts with its arguments in place. On a QML error no object is
        // returned; load() then prints the reasons and gives false, which fails the calling
        // QVERIFY.
        root.reset(component.createWithInitialProperties(properties));
        if (!root) {
            qWarning() << component.errorString();
            return false;
        }
        auto *item = qobject_cast<QQuickItem *>(root.get());
        // This sets the visual parent, which puts the page into the window's scene. Ownership
        // stays with `root`.
        item->setParentItem(window.contentItem());
        item->setSize(QSizeF(1100, 760));
        window.show();
        // The tests click at real positions, so the window has to be exposed first.
        return QTest::qWaitForWindowExposed(&window);
    }
    // Finds an item that is visible now. A null result therefore means either hidden or not made,
    // which is what the negative checks on the spinner, the hint and the sheet rely on.
    QQuickItem *item(const QString &name) { return findItem(window.contentItem(), name, Visibility::VisibleOnly); }
};

} // namespace

// Each test sets up a StudyWorld first, gives it the server answers the page will ask for, and
// loads the page after that. Clicks go to the window; their effect is read from the page's state
// object, from visible items, or from the world's router. Checks that depend on the event loop use
// the QTRY forms.
class TestCourseVideosView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listPageRowsAndBanner()
    {
        StudyWorld world;
        // The 7 in this path is the courseId given to the page below; with another id the page
        // would ask for a path that has no answer here.
        world.api().replyEnvelope(
            "GET", QStringLiteral("/api/courses/7/videos"),
            QJsonObject{{QStringLiteral("bilibili"),
                         QJsonArray{video(QStringLiteral("BV1Aa411a7aa"), QStringLiteral("甲"), 12345),
                                    video(QStringLiteral("BV1Bb411b7bb"), QStringLiteral("乙"), 7)}}});
        Page page;
        QVERIFY(page.load(QStringLiteral("CourseVideosScreen.qml"),
                          {{QStringLiteral("courseId"), 7}, {QStringLiteral("courseName"), QStringLiteral("高数")}}));
        // The page exposes its C++ state as a property of its root item, so the test can follow
        // loading without guessing from the picture.
        auto *state = page.root->property("videosState").value<CourseVideosScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading());
        QTRY_VERIFY(page.item(QStringLiteral("videoRow_1")));
        // The play count is shortened in units of ten thousand with one decimal: 12345 / 10000 =
        // 1.2345, shown as 1.2万.
        QCOMPARE(findItem(page.item(QStringLiteral("videoRow_0")), QStringLiteral("videoPlays"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("1.2万 播放"));
        QVERIFY(!page.item(QStringLiteral("noVideos")));

        QVERIFY(clickItem(page.window, page.item(QStringLiteral("videoRow_1"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/video-player"));
        // The tapped row's index travels in the route's arguments, so the player opens on the
        // second video rather than the first.
        QCOMPARE(world.router.stack().last().page.args.value(QStringLiteral("index")).toInt(), 1);
        // Takes the player route off the stack again. The page under test stays in this window
        // throughout, so its banner can be tapped next.
        world.router.pop();
        QVERIFY(clickItem(page.window, page.item(QStringLiteral("loginBanner"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/video-login"));
    }

    // A long list makes only the rows in and near sight (the view's
    // current row aside); scrolled to its end, the last row is there and
    // opens the player on its own index.
    void longListMakesRowsAsTheyComeIntoSight()
    {
        StudyWorld world;
        // The number is padded to three digits, which keeps all 200 ids distinct and of equal
        // length: i = 7 gives "BV1Aa411a007" with the title "第 8 讲".
        QJsonArray list;
        for (int i = 0; i < 200; ++i)
            list.append(video(QStringLiteral("BV1Aa411a%1").arg(i, 3, 10, QChar(u'0')),
                              QStringLiteral("第 %1 讲").arg(i + 1), i));
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos"),
                                  QJsonObject{{QStringLiteral("bilibili"), list}});
        Page page;
        QVERIFY(page.load(QStringLiteral("CourseVideosScreen.qml"),
                          {{QStringLiteral("courseId"), 7}, {QStringLiteral("courseName"), QStringLiteral("高数")}}));
        auto *state = page.root->property("videosState").value<CourseVideosScreenState *>();
        QTRY_VERIFY(!state->loading());
        QTRY_VERIFY(page.item(QStringLiteral("videoRow_0")));
        QVERIFY(page.item(QStringLiteral("loginBanner")));
        QVERIFY(!page.item(QStringLiteral("noVideos")));
        // This search starts from the window's content item without the visible-only filter of
        // Page::item: before any scrolling the last row should not be found there.
        QVERIFY(!findItem(page.window.contentItem(), QStringLiteral("videoRow_199")));
        // The bound is a loose one: well under the 200 videos, yet with room for rows kept ready
        // near the visible area. The message prints the actual count when the check fails.
        QVERIFY2(rowsShown(page.window.contentItem()) < 40,
                 qPrintable(QString::number(rowsShown(page.window.contentItem()))));

        auto *body = page.item(QStringLiteral("videosBody"));
        QVERIFY(body);
        // The method belongs to the QML view type, so it is invoked by name through the meta
        // object instead of a C++ call.
        QMetaObject::invokeMethod(body, "positionViewAtEnd");
        QTRY_VERIFY(page.item(QStringLiteral("videoRow_199")));
        // Checked again after the jump: going to the end must not leave all the rows passed on the
        // way in the scene.
        QVERIFY(rowsShown(page.window.contentItem()) < 40);
        QTest::qWait(50); // let the view settle at its end before the click
        QVERIFY(clickItem(page.window, page.item(QStringLiteral("videoRow_199"))));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/courses/video-player"));
        // The argument is the video's index in the whole list, 199, and not its place among the
        // few rows that exist.
        QCOMPARE(world.router.stack().last().page.args.value(QStringLiteral("index")).toInt(), 199);
    }

    void emptyListShowsTheHint()
    {
        StudyWorld world;
        // An empty array is a successful answer, so this covers the page with nothing to list and
        // not a failed load.
        world.api().replyEnvelope("GET", QStringLiteral("/api/courses/7/videos"),
                                  QJsonObject{{QStringLiteral("bilibili"), QJsonArray{}}});
        Page page;
        QVERIFY(page.load(QStringLiteral("CourseVideosScreen.qml"),
                          {{QStringLiteral("courseId"), 7}, {QStringLiteral("courseName"), QStringLiteral("高数")}}));
        auto *state = page.root->property("videosState").value<CourseVideosScreenState *>();
        QTRY_VERIFY(!state->loading());
        QTRY_VERIFY(page.item(QStringLiteral("noVideos")));
        // The hint replaces the rows but not the rest of the page: this card is still shown.
        QVERIFY(page.item(QStringLiteral("moocCard")));
        QVERIFY(!findItem(page.window.contentItem(), QStringLiteral("videoRow_0")));
    }

    // The view cannot start: its hint shows alone, with no spinner over it,
    // also after another episode is chosen.
    void theUnavailableHintShowsWithoutASpinner()
    {
        StudyWorld world;
        Page page;
        QVERIFY(page.load(QStringLiteral("BilibiliPlayerScreen.qml"),
                          playerArguments(videoList({"BV1Aa411a7aa", "BV1Bb411b7bb"}))));
        // The player page offers its state in the same way as the list page, under another
        // property name.
        auto *player = page.root->property("playerState").value<VideoPlayerState *>();
        QVERIFY(player);
        QTRY_VERIFY(page.item(QStringLiteral("unavailableHint")));
        // Both videos passed in become episodes, which makes "next" possible from the first one.
        QTRY_COMPARE(player->episodes().size(), 2);
        QVERIFY(!player->loading());
        QVERIFY2(!page.item(QStringLiteral("playerSpinner")), "a spinner is drawn over the hint");
        QVERIFY(clickItem(page.window, page.item(QStringLiteral("nextButton"))));
        // The switch must have happened before the hint and the spinner are looked at again;
        // otherwise the checks would still see the first episode.
        QTRY_COMPARE(player->current(), 1);
        QVERIFY(page.item(QStringLiteral("unavailableHint")));
        QVERIFY2(!page.item(QStringLiteral("playerSpinner")), "a spinner is drawn over the hint");
    }

    void playerControlsSheetAndFullView()
    {
        StudyWorld world;
        RecordingDisplayMode display;
        // The recorder takes the place of the platform's display control, so the full view's
        // requests can be compared instead of acted on. It is installed before the page exists.
        DisplayModeRequests::setInstance(&display);
        const QVariantList videos = videoList({"BV1Aa411a7aa", "BV1Bb411b7bb", "BV1Cc411c7cc"});
        {
            // The page lives in an inner block so that it is destroyed while the recorder is still
            // installed; a request made during teardown then still finds a valid receiver.
            Page page;
            QVERIFY(page.load(QStringLiteral("BilibiliPlayerScreen.qml"), playerArguments(videos)));
            auto *player = page.root->property("playerState").value<VideoPlayerState *>();
            QVERIFY(player);
            QTRY_COMPARE(player->episodes().size(), 3);
            QTRY_VERIFY(page.item(QStringLiteral("unavailableHint")));

            // "上一集" is dimmed on the first episode and ignores taps.
            QVERIFY(clickItem(page.window, page.item(QStringLiteral("previousButton"))));
            // Compared at once, because no change is expected that could be waited for.
            QCOMPARE(player->current(), 0);
            QVERIFY(clickItem(page.window, page.item(QStringLiteral("nextButton"))));
            QTRY_COMPARE(player->current(), 1);
            QCOMPARE(page.item(QStringLiteral("playerTitle"))->property("text").toString(), QStringLiteral("视频bb"));

            QVERIFY(clickItem(page.window, page.item(QStringLiteral("episodesButton"))));
            QTRY_VERIFY(page.item(QStringLiteral("episodeSheet")));
            // The number in the sheet's title is the count of all episodes, not the current one.
            QCOMPARE(page.item(QStringLiteral("sheetTitle"))->property("text").toString(),
                     QStringLiteral("选集（共 3 集）"));
            QVERIFY(clickItem(page.window, page.item(QStringLiteral("episodeRow_2"))));
            // Choosing a row does two things: it switches to that index and closes the sheet.
            QTRY_COMPARE(player->current(), 2);
            QTRY_VERIFY(!page.item(QStringLiteral("episodeSheet")));
            // Index 2 is the last of three episodes, so there is nothing to go on to.
            QVERIFY(!player->canNext());

            QVERIFY(clickItem(page.window, page.item(QStringLiteral("fullViewButton"))));
            QTRY_VERIFY(player->fullView());
            // The part controls are hidden in the full view, which leaves the exit button as the
            // way back used here.
            QVERIFY(!page.item(QStringLiteral("nextButton")));
            QVERIFY(clickItem(page.window, page.item(QStringLiteral("exitFullView"))));
            QTRY_VERIFY(!player->fullView());
        }
        // Removed before `display` goes out of scope at the end of this function, so no pointer to
        // it stays behind.
        DisplayModeRequests::setInstance(nullptr);
        // Entering the full view asks for the two landscape directions and then immersive mode;
        // leaving it asks for portrait and then edge-to-edge. The first four requests are
        // compared, so any later ones, such as those from the page's teardown, do not matter.
        QCOMPARE(display.requests.mid(0, 4),
                 (QStringList{"landscapeLeft,landscapeRight", "immersiveSticky", "portraitUp", "edgeToEdge"}));
    }
};

// Supplies main() with an application object, which the window needs. The moc file is included
// below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestCourseVideosView)
#include "tst_course_videos_view.moc"

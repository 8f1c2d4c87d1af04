// The compose page against a fake server, driven through its real items:
// publishing held back while a picture uploads, then the post with that
// picture and the route's result; the failures and their toasts; the
// video with and without its cover; edits by numeric and text ids; the
// mention sheet.

#include "community_screen.h"
#include "platform/file_dialogs.h"
#include "platform/video_thumbnailer.h"
#include "screens/community/post_compose_state.h"
#include "support/picture_bytes.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kPosts = QStringLiteral("/api/community/posts");
// Uploads are posted to this exact path. Stored pictures are fetched below it, with a slash after
// it, and are answered by servePictures().
const QString kImage = QStringLiteral("/api/files/image");
const QString kVideo = QStringLiteral("/api/files/video");
const QString kFollowing = QStringLiteral("/api/community/following");

// Without a post property the page composes a new post; editPage() sets one to get the editing
// form.
const char *kNewPage = "PostComposeScreen { anchors.fill: parent }";

QByteArray pngBytes()
{
    // Used as the picked file, as the video's frame and as the server's picture, so it has to be a
    // real image that can be decoded.
    return bm::test::pictureBytes(QSize(40, 30), Qt::darkCyan);
}

// Returns the full path to hand to the scripted file dialog. The file is closed when the function
// returns, so its bytes are on disk before the page reads them.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // Stops the whole run, since a missing file would otherwise show up later as a failed upload,
    // which some tests expect.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
    return path;
}

QJsonObject post(qint64 id, const QString &content)
{
    // A post in the server's form, where pictures and videos are text and not arrays; several
    // picture addresses are joined by commas.
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("content"), content},
                       {QStringLiteral("tag"), QStringLiteral("其他")},
                       {QStringLiteral("imageUrls"), QStringLiteral("")},
                       {QStringLiteral("videoUrls"), QStringLiteral("")}};
}

// The keys of a JSON body in the order they were written.
QStringList keyOrder(const QByteArray &body)
{
    // QJsonObject keeps its keys sorted, so the written order is lost by parsing. The parse gives
    // only the names, and their places are then looked up in the raw bytes.
    QStringList keys;
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    for (const QString &key : object.keys())
        keys << key;
    std::sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        // In {"content":"","tag":"x"} the text "content": starts at byte 1 and "tag": at 14, so
        // content comes first. This needs compact JSON with no blank before the colon, and no
        // value that contains such a text itself.
        return body.indexOf(("\"" + a + "\":").toUtf8()) < body.indexOf(("\"" + b + "\":").toUtf8());
    });
    return keys;
}

// Every uploaded picture is served back as a small PNG.
void servePictures(FakeServer &api)
{
    // The slash at the end keeps these answers apart from the upload path, and they are for GET
    // only.
    api.onPrefix("GET", QStringLiteral("/api/files/image/"),
                 [](const FakeRequest &, FakeResponder r) { r.send(200, pngBytes(), "image/png"); });
}

// True once `item` lies inside the window and stopped moving.
bool settledInside(CommunityWindow &w, const QString &name)
{
    // Needed before clicking in a sheet that slides in: a click aimed at a moving item would land
    // where it was. False if the item has not come to rest within five seconds.
    return QTest::qWaitFor(
        [&] {
            QQuickItem *item = w.named(name);
            if (!item)
                return false;
            // The position is taken twice with settle() between, and only an unchanged one counts
            // as at rest.
            const QPointF before = item->mapToScene(QPointF(0, 0));
            w.settle();
            const QPointF after = item->mapToScene(QPointF(0, 0));
            // A sheet waiting below the window is at rest as well, so the item must also lie fully
            // inside. In a window 700 high, a button of height 44 at y 680 ends at 724 and is not
            // accepted yet.
            return before == after && after.y() >= 0 && after.y() + item->height() <= w.window.height();
        },
        5000);
}

// Picked files, covers and dialogs for one test.
struct Pickers {
    // Puts the fakes in place of the process-wide file dialogs and thumbnailer. The tests create
    // this before the window, so the page is gone before the fakes are.
    Pickers()
    {
        FileDialogs::setInstance(&dialogs);
        VideoThumbnailer::setInstance(&thumbnailer);
    }
    ~Pickers()
    {
        // The instances are process-wide and hold pointers to the members below, so they are reset
        // before those members are destroyed. Open dialogs are dismissed too, because the dialog
        // stack outlives the test.
        FileDialogs::setInstance(nullptr);
        VideoThumbnailer::setInstance(nullptr);
        DialogStack::instance()->dismissAll();
    }
    // Holds the paths to be picked; a test that picks three times queues three.
    ScriptedFileDialogs dialogs;
    // While its frame is left empty, no cover can be made from a picked video.
    FakeVideoThumbnailer thumbnailer;
    QTemporaryDir dir;
};

QString editPage(const QString &id)
{
    // The id is pasted into the QML as it stands: 5 becomes a number and "5" with its quotes a
    // text. The list holds an empty address between two good ones, which the page has to skip.
    return QStringLiteral("PostComposeScreen { anchors.fill: parent; post: ({ id: %1, content: \"旧的正文\", "
                          "tag: \"考研\", imageUrls: [\"/api/files/image/a.jpg\", \"\", \"/api/files/image/b.jpg\"], "
                          "videoUrl: \"/api/files/video/v.mp4\", videoCoverUrl: \"\" }) }")
        .arg(id);
}

} // namespace

// Most of these tests follow one order: world, answers, pickers, the route, then the window. Where
// a test looks at the route's result it pushes the page first and waits for that push at the end.
class TestPostComposeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opened as the first page, the back arrow has nothing to pop: it goes
    // home.
    void aFirstPageGoesHome()
    {
        CommunityWorld world(QStringLiteral("/community/compose"));
        QVERIFY(!world.router.canPop());
        CommunityWindow w(QString::fromUtf8(kNewPage));
        QVERIFY(w.click(QStringLiteral("composeBack")));
        QTRY_COMPARE(world.router.location(), QStringLiteral("/home"));
    }

    // While a picture uploads "发布" cannot be pressed; once it is up the
    // post goes out with it and the page pops with the created post.
    void publishWaitsForTheImageUploadThenPostsAndPops()
    {
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        pick.dialogs.answers << writeFile(pick.dir, QStringLiteral("photo.png"), pngBytes());
        // The upload stays open until the test answers it, which gives time to press "发布" in
        // between.
        world.api().stall("POST", kImage);
        // The server's answer to the new post; its id 31 is looked for again in the route's
        // result.
        QJsonObject created = post(31, QString());
        created.insert(QStringLiteral("imageUrls"), QStringLiteral("/api/files/image/p1.jpg"));
        world.api().replyEnvelope("POST", kPosts, created);
        // Completes only when the page is popped, and then carries the page's result; it is waited
        // for at the end.
        auto pushed = world.router.push(QStringLiteral("/community/compose"));

        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        QVERIFY(state);
        QVERIFY(w.withText(QStringLiteral("发布动态")));
        QVERIFY(w.withText(QStringLiteral("@ 提及成员")));
        QVERIFY(w.click(QStringLiteral("composeAddImage")));
        QTRY_VERIFY(state->uploadingImage());
        QVERIFY(!state->canPublish());
        // The upload must have reached the server before held() is used below.
        QTRY_COMPARE(world.api().countTo(kImage), 1);
        QVERIFY(w.click(QStringLiteral("composePublish")));
        // Leaves time for a post sent by mistake to arrive, so that the zero below means
        // something.
        w.settle();
        QCOMPARE(world.api().countTo(kPosts), 0);

        world.api().held().first().sendEnvelope(
            QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/image/p1.jpg")}});
        QTRY_VERIFY(state->canPublish());
        QCOMPARE(state->images(), QStringList{QStringLiteral("/api/files/image/p1.jpg")});
        QCOMPARE(world.haptics.events.count(QStringLiteral("light")), 1);
        QVERIFY(w.click(QStringLiteral("composePublish")));
        QTRY_COMPARE(world.api().countTo(kPosts), 1);
        const FakeRequest sent = world.api().requestsTo(kPosts).first();
        // A new post without a video or mentions leaves those keys out altogether, whereas an edit
        // sends its video keys even when they are empty.
        QCOMPARE(keyOrder(sent.body),
                 (QStringList{QStringLiteral("content"), QStringLiteral("tag"), QStringLiteral("imageUrls")}));
        // A picture alone is enough for a post; the text goes out empty and the tag is the preset
        // "其他".
        QCOMPARE(sent.json()[QStringLiteral("content")].toString(), QString());
        QCOMPARE(sent.json()[QStringLiteral("tag")].toString(), QStringLiteral("其他"));
        QCOMPARE(sent.json()[QStringLiteral("imageUrls")].toString(), QStringLiteral("/api/files/image/p1.jpg"));

        // Waiting for the push also checks that the page really popped, since the result comes
        // only then.
        const QVariantMap result = bm::test::waitFor(std::move(pushed)).toMap();
        QCOMPARE(result.value(QStringLiteral("action")).toString(), QStringLiteral("created"));
        QCOMPARE(result.value(QStringLiteral("post")).toMap().value(QStringLiteral("id")).toInt(), 31);
        QVERIFY(w.picturesSettled());
    }

    void nothingToPostIsRefusedWithAHaptic()
    {
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        // Filler bytes will do for a video here: the thumbnailer is a fake without a frame, and
        // the server does not look at the content.
        pick.dialogs.answers << writeFile(pick.dir, QStringLiteral("clip.mp4"), QByteArray(2048, 'v'));
        world.api().replyEnvelope("POST", kVideo, QJsonObject{{QStringLiteral("url"), QStringLiteral("/v/1.mp4")}});
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        // A video alone does not make a post, nor does a text of blanks.
        QVERIFY(w.click(QStringLiteral("composeVideo")));
        QTRY_VERIFY(state->hasVideo());
        // Blanks and line breaks trim to nothing, so the text counts as empty.
        state->setText(QStringLiteral("   \n "));
        QVERIFY(w.click(QStringLiteral("composePublish")));
        w.settle();
        QCOMPARE(world.api().countTo(kPosts), 0);
        // The refusal is felt as one heavy haptic, and no request is sent.
        QCOMPARE(world.haptics.events.count(QStringLiteral("heavy")), 1);
        QVERIFY(!state->publishing());
    }

    void aFailedPublishKeepsTheInputAndToasts_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("toast");
        // Only a refusal in the server's envelope has a text of its own to show.
        QTest::newRow("refused") << "refused"
                                 << "内容包含敏感词";
        // The code reports success, but without the created post there is nothing to give back to
        // the route, so it counts as a failure.
        QTest::newRow("accepted without data") << "empty"
                                               << "发布失败，请重试";
        // A plain HTTP error has no envelope, so its body "oops" must not appear in the toast.
        QTest::newRow("server error") << "500"
                                      << "发布失败，请重试";
        QTest::newRow("no answer") << "drop"
                                   << "网络连接失败，请检查网络设置";
    }
    void aFailedPublishKeepsTheInputAndToasts()
    {
        QFETCH(QString, how);
        QFETCH(QString, toast);
        CommunityWorld world;
        servePictures(world.api());
        if (how == QLatin1String("drop")) {
            world.api().dropOn("POST", kPosts);
        } else {
            world.api().on("POST", kPosts, [how](const FakeRequest &, FakeResponder r) {
                if (how == QLatin1String("refused"))
                    r.sendEnvelope(QJsonValue(), 400, QStringLiteral("内容包含敏感词"));
                else if (how == QLatin1String("empty"))
                    r.sendEnvelope(QJsonValue());
                else
                    r.send(500, "oops", "text/plain");
            });
        }
        // The page is pushed so that the location can show afterwards that it was not popped.
        auto pushed = world.router.push(QStringLiteral("/community/compose"));
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        state->setText(QStringLiteral("今天复习了线代"));
        QVERIFY(w.click(QStringLiteral("composePublish")));
        QTRY_VERIFY(w.withText(toast));
        // The toast and the flag need not change in the same moment, so each is waited for.
        QTRY_VERIFY(!state->publishing());
        QCOMPARE(world.haptics.events.count(QStringLiteral("heavy")), 1);
        QCOMPARE(state->text(), QStringLiteral("今天复习了线代"));
        QCOMPARE(world.router.location(), QStringLiteral("/community/compose"));
        // The page stays open after the failure, so the test pops it by hand to complete the push;
        // otherwise the wait below would not end.
        world.router.pop();
        (void)bm::test::waitFor(std::move(pushed));
    }

    // The cover is made from the picked video; whatever befalls its
    // upload, the video stays.
    void theVideoKeepsOrLacksItsCover_data()
    {
        QTest::addColumn<bool>("frame");
        QTest::addColumn<QString>("coverAnswer");
        QTest::addColumn<QString>("cover");
        // Without a frame there is nothing to upload as a cover, and the image path must not be
        // called at all.
        QTest::newRow("no frame") << false << ""
                                  << "";
        QTest::newRow("cover up") << true << "ok"
                                  << "/api/files/image/cover.jpg";
        // However the cover fails, the outcome is the same: the video with an empty cover address.
        QTest::newRow("cover refused") << true << "refused"
                                       << "";
        QTest::newRow("cover upload fails") << true << "500"
                                            << "";
        QTest::newRow("cover upload dropped") << true << "drop"
                                              << "";
    }
    void theVideoKeepsOrLacksItsCover()
    {
        QFETCH(bool, frame);
        QFETCH(QString, coverAnswer);
        QFETCH(QString, cover);
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        const QByteArray clip(64 * 1024, 'c');
        const QString path = writeFile(pick.dir, QStringLiteral("lecture.mp4"), clip);
        pick.dialogs.answers << path;
        // Left unset, the thumbnailer has no frame to give.
        if (frame)
            pick.thumbnailer.frame = pngBytes();
        world.api().replyEnvelope("POST", kVideo,
                                  QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/video/l.mp4")}});
        if (coverAnswer == QLatin1String("drop")) {
            world.api().dropOn("POST", kImage);
        } else {
            // In this test the image path is used for the cover only, as no picture is picked.
            world.api().on("POST", kImage, [coverAnswer](const FakeRequest &, FakeResponder r) {
                if (coverAnswer == QLatin1String("ok"))
                    r.sendEnvelope(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/image/cover.jpg")}});
                else if (coverAnswer == QLatin1String("refused"))
                    r.sendEnvelope(QJsonValue(), 400, QStringLiteral("不支持的图片格式"));
                else
                    r.send(500, "{}");
            });
        }
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        QVERIFY(w.click(QStringLiteral("composeVideo")));
        QTRY_VERIFY(state->hasVideo());
        // The flag and the cover address are read without further waiting, so the cover must be
        // dealt with, well or badly, by the time the video appears.
        QVERIFY(!state->uploadingVideo());
        QCOMPARE(state->videoUrl(), QStringLiteral("/api/files/video/l.mp4"));
        QCOMPARE(state->coverUrl(), cover);
        // A lost cover is not reported as a failure: no heavy haptic, and the single light one for
        // the video.
        QCOMPARE(world.haptics.events.count(QStringLiteral("heavy")), 0);
        QCOMPARE(world.haptics.events.count(QStringLiteral("light")), 1);
        // The file went up whole under its own name.
        const auto part = world.api().requestsTo(kVideo).first().formPart(QStringLiteral("file"));
        QVERIFY(part);
        QCOMPARE(part->fileName, QStringLiteral("lecture.mp4"));
        QVERIFY(part->data == clip);
        if (frame) {
            QCOMPARE(pick.thumbnailer.requests.size(), 1);
            // The frame is taken from the picked file on disk, not from the uploaded address.
            QCOMPARE(pick.thumbnailer.requests.first().videoPath, path);
            const auto coverPart = world.api().requestsTo(kImage).first().formPart(QStringLiteral("file"));
            // The cover is uploaded as a picture with a file name of its own, beginning with
            // "cover_".
            QVERIFY(coverPart && coverPart->fileName.startsWith(QStringLiteral("cover_")));
        } else {
            QCOMPARE(world.api().countTo(kImage), 0);
        }
        // The cross takes the video and its cover away, locally.
        QVERIFY(w.picturesSettled());
        QVERIFY(w.click(QStringLiteral("composeVideoRemove")));
        QTRY_VERIFY(!state->hasVideo());
        // Removing the video clears its cover too, so a later post cannot carry a cover without a
        // video.
        QCOMPARE(state->coverUrl(), QString());
        QVERIFY(w.picturesSettled());
    }

    void aFailedUploadToastsAndAddsNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("toast");
        // A refused upload shows the server's text; server errors and unreadable files share the
        // page's general one.
        QTest::newRow("image refused") << "image"
                                       << "refused"
                                       << "图片不能超过 10MB";
        QTest::newRow("image server error") << "image"
                                            << "500"
                                            << "上传失败，请重试";
        // The picked path names a file that was never written, so reading it fails.
        QTest::newRow("image unreadable") << "image"
                                          << "unreadable"
                                          << "上传失败，请重试";
        QTest::newRow("video refused") << "video"
                                       << "refused"
                                       << "不支持的视频格式";
        QTest::newRow("video no answer") << "video"
                                         << "drop"
                                         << "网络连接失败，请检查网络设置";
        QTest::newRow("video unreadable") << "video"
                                          << "unreadable"
                                          << "上传失败，请重试";
    }
    void aFailedUploadToastsAndAddsNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, how);
        QFETCH(QString, toast);
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        const bool image = kind == QLatin1String("image");
        if (how == QLatin1String("unreadable"))
            pick.dialogs.answers << pick.dir.filePath(QStringLiteral("gone.bin"));
        else if (image)
            pick.dialogs.answers << writeFile(pick.dir, QStringLiteral("p.png"), pngBytes());
        else
            pick.dialogs.answers << writeFile(pick.dir, QStringLiteral("v.mp4"), QByteArray(100, 'v'));
        // Pictures and videos go to different paths, and only the one under test is made to fail.
        const QString path = image ? kImage : kVideo;
        if (how == QLatin1String("drop")) {
            world.api().dropOn("POST", path);
        } else {
            world.api().on("POST", path, [how, toast](const FakeRequest &, FakeResponder r) {
                if (how == QLatin1String("refused"))
                    r.sendEnvelope(QJsonValue(), 400, toast);
                else
                    r.send(500, "{}");
            });
        }
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        // Each kind has its own button, but both take the path queued in the fake dialogs.
        QVERIFY(w.click(image ? QStringLiteral("composeAddImage") : QStringLiteral("composeVideo")));
        QTRY_VERIFY(w.withText(toast));
        QCOMPARE(world.haptics.events.count(QStringLiteral("heavy")), 1);
        QVERIFY(!state->uploadingImage() && !state->uploadingVideo());
        QVERIFY(state->images().isEmpty());
        QVERIFY(!state->hasVideo());
        // Publishing is possible again although the post is still empty: canPublish() is held back
        // by an upload, while an empty post is refused only when the button is pressed.
        QVERIFY(state->canPublish());
    }

    void theAddTileLeavesAtThreeImages()
    {
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        for (int i = 0; i < 3; ++i)
            pick.dialogs.answers << writeFile(pick.dir, QStringLiteral("p%1.png").arg(i), pngBytes());
        // Numbers the uploads in the order they arrive, so the addresses are 1.jpg, 2.jpg and
        // 3.jpg.
        int n = 0;
        world.api().on("POST", kImage, [&n](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonObject{{QStringLiteral("url"), QStringLiteral("/api/files/image/%1.jpg").arg(++n)}});
        });
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(w.click(QStringLiteral("composeAddImage")));
            // Each upload is waited for before the next press, because the tile is not free while
            // one is running and the order of the addresses has to be fixed.
            QTRY_COMPARE(state->images().size(), i);
        }
        w.settle();
        // Three pictures are the limit, and the tile is taken away instead of refusing a fourth.
        QVERIFY(w.named(QStringLiteral("composeAddImage")) == nullptr);
        // A tap on a picture removes it, and the add tile comes back.
        QVERIFY(w.picturesSettled());
        // Items are counted from 0, so composeImage_1 is the second picture: 2.jpg goes, and 1.jpg
        // and 3.jpg stay in order.
        QVERIFY(w.click(QStringLiteral("composeImage_1")));
        QTRY_COMPARE(state->images(),
                     (QStringList{QStringLiteral("/api/files/image/1.jpg"), QStringLiteral("/api/files/image/3.jpg")}));
        QTRY_VERIFY(w.named(QStringLiteral("composeAddImage")));
        QCOMPARE(world.haptics.events.count(QStringLiteral("selection")), 1);
        QVERIFY(w.picturesSettled());
    }

    void anEditSavesEveryFieldAndPopsTheUpdate_data()
    {
        QTest::addColumn<QString>("id");
        // Both forms of the id must lead to the same path, /api/community/posts/5.
        QTest::newRow("numeric id") << "5";
        QTest::newRow("id as text") << "\"5\"";
    }
    void anEditSavesEveryFieldAndPopsTheUpdate()
    {
        QFETCH(QString, id);
        CommunityWorld world;
        servePictures(world.api());
        const QString path = kPosts + QStringLiteral("/5");
        // The server leaves out the text and the tag; they are taken from
        // what was sent.
        world.api().replyEnvelope(
            "PUT", path,
            QJsonObject{{QStringLiteral("id"), 5},
                        {QStringLiteral("imageUrls"), QStringLiteral(" /api/files/image/a.jpg ,,")},
                        {QStringLiteral("videoUrls"), QStringLiteral("")}});
        auto pushed = world.router.push(QStringLiteral("/community/compose"));
        CommunityWindow w(editPage(id));
        auto *state = w.state<PostComposeState>();
        QVERIFY(w.withText(QStringLiteral("编辑帖子")));
        // Mentions belong to new posts only, so the button is missing when editing.
        QVERIFY(w.named(QStringLiteral("composeMention")) == nullptr);
        QCOMPARE(state->text(), QStringLiteral("旧的正文"));
        // The empty address between the two in editPage() has been dropped.
        QCOMPARE(state->images(),
                 (QStringList{QStringLiteral("/api/files/image/a.jpg"), QStringLiteral("/api/files/image/b.jpg")}));
        QVERIFY(state->hasVideo());
        QCOMPARE(state->coverUrl(), QString());

        QVERIFY(w.picturesSettled());
        // Takes away b.jpg, the second of the two, so a.jpg is the only picture saved.
        QVERIFY(w.click(QStringLiteral("composeImage_1")));
        QTRY_COMPARE(state->images().size(), 1);
        QVERIFY(w.click(QStringLiteral("composeVideoRemove")));
        QTRY_VERIFY(!state->hasVideo());
        // Set with blanks around it to check that the edit is trimmed like a new post.
        state->setText(QStringLiteral("  新的正文 "));
        QVERIFY(w.click(QStringLiteral("composePublish")));
        QTRY_COMPARE(world.api().countTo(path), 1);
        const FakeRequest sent = world.api().requestsTo(path).first();
        // An edit sends all five keys. The removed video goes out as empty texts, so the server is
        // told of its removal instead of finding the keys missing.
        QCOMPARE(keyOrder(sent.body),
                 (QStringList{QStringLiteral("content"), QStringLiteral("tag"), QStringLiteral("imageUrls"),
                              QStringLiteral("videoUrls"), QStringLiteral("videoCoverUrl")}));
        const QJsonValue body = sent.json();
        QCOMPARE(body[QStringLiteral("content")].toString(), QStringLiteral("新的正文"));
        QCOMPARE(body[QStringLiteral("tag")].toString(), QStringLiteral("考研"));
        QCOMPARE(body[QStringLiteral("imageUrls")].toString(), QStringLiteral("/api/files/image/a.jpg"));
        QCOMPARE(body[QStringLiteral("videoUrls")].toString(), QString());
        QCOMPARE(body[QStringLiteral("videoCoverUrl")].toString(), QString());

        const QVariantMap result = bm::test::waitFor(std::move(pushed)).toMap();
        QCOMPARE(result.value(QStringLiteral("action")).toString(), QStringLiteral("updated"));
        // The answer has no content, so this has to be the trimmed text that was sent.
        QCOMPARE(result.value(QStringLiteral("content")).toString(), QStringLiteral("新的正文"));
        QCOMPARE(result.value(QStringLiteral("tag")).toString(), QStringLiteral("考研"));
        // The answer's picture text is one address with blanks around it and two commas after it;
        // just one clean address may come out.
        QCOMPARE(result.value(QStringLiteral("imageUrls")).toStringList(),
                 QStringList{QStringLiteral("/api/files/image/a.jpg")});
        // The removed video must be reported as null and not as an empty text, which isNull() on
        // the variant would tell apart.
        QVERIFY(result.value(QStringLiteral("videoUrl")).isNull());
        QVERIFY(result.value(QStringLiteral("videoCoverUrl")).isNull());
        QVERIFY(w.picturesSettled());
    }

    void anEditWithoutANumericIdFails()
    {
        CommunityWorld world;
        servePictures(world.api());
        // The quotes make the id the text "abc", from which no number and so no path can be
        // formed.
        CommunityWindow w(editPage(QStringLiteral("\"abc\"")));
        auto *state = w.state<PostComposeState>();
        QVERIFY(w.click(QStringLiteral("composePublish")));
        QTRY_VERIFY(w.withText(QStringLiteral("发布失败，请重试")));
        QCOMPARE(world.haptics.events.count(QStringLiteral("heavy")), 1);
        QVERIFY(!state->publishing());
        // Only the loading of pictures may reach the server; a PUT or POST here would mean that
        // something was sent without a usable id.
        for (const FakeRequest &request : world.api().requests())
            QVERIFY(request.method == "GET");
        QVERIFY(w.picturesSettled());
    }

    // The following list gives the candidates; ticks made in the sheet
    // count however it closes, and a mention already typed is not repeated.
    void mentionsAreTickedAppendedAndSent_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::newRow("确定") << true;
        QTest::newRow("tap outside") << false;
    }
    void mentionsAreTickedAppendedAndSent()
    {
        QFETCH(bool, byButton);
        CommunityWorld world;
        servePictures(world.api());
        world.api().replyEnvelope(
            "GET", kFollowing,
            QJsonArray{
                QJsonObject{{QStringLiteral("userId"), 12}, {QStringLiteral("nickname"), QStringLiteral("小林")}},
                QJsonObject{{QStringLiteral("userId"), 7.9}, {QStringLiteral("nickname"), QStringLiteral("阿青")}},
                QJsonObject{{QStringLiteral("nickname"), QStringLiteral("无编号")}},
                QJsonObject{{QStringLiteral("userId"), 30}},
                QJsonObject{{QStringLiteral("userId"), 12}, {QStringLiteral("nickname"), QStringLiteral("林同学")}}});
        world.api().replyEnvelope("POST", kPosts, post(40, QStringLiteral("x")));
        auto pushed = world.router.push(QStringLiteral("/community/compose"));
        CommunityWindow w(QString::fromUtf8(kNewPage));
        auto *state = w.state<PostComposeState>();
        // "@阿青" is already in the text, so ticking that user later must add the id but not the
        // name again.
        state->setText(QStringLiteral("一起刷题 @阿青"));
        QVERIFY(w.click(QStringLiteral("composeMention")));
        // The list gives this user's id as 7.9, which is truncated to 7 and not rounded to 8.
        QTRY_VERIFY(w.named(QStringLiteral("mentionRow_7")));
        // The sheet slides in, so its rows can be clicked only once it is at rest inside the
        // window.
        QVERIFY(settledInside(w, QStringLiteral("mentionDone")));
        QCOMPARE(world.api().last().query.toString(), QString());
        // User 30 has no nickname and therefore no row, as there would be nothing to write after
        // the @.
        QVERIFY(w.named(QStringLiteral("mentionRow_30")) == nullptr);
        // Id 12 appears twice in the list, and the nickname of the later entry is the one shown
        // and written.
        QVERIFY(w.withText(QStringLiteral("林同学")));
        QVERIFY(w.click(QStringLiteral("mentionRow_12")));
        QVERIFY(w.click(QStringLiteral("mentionRow_7")));
        // Closing by the button and closing by a tap outside have to give the same result, so the
        // checks below are shared.
        if (byButton)
            QVERIFY(w.click(QStringLiteral("mentionDone")));
        else
            SheetHost::instance()->top()->userDismiss();
        QTRY_COMPARE(state->mentionedIds(), (QList<qint64>{12, 7}));
        // Only "@林同学" is appended, with a blank before it to part it from the text and one after
        // it to type on; "@阿青" still stands there once.
        QCOMPARE(state->text(), QStringLiteral("一起刷题 @阿青 @林同学 "));
        QTRY_VERIFY(w.withText(QStringLiteral("已选 2 人")));

        QVERIFY(w.click(QStringLiteral("composePublish")));
        QTRY_COMPARE(world.api().countTo(kPosts), 1);
        // The ids are sent as one text joined by commas, not as a JSON array.
        QCOMPARE(world.api().requestsTo(kPosts).first().json()[QStringLiteral("mentionUserIds")].toString(),
                 QStringLiteral("12,7"));
        (void)bm::test::waitFor(std::move(pushed));
    }

    void nobodyToMentionShowsTheNotice_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("empty list") << "empty";
        QTest::newRow("refused") << "refused";
        QTest::newRow("no answer") << "drop";
    }
    void nobodyToMentionShowsTheNotice()
    {
        QFETCH(QString, how);
        CommunityWorld world;
        servePictures(world.api());
        Pickers pick;
        // An empty list, a refusal and a lost connection must all end in the same notice, so the
        // test needs no column for the expected text.
        if (how == QLatin1String("empty"))
            world.api().replyEnvelope("GET", kFollowing, QJsonArray{});
        else if (how == QLatin1String("refused"))
            world.api().replyEnvelope("GET", kFollowing, QJsonValue(), 500, QStringLiteral("服务繁忙"));
        else
            world.api().dropOn("GET", kFollowing);
        CommunityWindow w(QString::fromUtf8(kNewPage));
        QVERIFY(w.click(QStringLiteral("composeMention")));
        // The helper gives the dialog's title and message in one text with a bar between them.
        QTRY_COMPARE(ScreenWorld::openDialogText(), QStringLiteral("暂无可提及的成员|关注一些同学后就可以 @ 他们了"));
        QVERIFY(ScreenWorld::answerDialog(true));
        // The notice takes the sheet's place, so no empty sheet may be left once it is answered.
        QVERIFY(SheetHost::instance()->top() == nullptr);
    }
};

QTEST_MAIN(TestPostComposeScreen)
#include "tst_post_compose_screen.moc"

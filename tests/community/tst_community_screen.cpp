// The community feed against a fake server: paging ends on an empty page,
// the search waits for typing to stop, late answers of another list are
// dropped, likes and bookmarks roll back their own tap, delete keeps a
// refused post, what a detail reports is applied to its card, and the
// spinner under the list turns only while it is in view.

#include "community_screen.h"
#include "platform/video_backend.h"
#include "screens/community/community_screen_state.h"
#include "support/wait_for.h"
#include "utils/preference_store.h"
#include "widgets/decorative_motion.h"
#include "widgets/ios_helpers.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QUrlQuery>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

const QString kPosts = QStringLiteral("/api/community/posts");
const QString kSearch = QStringLiteral("/api/community/search");
const QString kMine = QStringLiteral("/api/community/posts/mine");

QJsonObject post(int id, qint64 author = 20001)
{
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("userId"), author},
                       {QStringLiteral("nickname"), QStringLiteral("<b>作者%1</b>").arg(id)},
                       {QStringLiteral("content"), QStringLiteral("第 %1 条\n正文").arg(id)},
                       {QStringLiteral("likesCount"), 5},
                       {QStringLiteral("commentsCount"), 2},
                       {QStringLiteral("isLiked"), false},
                       {QStringLiteral("isBookmarked"), false}};
}

QJsonObject page(int count, int firstId = 1, qint64 author = 20001)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(post(firstId + i, author));
    return QJsonObject{{QStringLiteral("items"), items}};
}

QString pageOf(const FakeRequest &request)
{
    return request.query.queryItemValue(QStringLiteral("page"));
}

QQuickItem *inside(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = inside(child, name))
            return found;
    }
    return nullptr;
}

const char *kScreen = "CommunityScreen { anchors.fill: parent }";

} // namespace

class TestCommunityScreen : public QObject
{
    Q_OBJECT

    static CommunityScreenState *loaded(CommunityWindow &w)
    {
        auto *state = w.state<CommunityScreenState>();
        if (state)
            (void)QTest::qWaitFor([state] { return !state->isLoading(); }, 5000);
        return state;
    }

private Q_SLOTS:
    void pagingEndsOnAnEmptyPage()
    {
        CommunityWorld world;
        world.api().on("GET", kPosts, [](const FakeRequest &rq, FakeResponder r) {
            r.sendEnvelope(pageOf(rq) == u"1" ? page(20) : page(0));
        });
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QVERIFY(state);
        QAbstractItemModelTester tester(state->posts(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(state->posts()->rowCount(), 20);
        QVERIFY(state->hasMore());
        QVERIFY(state->showFooter());
        state->loadMore();
        QTRY_VERIFY(!state->loadingMore());
        QVERIFY(!state->hasMore());
        QCOMPARE(state->posts()->rowCount(), 20);
        state->loadMore();
        w.settle();
        QCOMPARE(world.api().countTo(kPosts), 2);
        QCOMPARE(pageOf(world.api().requestsTo(kPosts).at(1)), QStringLiteral("2"));
        QVERIFY(!state->showFooter());
        // Names are drawn as plain text.
        QVERIFY(w.withText(QStringLiteral("<b>作者1</b>")));
    }

    // The spinner under the last post turns only while the foot of the
    // list is in view: a feed read at its top draws nothing at rest. The
    // list is scrolled with the mouse.
    void theFooterSpinnerTurnsOnlyInView()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(20));
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QVERIFY(state && state->showFooter());
        world.api().stall("GET", kPosts);
        QQuickItem *list = w.named(QStringLiteral("feedList"));
        QVERIFY(list);
        w.settle();
        QQuickItem *spinner = inside(list, QStringLiteral("feedFooterSpinner"));
        QVERIFY(spinner);
        auto *turn = spinner->findChild<DecorativeMotion *>(QStringLiteral("spinnerTurn"));
        QVERIFY(turn);
        QVERIFY(!turn->isActive());

        // Drags the list by `dy` pixels (up is negative).
        const auto drag = [&](int dy) {
            const QPoint from = list->mapToScene(QPointF(list->width() / 2, list->height() / 2)).toPoint();
            QTest::mousePress(&w.window, Qt::LeftButton, {}, from);
            for (int i = 1; i <= 20; ++i)
                QTest::mouseMove(&w.window, from + QPoint(0, dy * i / 20), 10);
            QTest::mouseRelease(&w.window, Qt::LeftButton, {}, from + QPoint(0, dy), 10);
        };
        for (int i = 0; i < 40 && !turn->isActive(); ++i) {
            drag(-300);
            QTest::qWait(50);
        }
        QTRY_VERIFY(turn->isActive());
        QTRY_COMPARE(world.api().held().size(), 1);
        QVERIFY(state->loadingMore());

        drag(300);
        QTRY_VERIFY(!turn->isActive());
        world.api().held().first().sendEnvelope(page(0));
        QTRY_VERIFY(!state->loadingMore());
        QVERIFY(!state->showFooter());
    }

    void aShortPageEndsPagingAtOnce()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(19));
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QCOMPARE(state->posts()->rowCount(), 19);
        QVERIFY(!state->hasMore());
        state->loadMore();
        w.settle();
        QCOMPARE(world.api().countTo(kPosts), 1);
    }

    void searchWaitsForTypingToStop()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(20));
        world.api().replyEnvelope("GET", kSearch, page(20, 100));
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QVERIFY(w.click(QStringLiteral("searchToggle")));
        QTRY_VERIFY(state->searchOpen());
        QTRY_VERIFY(w.named(QStringLiteral("communitySearchField")));
        QQuickItem *field = w.named(QStringLiteral("communitySearchField"));
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(&w.window, Qt::Key_A);
        world.clock.advance(200);
        QTest::keyClick(&w.window, Qt::Key_B);
        world.clock.advance(200);
        QTest::keyClick(&w.window, Qt::Key_C);
        world.clock.advance(349);
        w.settle();
        QCOMPARE(world.api().countTo(kSearch), 0);
        world.clock.advance(1);
        QTRY_COMPARE(world.api().countTo(kSearch), 1);
        QCOMPARE(world.api().requestsTo(kSearch).at(0).query.queryItemValue(QStringLiteral("keyword")),
                 QStringLiteral("abc"));
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->posts()->posts().first().id, QStringLiteral("100"));
        // A full page of hits shows no footer and pages nothing.
        QVERIFY(!state->showFooter());
        state->loadMore();
        w.settle();
        QCOMPARE(world.api().countTo(kSearch), 1);
        // Closing clears the text and reloads the tab's list.
        QVERIFY(w.click(QStringLiteral("searchToggle")));
        QTRY_COMPARE(world.api().countTo(kPosts), 2);
        QCOMPARE(state->searchText(), QString());
        QTRY_COMPARE(state->posts()->posts().first().id, QStringLiteral("1"));
    }

    void aLateAnswerOfAnotherListIsDropped()
    {
        CommunityWorld world;
        world.api().stall("GET", kPosts);
        world.api().replyEnvelope("GET", kMine, page(3, 50, 10001));
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = w.state<CommunityScreenState>();
        QTRY_COMPARE(world.api().held().size(), 1);
        QVERIFY(w.click(QStringLiteral("feedTab_1")));
        QTRY_VERIFY(!state->isLoading());
        QCOMPARE(state->posts()->rowCount(), 3);
        world.api().held().first().sendEnvelope(page(20));
        w.settle();
        w.settle();
        QCOMPARE(state->posts()->rowCount(), 3);
        QCOMPARE(state->posts()->posts().first().id, QStringLiteral("50"));
        // The chosen chip again does nothing; the chosen sub-tab reloads.
        const int before = int(world.api().requests().size());
        QVERIFY(w.click(QStringLiteral("feedTab_1")));
        w.settle();
        QCOMPARE(int(world.api().requests().size()), before);
        QVERIFY(w.click(QStringLiteral("mySubTab_0")));
        QTRY_COMPARE(world.api().countTo(kMine), 2);
    }

    void emptyTexts_data()
    {
        QTest::addColumn<int>("subTab");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("posts") << 0 << QStringLiteral("/api/community/posts/mine")
                               << QStringLiteral("你还没有发布过帖子");
        QTest::newRow("following") << 1 << QStringLiteral("/api/community/feed") << QStringLiteral("关注动态还是空的");
        QTest::newRow("likes") << 2 << QStringLiteral("/api/community/likes") << QStringLiteral("你还没有点过赞");
        QTest::newRow("comments") << 3 << QStringLiteral("/api/community/comments/mine")
                                  << QStringLiteral("你还没有评论过");
        QTest::newRow("bookmarks") << 4 << QStringLiteral("/api/community/bookmarks")
                                   << QStringLiteral("你还没有收藏过");
    }
    void emptyTexts()
    {
        QFETCH(int, subTab);
        QFETCH(QString, path);
        QFETCH(QString, title);
        CommunityWorld world;
        world.api().setFallback([](const FakeRequest &, FakeResponder r) { r.sendEnvelope(page(0)); });
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QTRY_VERIFY(w.withText(QStringLiteral("暂时没有推荐内容")));
        QVERIFY(w.click(QStringLiteral("feedTab_1")));
        QVERIFY(w.click(QStringLiteral("mySubTab_%1").arg(subTab)));
        QTRY_VERIFY(world.api().countTo(path) >= 1);
        QTRY_VERIFY(!state->isLoading());
        QTRY_VERIFY(w.withText(title));
    }

    void aFailedFirstPageShowsTheErrorOrTheBanner()
    {
        CommunityWorld world;
        world.api().replyStatus("GET", kPosts, 500);
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QVERIFY(state->loadFailed());
        QTRY_VERIFY(w.withText(QStringLiteral("内容加载失败")));
        world.api().replyEnvelope("GET", kPosts, page(2));
        QVERIFY(w.click(QStringLiteral("feedReloadButton")));
        QTRY_COMPARE(state->posts()->rowCount(), 2);
        // A failed reload keeps the posts under the banner.
        world.api().replyStatus("GET", kPosts, 500);
        state->reload();
        QTRY_VERIFY(w.named(QStringLiteral("refreshErrorBanner")));
        QCOMPARE(state->posts()->rowCount(), 2);
        QVERIFY(w.withText(QStringLiteral("推荐内容更新失败")));
    }

    void aFailedLikeRestoresItsOwnTap_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("kept");
        QTest::newRow("server error") << 500 << 500 << false;
        QTest::newRow("refused") << 200 << 403 << false;
        QTest::newRow("accepted, data says otherwise") << 200 << 200 << true;
    }
    void aFailedLikeRestoresItsOwnTap()
    {
        QFETCH(int, status);
        QFETCH(int, code);
        QFETCH(bool, kept);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(2));
        world.api().on(
            "POST", QStringLiteral("/api/community/posts/1/like"), [=](const FakeRequest &, FakeResponder r) {
                r.sendEnvelope(QJsonObject{{QStringLiteral("liked"), false}, {QStringLiteral("likesCount"), 0}}, code,
                               QStringLiteral("不行"), status);
            });
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QTRY_VERIFY(w.named(QStringLiteral("postCard_1")));
        QQuickItem *like = inside(w.named(QStringLiteral("postCard_1")), QStringLiteral("postLike"));
        QVERIFY(like);
        w.clickItem(like);
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/community/posts/1/like")), 1);
        if (kept) {
            w.settle();
            QVERIFY(state->posts()->find(QStringLiteral("1"))->isLiked);
            QCOMPARE(state->posts()->find(QStringLiteral("1"))->likesCount, 6);
            QVERIFY(!world.haptics.events.contains(QStringLiteral("heavy")));
        } else {
            QTRY_VERIFY(w.withText(QStringLiteral("点赞失败，请重试")));
            QVERIFY(!state->posts()->find(QStringLiteral("1"))->isLiked);
            QCOMPARE(state->posts()->find(QStringLiteral("1"))->likesCount, 5);
            QVERIFY(world.haptics.events.contains(QStringLiteral("heavy")));
        }
    }

    void aFailedBookmarkRestoresIt()
    {
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(1));
        world.api().replyStatus("POST", QStringLiteral("/api/community/posts/1/bookmark"), 500);
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QTRY_VERIFY(w.named(QStringLiteral("postBookmark")));
        QVERIFY(w.click(QStringLiteral("postBookmark")));
        QVERIFY(state->posts()->find(QStringLiteral("1"))->isBookmarked);
        QTRY_VERIFY(w.withText(QStringLiteral("收藏操作失败，请重试")));
        QVERIFY(!state->posts()->find(QStringLiteral("1"))->isBookmarked);
    }

    void theMenuFollowsAuthorshipAndRole_data()
    {
        QTest::addColumn<qint64>("author");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("mine") << qint64(10001) << QStringLiteral("USER")
                              << QStringList{QStringLiteral("转发"), QStringLiteral("收藏"), QStringLiteral("编辑"),
                                             QStringLiteral("删除")};
        QTest::newRow("admin") << qint64(20001) << QStringLiteral("ADMIN")
                               << QStringList{QStringLiteral("转发"), QStringLiteral("收藏"),
                                              QStringLiteral("删除（管理员）")};
        QTest::newRow("neither") << qint64(20001) << QStringLiteral("USER")
                                 << QStringList{QStringLiteral("转发"), QStringLiteral("收藏")};
    }
    void theMenuFollowsAuthorshipAndRole()
    {
        QFETCH(qint64, author);
        QFETCH(QString, role);
        QFETCH(QStringList, labels);
        CommunityWorld world;
        bm::test::waitFor(PreferenceStore::shared().setString(QStringLiteral("user_role"), role));
        world.api().replyEnvelope("GET", kPosts, page(1, 1, author));
        CommunityWindow w(QString::fromUtf8(kScreen));
        loaded(w);
        QVERIFY(w.click(QStringLiteral("postMenuButton")));
        QTRY_VERIFY(DialogStack::instance()->top());
        QStringList shown;
        for (const QVariant &item : DialogStack::instance()->top()->items())
            shown << item.toMap().value(QStringLiteral("label")).toString();
        QCOMPARE(shown, labels);
        DialogStack::instance()->top()->barrierTapped();
    }

    void deleteKeepsARefusedPost_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("refused") << 403 << 200 << QStringLiteral("只能删除自己发布的帖子");
        QTest::newRow("server error") << 500 << 500 << QStringLiteral("删除失败，请重试");
        QTest::newRow("accepted") << 200 << 200 << QString();
    }
    void deleteKeepsARefusedPost()
    {
        QFETCH(int, code);
        QFETCH(int, status);
        QFETCH(QString, toast);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(2, 1, 10001));
        world.api().on("DELETE", QStringLiteral("/api/community/posts/1"), [=](const FakeRequest &, FakeResponder r) {
            r.sendEnvelope(QJsonValue(), code, code == 403 ? QStringLiteral("只能删除自己发布的帖子") : QString(),
                           status);
        });
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QVERIFY(w.click(QStringLiteral("postMenuButton")));
        QTRY_VERIFY(DialogStack::instance()->top());
        DialogStack::instance()->top()->choose(3); // 删除
        QTRY_COMPARE(world.api().countTo(QStringLiteral("/api/community/posts/1")), 1);
        if (toast.isEmpty()) {
            QTRY_COMPARE(state->posts()->rowCount(), 1);
        } else {
            QTRY_VERIFY(w.withText(toast));
            QCOMPARE(state->posts()->rowCount(), 2);
        }
    }

    // A post with a video plays it in its card, in place of its pictures:
    // nothing loads until the play button is tapped, and that tap plays
    // rather than opening the post.
    void aVideoPlaysInItsCard()
    {
        CommunityWorld world;
        FakeVideoBackend backend;
        VideoBackend::setInstance(&backend);
        QJsonObject withVideo = post(1);
        withVideo.insert(QStringLiteral("videoUrls"), QStringLiteral("/files/video/clip.avi"));
        withVideo.insert(QStringLiteral("videoCoverUrl"), QStringLiteral("/files/image/cover.png"));
        withVideo.insert(QStringLiteral("imageUrls"), QStringLiteral("/files/image/a.png"));
        world.api().replyEnvelope("GET", kPosts,
                                  QJsonObject{{QStringLiteral("items"), QJsonArray{withVideo, post(2)}}});
        world.api().onPrefix("GET", QStringLiteral("/api/files/image/"),
                             [](const FakeRequest &, FakeResponder r) { r.send(404, QByteArray()); });
        {
            CommunityWindow w(QString::fromUtf8(kScreen));
            auto *state = loaded(w);
            QTRY_VERIFY(w.named(QStringLiteral("postCard_1")));
            QQuickItem *card = w.named(QStringLiteral("postCard_1"));
            QTRY_VERIFY(inside(card, QStringLiteral("videoBox")));
            QVERIFY(!inside(w.named(QStringLiteral("postCard_2")), QStringLiteral("videoBox")));
            w.settle();
            QCOMPARE(backend.made.size(), 0);
            w.clickItem(inside(card, QStringLiteral("videoCentre")));
            QTRY_COMPARE(backend.made.size(), 1);
            QCOMPARE(backend.last()->url, QUrl(world.api().url(QStringLiteral("/api/files/video/clip.avi"))));
            backend.last()->finishInitialize(true, 3'000);
            QTRY_VERIFY(backend.last()->playing);
            QVERIFY(state->selectedPostId().isEmpty());
        }
        VideoBackend::setInstance(nullptr);
    }

    // The pane is not tied to the list beside it: a post opened from "推荐"
    // stays open, unreloaded, when another list is shown, and what it reports
    // on closing leaves that other list alone.
    void thePaneKeepsItsPostWhenTheListChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("listPath");
        QTest::addColumn<QString>("firstId");
        QTest::newRow("tab") << QStringLiteral("tab") << kMine << QStringLiteral("50");
        QTest::newRow("sub-tab") << QStringLiteral("subTab") << QStringLiteral("/api/community/bookmarks")
                                 << QStringLiteral("60");
        QTest::newRow("search") << QStringLiteral("search") << kSearch << QStringLiteral("100");
    }
    void thePaneKeepsItsPostWhenTheListChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, listPath);
        QFETCH(QString, firstId);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(2));
        world.api().replyEnvelope("GET", kMine, page(3, 50, 10001));
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/bookmarks"), page(2, 60));
        world.api().replyEnvelope("GET", kSearch, page(2, 100));
        const QString detailPath = QStringLiteral("/api/community/posts/1");
        world.api().replyEnvelope("GET", detailPath, post(1));
        world.api().replyEnvelope("GET", QStringLiteral("/api/community/posts/1/comments/nested"),
                                  QJsonObject{{QStringLiteral("items"), QJsonArray()}});
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QTRY_VERIFY(w.named(QStringLiteral("postCard_1")));
        w.clickItem(inside(w.named(QStringLiteral("postCard_1")), QStringLiteral("postTitle")));
        QTRY_VERIFY(w.named(QStringLiteral("postDetailScreen")));
        QPointer<QQuickItem> detail = w.named(QStringLiteral("postDetailScreen"));
        QTRY_COMPARE(world.api().countTo(detailPath), 1);

        if (change == QStringLiteral("search")) {
            QVERIFY(w.click(QStringLiteral("searchToggle")));
            QTRY_VERIFY(w.named(QStringLiteral("communitySearchField")));
            QTRY_VERIFY(w.named(QStringLiteral("communitySearchField"))->hasActiveFocus());
            QTest::keyClick(&w.window, Qt::Key_A);
            world.clock.advance(350);
        } else {
            QVERIFY(w.click(QStringLiteral("feedTab_1")));
            if (change == QStringLiteral("subTab"))
                QVERIFY(w.click(QStringLiteral("mySubTab_4")));
        }
        QTRY_VERIFY(world.api().countTo(listPath) >= 1);
        QTRY_VERIFY(!state->isLoading());
        QTRY_COMPARE(state->posts()->posts().first().id, firstId);
        QVERIFY(!state->posts()->find(QStringLiteral("1")));

        // Same post, same page, not asked for again.
        QCOMPARE(state->selectedPostId(), QStringLiteral("1"));
        QVERIFY(detail);
        QCOMPARE(w.named(QStringLiteral("postDetailScreen")), detail.data());
        QVERIFY(!w.named(QStringLiteral("detailPlaceholder")));
        QCOMPARE(world.api().countTo(detailPath), 1);

        // Closing it reports on a post the new list does not hold: ignored.
        const int rows = state->posts()->rowCount();
        QVERIFY(w.click(QStringLiteral("detailBack")));
        QTRY_VERIFY(w.named(QStringLiteral("detailPlaceholder")));
        QVERIFY(state->selectedPostId().isEmpty());
        QCOMPARE(state->posts()->rowCount(), rows);
        QCOMPARE(state->posts()->posts().first().id, firstId);
        QCOMPARE(state->posts()->posts().first().likesCount, 5);
    }

    void detailResults_data()
    {
        QTest::addColumn<QVariantMap>("result");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("likes");
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("selected");
        QTest::newRow("never loaded") << QVariantMap{{QStringLiteral("liked"), false},
                                                     {QStringLiteral("likes"), 0},
                                                     {QStringLiteral("bookmarked"), false},
                                                     {QStringLiteral("comments"), 0},
                                                     {QStringLiteral("post"), QVariantMap()}}
                                      << 2 << 5 << QStringLiteral("第 1 条\n正文") << true;
        QTest::newRow("likes only") << QVariantMap{{QStringLiteral("likes"), 9},
                                                   {QStringLiteral("post"),
                                                    QVariantMap{{QStringLiteral("id"), 1},
                                                                {QStringLiteral("content"), QStringLiteral("改过")}}}}
                                    << 2 << 9 << QStringLiteral("改过") << true;
        QTest::newRow("deleted") << QVariantMap{{QStringLiteral("deleted"), true}} << 1 << 0 << QString() << false;
    }
    void detailResults()
    {
        QFETCH(QVariantMap, result);
        QFETCH(int, rows);
        CommunityWorld world;
        world.api().replyEnvelope("GET", kPosts, page(2));
        CommunityWindow w(QString::fromUtf8(kScreen));
        auto *state = loaded(w);
        QTRY_VERIFY(w.named(QStringLiteral("postCard_1")));
        w.clickItem(inside(w.named(QStringLiteral("postCard_1")), QStringLiteral("postTitle")));
        QTRY_COMPARE(state->selectedPostId(), QStringLiteral("1"));
        QVERIFY(w.named(QStringLiteral("detailPlaceholder")) == nullptr);
        state->applyDetailResult(result, QStringLiteral("1"));
        QCOMPARE(state->posts()->rowCount(), rows);
        QTEST(!state->selectedPostId().isEmpty(), "selected");
        if (rows == 2) {
            QTEST(state->posts()->find(QStringLiteral("1"))->likesCount, "likes");
            QTEST(state->posts()->find(QStringLiteral("1"))->content, "content");
            QCOMPARE(state->posts()->find(QStringLiteral("1"))->commentsCount, 2);
        } else {
            QTRY_VERIFY(w.named(QStringLiteral("detailPlaceholder")));
        }
    }
};

QTEST_MAIN(TestCommunityScreen)
#include "tst_community_screen.moc"

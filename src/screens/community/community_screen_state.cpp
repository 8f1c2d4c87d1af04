/*
 * Drives a community feed: which list is shown, its paging, search, the actions on a card and the
 * embedded detail pane. A first-page load replaces the model and raises a generation number; a
 * load of a further page only appends if that number has not moved meanwhile. Likes and bookmarks
 * change the card first and are undone on failure, while a delete waits for the server. Cards are
 * addressed by post id throughout, because rows can shift or vanish during a co_await. Each
 * coroutine tests its guard after waiting, before it touches the object.
 */
#include "community_screen_state.h"

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/community/post_forward_sheet.h"
#include "shell/page_stack.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/qml_components.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QFile>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

// ---- the list model ------------------------------------------------------

int CommunityPostListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_posts.size());
}

QVariant CommunityPostListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CommunityPost &post = m_posts.at(index.row());
    switch (role) {
    case PostRole:
        return QVariant::fromValue(post);
    case PostIdRole:
    case Qt::DisplayRole:
        return post.id;
    case ExpandedRole:
        return m_expanded.contains(post.id);
    case ExpandableRole:
        // An expanded post stays expandable even when it is no longer long, for instance after an
        // edit, so it can still be collapsed.
        return m_expanded.contains(post.id) || post.isLong();
    default:
        return {};
    }
}

QHash<int, QByteArray> CommunityPostListModel::roleNames() const
{
    return {{PostRole, "post"}, {PostIdRole, "postId"}, {ExpandedRole, "expanded"}, {ExpandableRole, "expandable"}};
}

void CommunityPostListModel::reset(const QList<CommunityPost> &posts)
{
    beginResetModel();
    m_posts = posts;
    endResetModel();
}

void CommunityPostListModel::append(const QList<CommunityPost> &posts)
{
    // An empty batch would give beginInsertRows a last row before the first. Otherwise the range
    // is inclusive: 20 rows plus 20 new ones announce 20 to 39.
    if (posts.isEmpty())
        return;
    beginInsertRows({}, int(m_posts.size()), int(m_posts.size() + posts.size() - 1));
    m_posts.append(posts);
    endInsertRows();
}

void CommunityPostListModel::remove(const QString &id)
{
    // Walks backwards so that a removal does not shift rows still to be visited; duplicates of the
    // id go too.
    for (int i = int(m_posts.size()) - 1; i >= 0; --i) {
        if (m_posts.at(i).id == id) {
            beginRemoveRows({}, i, i);
            m_posts.removeAt(i);
            endRemoveRows();
        }
    }
}

// The pointer leads into m_posts, so use it before the list next changes and never keep it across
// a co_await. Null means the post is not in the list.
const CommunityPost *CommunityPostListModel::find(const QString &id) const
{
    for (const CommunityPost &p : m_posts) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

bool CommunityPostListModel::update(const QString &id, const std::function<void(CommunityPost &)> &change)
{
    for (int i = 0; i < m_posts.size(); ++i) {
        if (m_posts.at(i).id == id) {
            change(m_posts[i]);
            // ExpandableRole goes along because the change may alter the text that isLong()
            // judges. Only the first row with the id is changed.
            Q_EMIT dataChanged(index(i), index(i), {PostRole, ExpandableRole});
            return true;
        }
    }
    return false;
}

void CommunityPostListModel::setExpanded(const QSet<QString> &expanded)
{
    // Ids whose state differs between the two sets; the other rows get no signal.
    const QSet<QString> touched = (expanded - m_expanded) + (m_expanded - expanded);
    m_expanded = expanded;
    for (int i = 0; i < m_posts.size(); ++i) {
        if (touched.contains(m_posts.at(i).id))
            Q_EMIT dataChanged(index(i), index(i), {ExpandedRole, ExpandableRole});
    }
}

// ---- picture ratios -------------------------------------------------------

QHash<QString, double> &PostImageRatios::cache()
{
    // One cache for all instances, kept until the program ends.
    static QHash<QString, double> ratios;
    return ratios;
}

double PostImageRatios::known(const QString &path) const
{
    // 0.0 means not known yet; remember() never stores it, as it takes only positive finite
    // ratios.
    return cache().value(path, 0.0);
}

void PostImageRatios::remember(const QString &path, double ratio)
{
    if (ratio > 0 && std::isfinite(ratio))
        cache().insert(path, ratio);
}

double PostImageRatios::shown(double ratio)
{
    const double r = ratio > 0 && std::isfinite(ratio) ? ratio : 1.6;
    // Limits the shape of a picture: 0.5 becomes 0.8, 3.0 becomes 16:9 (about 1.78), and an
    // unknown 0 falls back to 1.6.
    return std::clamp(r, 0.8, 16.0 / 9.0);
}

// ---- the screen -------------------------------------------------------------

CommunityScreenState::CommunityScreenState(QObject *parent)
    : QObject(parent)
    , m_model(this)
{
    m_searchDebounce = Clock::instance().createTimer(this);
    m_searchDebounce->setSingleShot(true);
    connect(m_searchDebounce, &Timer::timeout, this, [this] { reload(); });
    // canGoBack() is worked out from the router on each read, so its signal has to follow the
    // router's.
    if (AppRouter *router = AppRouter::instance())
        connect(router, &AppRouter::changed, this, &CommunityScreenState::canGoBackChanged);
}

CommunityScreenState::~CommunityScreenState() = default;

bool CommunityScreenState::canGoBack() const
{
    const AppRouter *router = AppRouter::instance();
    return router && router->canPop();
}

void CommunityScreenState::setInitialSegment(int segment)
{
    // Once start() has run, the starting segment is used up and later values are ignored. Before
    // that the raw value is remembered and the clamped one applied, so 5 selects segment 1.
    if (m_segmentTaken || m_initialSegment == segment)
        return;
    m_initialSegment = segment;
    m_segment = std::clamp(segment, 0, 1);
    Q_EMIT segmentChanged();
}

void CommunityScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    m_segmentTaken = true;
    reload();
}

double CommunityScreenState::selectedPostNumber() const
{
    bool ok = false;
    const qint64 id = m_selectedPostId.toLongLong(&ok);
    // No selection, or an id that is not a whole number, is reported as 0.
    return ok ? double(id) : 0.0;
}

namespace {

// The buddy home has no route of its own: it shows here once its file
// exists, and its placeholder page until then.
bool partnerScreenBuilt()
{
    return !qmlComponentPath(u"PartnerScreen"_s).isEmpty();
}

} // namespace

QString CommunityScreenState::partnerSource() const
{
    return partnerScreenBuilt() ? qmlComponentUrl(u"PartnerScreen"_s) : PageStackModel::sourceFor(QString());
}

QVariantMap CommunityScreenState::partnerProperties() const
{
    const QVariantMap args{{u"embedded"_s, true}};
    if (partnerScreenBuilt())
        return args;
    // The placeholder takes the screen's name and the arguments nested under `args`, while the
    // real screen gets them directly as properties.
    return {{u"screenName"_s, u"PartnerScreen"_s}, {u"args"_s, args}};
}

QString CommunityScreenState::detailSource() const
{
    return PageStackModel::sourceFor(u"PostDetailScreen"_s);
}

QVariantMap CommunityScreenState::detailProperties() const
{
    return PageStackModel::propertiesFor(
        {{u"component"_s, u"PostDetailScreen"_s},
         {u"args"_s, QVariantMap{{u"postId"_s, selectedPostNumber()}, {u"embedded"_s, true}}}});
}

PostList CommunityScreenState::currentList() const
{
    // An open search box holding only blanks still shows the list of the current tab.
    if (m_searchOpen && !m_searchText.trimmed().isEmpty())
        return PostList::Search;
    if (m_tab == 0)
        return PostList::Recommended;
    switch (m_mySubTab) {
    case 1:
        return PostList::Following;
    case 2:
        return PostList::Liked;
    case 3:
        return PostList::Commented;
    case 4:
        return PostList::Bookmarked;
    default:
        return PostList::MyPosts;
    }
}

QString CommunityScreenState::emptyTitle() const
{
    if (m_searchOpen)
        return u"没有找到相关内容"_s;
    if (m_tab == 0)
        return u"暂时没有推荐内容"_s;
    // Ordered like the sub-tab numbers in currentList(): own posts, following, liked, commented,
    // bookmarked. emptyHint() uses the same order, so a new sub-tab must be added in all three
    // places.
    static const QStringList titles = {u"你还没有发布过帖子"_s, u"关注动态还是空的"_s, u"你还没有点过赞"_s,
                                       u"你还没有评论过"_s, u"你还没有收藏过"_s};
    return titles.value(m_mySubTab);
}

QString CommunityScreenState::emptyHint() const
{
    if (m_searchOpen)
        return u"换个关键词试试吧"_s;
    if (m_tab == 0)
        return u"稍后回来看看，或分享你的学习瞬间"_s;
    static const QStringList hints = {u"点右下角的 + 分享你的学习瞬间吧"_s, u"去推荐页逛逛，关注感兴趣的人"_s,
                                      u"看到好内容，点个赞支持一下"_s, u"去和大家聊聊吧"_s,
                                      u"点击书签收藏，稍后继续阅读"_s};
    return hints.value(m_mySubTab);
}

QString CommunityScreenState::emptyIcon() const
{
    if (m_searchOpen)
        return u"search"_s;
    if (m_tab == 1 && m_mySubTab == 1)
        return u"people_outline"_s;
    return u"chat_bubble_outline"_s;
}

void CommunityScreenState::setSegment(int segment)
{
    // Clamped before the comparison, so asking for 7 while on segment 1 changes nothing.
    segment = std::clamp(segment, 0, 1);
    if (segment == m_segment)
        return;
    Haptics::instance().selectionClick();
    m_segment = segment;
    Q_EMIT segmentChanged();
}

void CommunityScreenState::selectTab(int tab)
{
    if (tab == m_tab || tab < 0 || tab > 1)
        return;
    Haptics::instance().selectionClick();
    m_tab = tab;
    // Set before the signals, so that listeners reading the state see a list being loaded and not
    // the old tab's result.
    m_isLoading = true;
    Q_EMIT listChanged();
    Q_EMIT changed();
    // Pairs with listEntranceRun(), which loadFirstPage() emits once the answer is in.
    Q_EMIT listEntranceReset();
    reload();
}

void CommunityScreenState::selectSubTab(int subTab)
{
    // Unlike selectTab(), choosing the current sub-tab again is accepted and reloads it.
    if (subTab < 0 || subTab > 4)
        return;
    Haptics::instance().selectionClick();
    m_mySubTab = subTab;
    m_isLoading = true;
    Q_EMIT listChanged();
    Q_EMIT changed();
    Q_EMIT listEntranceReset();
    reload();
}

void CommunityScreenState::toggleSearch()
{
    Haptics::instance().lightImpact();
    const bool wasOpen = m_searchOpen;
    m_searchOpen = !m_searchOpen;
    // Clearing the text and the open flag before reload() makes currentList() return to the tab's
    // own list. Opening the search loads nothing yet.
    if (wasOpen && !m_searchText.isEmpty()) {
        m_searchText.clear();
        Q_EMIT searchTextChanged();
    }
    Q_EMIT listChanged();
    Q_EMIT changed();
    if (wasOpen)
        reload();
}

void CommunityScreenState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    if (!m_searchOpen)
        return;
    // The request waits for the debounce timer instead of going out with each edit. Text set while
    // the search is closed is stored but starts no timer.
    m_searchDebounce->start(kSearchDebounceMs);
}

void CommunityScreenState::reload(bool showSkeleton)
{
    loadFirstPage(showSkeleton, false);
}

void CommunityScreenState::refresh()
{
    loadFirstPage(true, true);
}

QCoro::Task<> CommunityScreenState::loadFirstPage(bool showSkeleton, bool hapticOnSuccess)
{
    auto alive = guard(this);
    // Marks this load as the newest. If load 5 is still waiting when load 6 starts, the answer to
    // 5 no longer matches m_generation and is dropped, leaving the loading flag to load 6.
    const quint64 generation = ++m_generation;
    if (showSkeleton)
        m_isLoading = true;
    m_loadFailed = false;
    Q_EMIT changed();
    // The list and keyword are read now, before the wait, so the request fits the state that
    // started it.
    const PostList list = currentList();
    const QString keyword = m_searchText.trimmed();
    // Stays empty both after an exception and after an answer without data, so one test below
    // covers both failures.
    std::optional<QList<CommunityPost>> posts;
    try {
        auto call = m_api.postPage(list, 1, keyword);
        const ApiResponse<QList<CommunityPost>> answer = co_await std::move(call);
        posts = answer.data;
    } catch (const std::exception &) {
    }
    // The guard must be tested first: m_generation is a member and cannot be read once the object
    // is gone.
    if (!alive || generation != m_generation)
        co_return;
    if (posts) {
        m_model.reset(*posts);
        m_page = 1;
        // A full page suggests there is more. When the total is an exact multiple of kPageSize,
        // one extra request returns nothing and loadNextPage() ends the paging.
        m_hasMore = posts->size() >= kPageSize;
        m_loadMoreFailed = false;
        m_isLoading = false;
        Q_EMIT changed();
        Q_EMIT listEntranceRun();
        if (hapticOnSuccess)
            Haptics::instance().lightImpact();
    } else {
        m_isLoading = false;
        // The model is left alone, so posts loaded earlier are still in it after a failed reload.
        m_loadFailed = true;
        Q_EMIT changed();
        Q_EMIT listEntranceRun();
    }
}

void CommunityScreenState::loadMore()
{
    // Search results stay at their first page. The other tests keep two page loads from
    // overlapping and stop at the end of the list.
    if (m_loadingMore || m_isLoading || m_searchOpen || !m_hasMore)
        return;
    loadNextPage();
}

QCoro::Task<> CommunityScreenState::loadNextPage()
{
    auto alive = guard(this);
    // Read but not raised: a first-page load can outdate this one, but never the other way round.
    const quint64 generation = m_generation;
    m_loadingMore = true;
    m_loadMoreFailed = false;
    Q_EMIT changed();
    // m_page moves on only when posts arrive, so a retry after a failure asks for the same page
    // again.
    const int next = m_page + 1;
    std::optional<QList<CommunityPost>> posts;
    try {
        auto call = m_api.postPage(currentList(), next, m_searchText.trimmed());
        const ApiResponse<QList<CommunityPost>> answer = co_await std::move(call);
        posts = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    // Released even when the answer is outdated, or loadMore() would stay blocked for good.
    m_loadingMore = false;
    if (generation == m_generation) {
        if (!posts) {
            m_loadMoreFailed = true;
        } else if (posts->isEmpty()) {
            m_hasMore = false;
        } else {
            m_model.append(*posts);
            m_page = next;
            m_hasMore = posts->size() >= kPageSize;
        }
    }
    Q_EMIT changed();
}

// ---- card actions -------------------------------------------------------------

void CommunityScreenState::toggleLike(const QString &postId)
{
    // runLike() dereferences the post without a test of its own, so this check is its
    // precondition.
    if (m_model.find(postId))
        runLike(postId);
}

// The id is taken by value because a reference might not outlive the first co_await.
QCoro::Task<> CommunityScreenState::runLike(QString postId)
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const CommunityPost *post = m_model.find(postId);
    // Copied out before the update, as the undo below needs them. An unliked post with 4 likes
    // shows 5 at once and goes back to 4 if the call fails.
    const bool oldLiked = post->isLiked;
    const int oldLikes = post->likesCount;
    m_model.update(postId, [](CommunityPost &p) {
        p.isLiked = !p.isLiked;
        p.likesCount += p.isLiked ? 1 : -1;
    });
    // Only a new like bounces; taking one back does not.
    if (!oldLiked) {
        m_bouncingPostId = postId;
        Q_EMIT bounceChanged();
        Q_EMIT likeBounce(postId);
        Clock::singleShot(kBounceMs, this, [this] {
            m_bouncingPostId.clear();
            Q_EMIT bounceChanged();
        });
    }
    bool failed = false;
    try {
        auto call = m_api.toggleLike(postId.toLongLong());
        // The answer itself is not read: without an exception the values already on the card
        // stand.
        co_await std::move(call);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!alive || !failed)
        co_return;
    // Only this tap's own value comes back.
    m_model.update(postId, [oldLiked, oldLikes](CommunityPost &p) {
        p.isLiked = oldLiked;
        p.likesCount = oldLikes;
    });
    Haptics::instance().heavyImpact();
    IOSToast::show(this, u"点赞失败，请重试"_s, true);
}

void CommunityScreenState::toggleBookmark(const QString &postId)
{
    if (m_model.find(postId))
        runBookmark(postId);
}

QCoro::Task<> CommunityScreenState::runBookmark(QString postId)
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    // Remembers the state for the undo; toggleBookmark() has made sure the post exists, and
    // nothing is awaited before this line.
    const bool old = m_model.find(postId)->isBookmarked;
    m_model.update(postId, [old](CommunityPost &p) { p.isBookmarked = !old; });
    if (!old)
        Haptics::instance().lightImpact();
    bool failed = false;
    try {
        auto call = m_api.toggleBookmark(postId.toLongLong());
        co_await std::move(call);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!alive || !failed)
        co_return;
    m_model.update(postId, [old](CommunityPost &p) { p.isBookmarked = old; });
    Haptics::instance().heavyImpact();
    IOSToast::show(this, u"收藏操作失败，请重试"_s, true);
}

void CommunityScreenState::toggleExpanded(const QString &postId)
{
    if (m_expanded.contains(postId))
        m_expanded.remove(postId);
    else
        m_expanded.insert(postId);
    // The set lives here and the model holds a copy, so expanded posts stay expanded when a reload
    // brings them back.
    m_model.setExpanded(m_expanded);
}

void CommunityScreenState::setSelected(const QString &postId)
{
    if (postId == m_selectedPostId)
        return;
    m_selectedPostId = postId;
    Q_EMIT selectionChanged();
}

void CommunityScreenState::openPost(const QString &postId)
{
    Haptics::instance().selectionClick();
    setSelected(postId);
}

void CommunityScreenState::openComments(const QString &postId)
{
    Haptics::instance().lightImpact();
    setSelected(postId);
}

void CommunityScreenState::closeDetail()
{
    setSelected(QString());
}

void CommunityScreenState::applyDetailResult(const QVariantMap &result, const QString &postId)
{
    if (result.value(u"deleted"_s).toBool()) {
        if (m_model.find(postId)) {
            m_model.remove(postId);
            // Another post may have been selected by the time the result arrives; that selection
            // must stay.
            if (m_selectedPostId == postId)
                setSelected(QString());
            Q_EMIT changed();
        }
        return;
    }
    // A detail whose post never loaded reports an empty post and zeros:
    // nothing of that may reach the card.
    const QVariant postValue = result.value(u"post"_s);
    if (postValue.toMap().isEmpty())
        return;
    const std::optional<CommunityPost> edited = CommunityPost::fromVariantMap(postValue.toMap());
    m_model.update(postId, [&](CommunityPost &p) {
        // If the post cannot be parsed, its content is left as it is, yet the like, bookmark and
        // comment values below still apply. A key missing from the result leaves its field
        // unchanged.
        if (edited) {
            p.content = edited->content;
            p.tag = edited->tag;
            p.imageUrls = edited->imageUrls;
            p.videoUrl = edited->videoUrl;
            p.videoCoverUrl = edited->videoCoverUrl;
        }
        if (result.contains(u"liked"_s))
            p.isLiked = result.value(u"liked"_s).toBool();
        if (result.contains(u"likes"_s))
            p.likesCount = result.value(u"likes"_s).toInt();
        if (result.contains(u"bookmarked"_s))
            p.isBookmarked = result.value(u"bookmarked"_s).toBool();
        if (result.contains(u"comments"_s))
            p.commentsCount = result.value(u"comments"_s).toInt();
    });
}

void CommunityScreenState::attachDetail(QObject *detail)
{
    if (!detail)
        return;
    const QMetaObject *meta = detail->metaObject();
    const QString postId = m_selectedPostId;
    // The detail is reached only through its meta-object, so both signatures must match exactly; a
    // page that lacks either signal is not connected.
    const int resultIndex = meta->indexOfSignal("result(QVariant)");
    const int closeIndex = meta->indexOfSignal("close()");
    if (resultIndex < 0 || closeIndex < 0)
        return; // the placeholder page
    // The slot is also looked up by text, so renaming takeDetailResult or changing its parameter
    // has to be repeated in this string.
    connect(detail, meta->method(resultIndex), this,
            metaObject()->method(metaObject()->indexOfSlot("takeDetailResult(QVariant)")));
    connect(detail, meta->method(closeIndex), this, metaObject()->method(metaObject()->indexOfMethod("closeDetail()")));
    // Stamps the detail with the post it shows, so a result that comes after the selection has
    // changed still reaches the right card.
    detail->setProperty("bmShownPostId", postId);
}

void CommunityScreenState::takeDetailResult(const QVariant &result)
{
    // sender() is null when the method is called directly; the current selection then stands in.
    const QString postId = sender() ? sender()->property("bmShownPostId").toString() : m_selectedPostId;
    applyDetailResult(result.toMap(), postId);
}

void CommunityScreenState::openAuthorProfile(const QString &postId)
{
    const CommunityPost *post = m_model.find(postId);
    if (!post)
        return;
    bool ok = false;
    const qint64 userId = post->userId.toLongLong(&ok);
    // An author id that is not a number has no profile page to open.
    if (!ok)
        return;
    Haptics::instance().selectionClick();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/community/user/"_s + QString::number(userId));
}

bool CommunityScreenState::isMyPost(const CommunityPost &post) const
{
    const std::optional<qint64> me = StorageUtil::userId();
    // With no stored user id, no post counts as one's own.
    return me && QString::number(*me) == post.userId;
}

void CommunityScreenState::showPostMenu(const QString &postId)
{
    const CommunityPost *post = m_model.find(postId);
    if (!post)
        return;
    Haptics::instance().selectionClick();
    const bool mine = isMyPost(*post);
    const bool admin = StorageUtil::isAdmin();
    // The menu's actions run later, when the screen may be gone or the list replaced. They
    // therefore hold a weak pointer and the id, not the post found above.
    QPointer<CommunityScreenState> self(this);
    QList<ActionSheetItem> items;
    items.append({u"转发"_s, [self, postId] {
                      if (self)
                          self->forwardPost(postId);
                  }});
    items.append({post->isBookmarked ? u"取消收藏"_s : u"收藏"_s, [self, postId] {
                      if (self)
                          self->toggleBookmark(postId);
                  }});
    if (mine) {
        items.append({u"编辑"_s, [self, postId] {
                          if (self)
                              self->editPost(postId);
                      }});
    }
    if (mine || admin) {
        // An admin who deletes their own post gets the plain label, since `mine` is tested first.
        items.append({mine ? u"删除"_s : u"删除（管理员）"_s,
                      [self, postId] {
                          if (self)
                              self->deletePost(postId);
                      },
                      true});
    }
    IOSDialog::actionSheet(std::move(items));
}

void CommunityScreenState::forwardPost(const QString &postId)
{
    const CommunityPost *post = m_model.find(postId);
    if (!post)
        return;
    Haptics::instance().selectionClick();
    // Only the first picture is passed on; a post without pictures or video passes no value for
    // it.
    const std::optional<QString> image =
        post->imageUrls.isEmpty() ? std::nullopt : std::optional<QString>(post->imageUrls.first());
    const std::optional<QString> video =
        post->videoUrl.isEmpty() ? std::nullopt : std::optional<QString>(post->videoUrl);
    showPostForwardSheet(post->nickname, post->content, image, post->id.toLongLong(), post->tag, video);
}

void CommunityScreenState::editPost(const QString &postId)
{
    if (m_model.find(postId))
        runEdit(postId);
}

QCoro::Task<> CommunityScreenState::runEdit(QString postId)
{
    auto alive = guard(this);
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    // A full copy, so nothing here points into the list while the compose page is open. editPost()
    // has checked that the post exists.
    const CommunityPost post = *m_model.find(postId);
    const QVariantMap extra{
        {u"post"_s,
         QVariantMap{{u"id"_s, post.id.toLongLong()},
                     {u"content"_s, post.content},
                     {u"tag"_s, post.tag},
                     {u"imageUrls"_s, post.imageUrls},
                     {u"videoUrl"_s, post.videoUrl.isEmpty() ? QVariant() : QVariant(post.videoUrl)},
                     {u"videoCoverUrl"_s, post.videoCoverUrl.isEmpty() ? QVariant() : QVariant(post.videoCoverUrl)}}}};
    auto pushed = router->push(u"/community/compose"_s, extra);
    const QVariant result = co_await std::move(pushed);
    // Any result other than a map, such as none at all, means there is nothing to apply.
    if (!alive || result.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap map = result.toMap();
    const QString action = map.value(u"action"_s).toString();
    if (action == u"updated"_s) {
        m_model.update(postId, [&map](CommunityPost &p) {
            if (map.contains(u"content"_s))
                p.content = map.value(u"content"_s).toString();
            if (map.contains(u"tag"_s))
                p.tag = map.value(u"tag"_s).toString();
            // Written without a contains() test, unlike content and tag: a null or absent URL
            // becomes empty text and clears the video.
            p.videoUrl = map.value(u"videoUrl"_s).toString();
            p.videoCoverUrl = map.value(u"videoCoverUrl"_s).toString();
            const QVariant images = map.value(u"imageUrls"_s);
            // A lone string would convert to a list of one entry, so it is turned away and the
            // pictures stay.
            if (images.canConvert<QVariantList>() && images.typeId() != QMetaType::QString)
                p.imageUrls = images.toStringList();
        });
        Haptics::instance().lightImpact();
    } else if (action == u"created"_s) {
        Haptics::instance().lightImpact();
        // Without the skeleton, so the loading flag is not raised while the new post is fetched.
        reload(false);
    }
}

void CommunityScreenState::deletePost(const QString &postId)
{
    runDelete(postId);
}

QCoro::Task<> CommunityScreenState::runDelete(QString postId)
{
    auto alive = guard(this);
    try {
        auto call = m_api.deletePost(postId.toLongLong());
        // The card goes only after the server has accepted the delete, so there is nothing to undo
        // on failure.
        co_await std::move(call);
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        // The post stays; the reason shows.
        Haptics::instance().heavyImpact();
        IOSToast::show(this, friendlyErrorMessage(error, u"删除失败，请重试"_s), true);
        co_return;
    }
    if (!alive)
        co_return;
    // Does nothing if a reload has dropped the post in the meantime.
    m_model.remove(postId);
    Haptics::instance().lightImpact();
    Q_EMIT changed();
}

void CommunityScreenState::openNotifications()
{
    runNotifications();
}

QCoro::Task<> CommunityScreenState::runNotifications()
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    auto pushed = router->push(u"/notifications"_s);
    co_await std::move(pushed);
    if (!alive)
        co_return;
    // Notifications may have been read on that page, so the unread count is invalidated once it
    // returns.
    if (ProviderContainer *container = ProviderContainer::instance())
        container->unreadNotificationCountProvider()->invalidate();
}

void CommunityScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->pop();
}

} // namespace bm

#include "moc_community_screen_state.cpp"

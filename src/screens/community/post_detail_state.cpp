/*
 * Loads one post and its comments, applies the user's actions to them and hands the outcome back
 * as a result map. The action slots start coroutines that run on after the slot returns; each
 * takes a guard on the state first and tests it after waiting, because the detail may be closed
 * while a request runs. Counts live in the state, comments in the thread model, whose resets and
 * insertions are passed on as threadChanged. Count changes go out through countsChanged, which an
 * embedded detail turns into live reports until leave ends them.
 */
#include "post_detail_state.h"

#include "api/request_owner.h"
#include "platform/haptics.h"
#include "screens/community/post_forward_sheet.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

// ---- the thread model ------------------------------------------------------------

int CommentThreadModel::rowCount(const QModelIndex &parent) const
{
    // A list has no children, so a valid parent gets zero rows.
    return parent.isValid() ? 0 : int(m_comments.size());
}

QVariant CommentThreadModel::data(const QModelIndex &index, int role) const
{
    // Rejects a row outside the list as well as a child index, so the at() below can't be reached
    // with a bad row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CommunityComment &c = m_comments.at(index.row());
    switch (role) {
    case CommentRole:
        return QVariant::fromValue(c);
    case CommentIdRole:
    case Qt::DisplayRole:
        return c.id;
    case RepliesRole:
        return c.replyValues();
    case MoreRepliesRole:
        return c.hasMoreReplies();
    case MoreTextRole:
        // The number is the total the comment carries, not the replies listed so far: replyCount
        // 12 gives "展开全部 12 条回复".
        return u"展开全部 "_s + QString::number(c.replyCount) + u" 条回复"_s;
    default:
        return {};
    }
}

QHash<int, QByteArray> CommentThreadModel::roleNames() const
{
    return {{CommentRole, "comment"},
            {CommentIdRole, "commentId"},
            {RepliesRole, "replies"},
            {MoreRepliesRole, "moreReplies"},
            {MoreTextRole, "moreText"}};
}

void CommentThreadModel::reset(const QList<CommunityComment> &comments)
{
    beginResetModel();
    m_comments = comments;
    endResetModel();
}

void CommentThreadModel::append(const CommunityComment &comment)
{
    const int row = int(m_comments.size());
    // The new row's number is the size before the append; with 3 comments it is row 3. The
    // announcement has to come before the list grows, or views fall out of step with the model.
    beginInsertRows({}, row, row);
    m_comments.append(comment);
    endInsertRows();
}

// Linear search by id. Callers look the row up again after each wait instead of keeping it, since
// the thread can be reset meanwhile.
int CommentThreadModel::rowOf(const QString &id) const
{
    for (int i = 0; i < m_comments.size(); ++i) {
        if (m_comments.at(i).id == id)
            return i;
    }
    return -1;
}

// Edits one comment in place and tells the views. A row out of range is ignored, so callers may
// pass the -1 of rowOf for a comment that is not in the list.
void CommentThreadModel::change(int row, const std::function<void(CommunityComment &)> &edit)
{
    if (row < 0 || row >= m_comments.size())
        return;
    edit(m_comments[row]);
    const QModelIndex at = index(row);
    // No roles are named, which means all of them may have changed; replies, like state and the
    // "more" text are read again together. The row count stays the same, so threadChanged is not
    // needed.
    Q_EMIT dataChanged(at, at);
}

// ---- the state ---------------------------------------------------------------------

namespace {

// Parses the whole text or nothing: "12" gives 12, while "12a" and the empty string give no value.
// runSend relies on the empty case to tell a top-level comment from a reply.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

PostDetailState::PostDetailState(QObject *parent)
    : QObject(parent)
{
    connect(&m_thread, &QAbstractItemModel::modelReset, this, &PostDetailState::threadChanged);
    connect(&m_thread, &QAbstractItemModel::rowsInserted, this, &PostDetailState::threadChanged);
    // Each count change of an embedded detail is reported, except the first one from load, which
    // only shows what the server sent, and those after leave, whose result has already gone out.
    connect(this, &PostDetailState::countsChanged, this, [this] {
        if (m_embedded && m_countsLoaded && !m_left)
            Q_EMIT reported(buildResult());
    });
}

PostDetailState::~PostDetailState() = default;

void PostDetailState::setPostId(qint64 id)
{
    if (id == m_postId)
        return;
    m_postId = id;
    Q_EMIT postIdChanged();
}

void PostDetailState::setEmbedded(bool embedded)
{
    if (embedded == m_embedded)
        return;
    m_embedded = embedded;
    Q_EMIT embeddedChanged();
}

// Runs the load once, however often it is called. The post id must be set by then, because
// setPostId itself loads nothing.
void PostDetailState::start()
{
    if (m_started)
        return;
    m_started = true;
    load();
}

QString PostDetailState::timeLabel() const
{
    return CommunityPost::formatTime(m_post ? m_post->createdAt() : QString(), Clock::instance().now());
}

QString PostDetailState::commentHeading() const
{
    return u"评论 ("_s + QString::number(m_commentCount) + u")"_s;
}

QString PostDetailState::replyLine() const
{
    return m_replyTargetId.isEmpty() ? QString() : u"回复 @"_s + m_replyTargetName;
}

void PostDetailState::setInput(const QString &text)
{
    if (text == m_input)
        return;
    m_input = text;
    Q_EMIT inputChanged();
}

// Both ids have to be known. Comparing the optionals directly would make a signed-out user the
// owner of a post without an author number, since two empty optionals are equal.
bool PostDetailState::isMyPost() const
{
    if (!m_post)
        return false;
    const std::optional<qint64> me = StorageUtil::userId();
    const std::optional<qint64> author = m_post->authorNumber();
    return me && author && *me == *author;
}

bool PostDetailState::showsActions() const
{
    return m_post && (isMyPost() || StorageUtil::isAdmin());
}

// Fetches the post, shows it, then fetches the comments. Only a missing post counts as a failure;
// if the comments don't arrive, the post stays up and the thread is left as it was.
QCoro::Task<> PostDetailState::load()
{
    auto alive = guard(this);
    std::optional<PostDetail> post;
    try {
        // The loads end with the detail (a pane showing another post).
        auto call = [&] {
            // The scope lives only inside the lambda: it covers the making of the call and is gone
            // before the coroutine suspends.
            RequestOwnerScope scope(this);
            return m_api.postDetail(m_postId);
        }();
        const ApiResponse<PostDetail> answer = co_await std::move(call);
        post = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive)
        co_return;
    // Cleared for both outcomes before changed is emitted, so a binding never sees a failed or
    // loaded post that still counts as loading.
    m_loading = false;
    if (!post) {
        m_failed = true;
        Q_EMIT changed();
        co_return;
    }
    m_post = std::move(post);
    // The counts are copied out of the post so that the actions can change them without touching
    // the record.
    m_likes = m_post->view.likesCount;
    m_liked = m_post->view.isLiked;
    m_bookmarked = m_post->view.isBookmarked;
    m_commentCount = m_post->view.commentsCount;
    Q_EMIT changed();
    // Must be emitted before m_countsLoaded is set; the other way round the embedded detail would
    // report the loaded numbers as if the user had changed them.
    Q_EMIT countsChanged();
    // From here on each change of a count is the user's (or its undoing).
    m_countsLoaded = true;

    std::optional<QList<CommunityComment>> thread;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return m_api.commentThread(m_postId);
        }();
        const ApiResponse<QList<CommunityComment>> answer = co_await std::move(call);
        thread = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive || !thread)
        co_return;
    m_thread.reset(*thread);
}

// Snapshot of the current counts and the post's own map, which is empty when no post was loaded.
// The "deleted" key is present only after a deletion, so its absence means the post still exists.
QVariantMap PostDetailState::buildResult(bool deleted) const
{
    QVariantMap result{{u"liked"_s, m_liked},
                       {u"likes"_s, m_likes},
                       {u"bookmarked"_s, m_bookmarked},
                       {u"comments"_s, m_commentCount},
                       {u"post"_s, m_post ? m_post->map.toVariantMap() : QVariantMap()}};
    if (deleted)
        result.insert(u"deleted"_s, true);
    return result;
}

// Hands the result over once. m_left is set first, so a second call does nothing and a request
// that fails later can still correct the counts here but no longer reports them.
void PostDetailState::leave(bool deleted)
{
    if (m_left)
        return;
    m_left = true;
    const QVariantMap result = buildResult(deleted);
    if (m_embedded) {
        Q_EMIT finished(result);
        return;
    }
    // Opened as the first page there is nothing to go back to: home.
    if (AppRouter *router = AppRouter::instance()) {
        if (!router->pop(result))
            router->go(u"/home"_s);
    }
}

// ---- post actions -------------------------------------------------------------------

void PostDetailState::toggleLike()
{
    runLike();
}

QCoro::Task<> PostDetailState::runLike()
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    // Kept in the coroutine for the undo. An unliked post with 5 likes shows liked and 6 at once;
    // if the request throws, it goes back to unliked and 5.
    const bool oldLiked = m_liked;
    const int oldLikes = m_likes;
    m_liked = !oldLiked;
    // Reads the flag already flipped above, so the order of these two lines decides the sign.
    m_likes += m_liked ? 1 : -1;
    Q_EMIT countsChanged();
    bool failed = false;
    try {
        auto call = m_api.toggleLike(m_postId);
        co_await std::move(call);
    } catch (const std::exception &) {
        failed = true;
    }
    // On success nothing more is done: the flipped value stands and the server's answer is not
    // read.
    if (!alive || !failed)
        co_return;
    // Only this tap's own value comes back, so the result never reports a
    // state the server refused.
    m_liked = oldLiked;
    m_likes = oldLikes;
    Q_EMIT countsChanged();
    Haptics::instance().heavyImpact();
    IOSToast::show(this, u"点赞失败，请重试"_s, true);
}

void PostDetailState::toggleBookmark()
{
    runBookmark();
}

// Same pattern as runLike: flip, announce, send, and put the old value back if the request throws.
// Adding a bookmark gives a second light tap, removing one does not.
QCoro::Task<> PostDetailState::runBookmark()
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const bool old = m_bookmarked;
    m_bookmarked = !old;
    if (m_bookmarked)
        Haptics::instance().lightImpact();
    Q_EMIT countsChanged();
    bool failed = false;
    try {
        auto call = m_api.toggleBookmark(m_postId);
        co_await std::move(call);
    } catch (const std::exception &) {
        failed = true;
    }
    if (!alive || !failed)
        co_return;
    m_bookmarked = old;
    Q_EMIT countsChanged();
    Haptics::instance().heavyImpact();
    IOSToast::show(this, u"收藏操作失败，请重试"_s, true);
}

void PostDetailState::forward()
{
    if (!m_post)
        return;
    Haptics::instance().lightImpact();
    const QJsonObject &map = m_post->map;
    // Takes a field as text whatever its JSON type: a number is converted, and a missing key gives
    // an empty string.
    const auto textOr = [&map](const QString &key) {
        const QJsonValue v = map.value(key);
        return v.isString() ? v.toString() : v.toVariant().toString();
    };
    // The shared card carries one picture, so only the first image goes along; no image or no
    // video is passed as an empty optional, not as an empty string.
    const QStringList images = m_post->imageUrls();
    const std::optional<QString> image = images.isEmpty() ? std::nullopt : std::optional<QString>(images.first());
    const std::optional<QString> video =
        m_post->videoUrl().isEmpty() ? std::nullopt : std::optional<QString>(m_post->videoUrl());
    showPostForwardSheet(textOr(u"nickname"_s), textOr(u"content"_s), image, m_postId, textOr(u"tag"_s), video);
}

void PostDetailState::showActions()
{
    Haptics::instance().selectionClick();
    // The author gets edit and delete, an administrator on someone else's post only delete, under
    // its own label. Rights are checked again here because the slot can be called without the
    // control being shown.
    const bool mine = isMyPost();
    const bool admin = StorageUtil::isAdmin();
    if (!m_post || (!mine && !admin)) {
        IOSToast::show(this, u"只能编辑或删除自己发布的帖子"_s);
        return;
    }
    const QString content = m_post->content();
    // Longer content is cut for the title: 30 characters become the first 24 and "…", while
    // exactly 24 stay whole.
    const QString title = content.size() > 24 ? content.left(24) + u"…"_s : content;
    // The sheet may outlive this detail, so its callbacks hold a weak pointer and do nothing once
    // the state is gone.
    QPointer<PostDetailState> self(this);
    QList<ActionSheetItem> items;
    if (mine) {
        items.append({u"编辑"_s, [self] {
                          if (self)
                              self->editPost();
                      }});
    }
    items.append({mine ? u"删除"_s : u"删除（管理员）"_s,
                  [self] {
                      if (self)
                          self->deletePost();
                  },
                  true});
    IOSDialog::actionSheet(std::move(items), title);
}

void PostDetailState::deletePost()
{
    runDelete();
}

// Not optimistic, unlike the likes: the detail is left with "deleted" in the result only after the
// server has accepted the deletion.
QCoro::Task<> PostDetailState::runDelete()
{
    auto alive = guard(this);
    try {
        auto call = m_api.deletePost(m_postId);
        co_await std::move(call);
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        // A refusal or a lost request: the post stays and the reason shows.
        Haptics::instance().heavyImpact();
        IOSToast::show(this, friendlyErrorMessage(error, u"删除失败，请重试"_s), true);
        co_return;
    }
    if (!alive)
        co_return;
    Haptics::instance().lightImpact();
    leave(true);
}

void PostDetailState::editPost()
{
    if (m_post)
        runEdit();
}

QCoro::Task<> PostDetailState::runEdit()
{
    auto alive = guard(this);
    AppRouter *router = AppRouter::instance();
    if (!router || !m_post)
        co_return;
    // This reference is used only to fill the route's map, before the coroutine suspends. After
    // the wait the code goes through m_post again.
    const PostDetail &post = *m_post;
    const QVariantMap extra{
        {u"post"_s,
         QVariantMap{
             {u"id"_s, post.id()},
             {u"content"_s, post.content()},
             {u"tag"_s, post.tag()}, // "其他" when the post has none
             {u"imageUrls"_s, post.imageUrls()},
             {u"videoUrl"_s, post.videoUrl().isEmpty() ? QVariant() : QVariant(post.videoUrl())},
             {u"videoCoverUrl"_s, post.videoCoverUrl().isEmpty() ? QVariant() : QVariant(post.videoCoverUrl())}}}};
    auto pushed = router->push(u"/community/compose"_s, extra);
    const QVariant result = co_await std::move(pushed);
    // Going back without publishing gives no map, and then the post stays as it is. Only a map
    // whose action is "updated" is applied.
    if (!alive || !m_post || result.typeId() != QMetaType::QVariantMap)
        co_return;
    const QVariantMap map = result.toMap();
    if (map.value(u"action"_s).toString() != u"updated"_s)
        co_return;
    try {
        m_post->applyEdit(map);
    } catch (const std::exception &) {
        co_return;
    }
    Q_EMIT changed();
}

void PostDetailState::openAuthor()
{
    if (m_post)
        openUser(m_post->userId());
}

// An id that isn't a whole number ends here without haptics or navigation.
void PostDetailState::openUser(const QString &userId)
{
    const std::optional<qint64> id = wholeNumber(userId);
    if (!id)
        return;
    Haptics::instance().selectionClick();
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/community/user/"_s + QString::number(*id));
}

void PostDetailState::tapCommentCount()
{
    Haptics::instance().lightImpact();
}

// ---- comments ---------------------------------------------------------------------------

void PostDetailState::toggleCommentLike(const QString &commentId)
{
    if (m_thread.rowOf(commentId) >= 0)
        runCommentLike(commentId);
}

// Takes the id by value, because a reference to the caller's string would dangle once the
// coroutine is suspended.
QCoro::Task<> PostDetailState::runCommentLike(QString commentId)
{
    auto alive = guard(this);
    const bool wasLiked = m_thread.comments().at(m_thread.rowOf(commentId)).isLiked;
    // Shows the expected state at once: a liked comment with 5 likes becomes unliked with 4, and
    // the count never drops below 0.
    m_thread.change(m_thread.rowOf(commentId), [wasLiked](CommunityComment &c) {
        c.isLiked = !wasLiked;
        c.likesCount = wasLiked ? std::max(0, c.likesCount - 1) : c.likesCount + 1;
    });
    try {
        const std::optional<qint64> id = wholeNumber(commentId);
        // Thrown inside the try on purpose, so that a non-numeric id takes the same undo path as a
        // failed request.
        if (!id)
            throw ParseError("comment id is not a number");
        auto call = m_api.commentLike(*id);
        const ApiResponse<CommentLikeState> answer = co_await std::move(call);
        if (!alive || !answer.data)
            co_return;
        const CommentLikeState state = *answer.data;
        // The server's state replaces the guess. When it sends no count, the locally adjusted one
        // stays.
        m_thread.change(m_thread.rowOf(commentId), [state](CommunityComment &c) {
            c.isLiked = state.liked;
            c.likesCount = state.likesCount.value_or(c.likesCount);
        });
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        m_thread.change(m_thread.rowOf(commentId), [wasLiked](CommunityComment &c) {
            c.isLiked = wasLiked;
            c.likesCount += wasLiked ? 1 : -1;
        });
    }
}

// Makes a top-level comment the reply target and replaces the input with its "@nickname " prefix;
// text already typed is lost.
void PostDetailState::replyTo(const QString &commentId)
{
    const int row = m_thread.rowOf(commentId);
    if (row < 0)
        return;
    m_replyTargetId = commentId;
    m_replyTargetName = m_thread.comments().at(row).nickname;
    Q_EMIT replyChanged();
    setInput(u"@"_s + m_replyTargetName + u" "_s);
}

// Drops the target and empties the whole input, not just the prefix.
void PostDetailState::clearReplyTarget()
{
    m_replyTargetId.clear();
    m_replyTargetName.clear();
    Q_EMIT replyChanged();
    setInput(QString());
}

void PostDetailState::loadAllReplies(const QString &commentId)
{
    if (m_thread.rowOf(commentId) >= 0)
        runLoadReplies(commentId);
}

QCoro::Task<> PostDetailState::runLoadReplies(QString commentId)
{
    auto alive = guard(this);
    std::optional<QList<CommunityComment>> replies;
    try {
        const std::optional<qint64> id = wholeNumber(commentId);
        if (!id)
            co_return;
        auto call = [&] {
            RequestOwnerScope scope(this);
            return m_api.replyList(*id);
        }();
        const ApiResponse<QList<CommunityComment>> answer = co_await std::move(call);
        replies = answer.data;
    } catch (const std::exception &) {
    }
    if (!alive || !replies)
        co_return;
    // Replaces the listed replies instead of adding to them, so those already shown don't appear
    // twice.
    m_thread.change(m_thread.rowOf(commentId), [&replies](CommunityComment &c) { c.replies = *replies; });
}

void PostDetailState::send()
{
    if (!m_input.trimmed().isEmpty())
        runSend();
}

QCoro::Task<> PostDetailState::runSend()
{
    auto alive = guard(this);
    const QString text = m_input.trimmed();
    // Text and parent are fixed before the wait, so picking another reply target meanwhile doesn't
    // redirect this comment. Without a target the parent is empty and the comment is top-level.
    const std::optional<qint64> parentId = wholeNumber(m_replyTargetId);
    QString failure;
    std::optional<CommunityComment> comment;
    try {
        auto call = m_api.sendComment(m_postId, text, parentId);
        const ApiResponse<CommunityComment> answer = co_await std::move(call);
        comment = answer.data;
    } catch (const std::exception &error) {
        failure = friendlyErrorMessage(error, u"评论发送失败，请重试"_s);
    }
    if (!alive)
        co_return;
    // Covers a thrown error and also an answer without a comment; in the second case failure is
    // empty and the general text is shown.
    if (!comment) {
        // The text and the reply target stay for another try.
        Haptics::instance().heavyImpact();
        IOSToast::show(this, failure.isEmpty() ? u"评论发送失败，请重试"_s : failure, true);
        co_return;
    }
    if (!parentId) {
        m_thread.append(*comment);
    } else {
        const CommunityComment added = *comment;
        // A reply joins its parent's list and adds no row. If the parent is no longer in the
        // thread, the edit is skipped.
        m_thread.change(m_thread.rowOf(QString::number(*parentId)),
                        [&added](CommunityComment &c) { c.replies.append(added); });
    }
    // Replies count too, so the heading's number can be higher than the number of rows.
    ++m_commentCount;
    Q_EMIT countsChanged();
    m_replyTargetId.clear();
    m_replyTargetName.clear();
    Q_EMIT replyChanged();
    setInput(QString());
    Haptics::instance().lightImpact();
}

} // namespace bm

#include "moc_post_detail_state.cpp"

/*
 * Builds the community requests: it puts ids into the address, page numbers and filters into the
 * query and written content into a JSON body, then hands the client a converter for the answer.
 * Several endpoints are offered twice, once as raw JSON and once as records, such as getPost with
 * postDetail, or getNestedComments with commentThread. A change to such an address or its
 * parameters has to be made in both places. The methods return the client's task without awaiting
 * it, so failures reach whoever awaits that task.
 */
#include "api/community_api.h"

#include "api/endpoint_support.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace bm {

namespace {
// Base of the post addresses; pathSegment brings its own leading slash, so post 7's like address
// becomes "/community/posts/7/like".
const QString kPosts = u"/community/posts"_s;
} // namespace

// Shared by the raw JSON lists: it fixes the page size at 20 and takes the elements out with
// conv::items. The path is taken by value so that it can be moved on to the client.
QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::page(QString path, int page)
{
    return m_client->get(std::move(path), paged(page, 20), {}, &conv::items);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getPosts(int page)
{
    // The int parameter hides the method of the same name, so the call needs this->; without it
    // the compiler would try to call an int.
    return this->page(kPosts, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getFeed(int page)
{
    return this->page(u"/community/feed"_s, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getMyPosts(int page)
{
    return this->page(u"/community/posts/mine"_s, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getBookmarkedPosts(int page)
{
    return this->page(u"/community/bookmarks"_s, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getLikedPosts(int page)
{
    return this->page(u"/community/likes"_s, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getCommentedPosts(int page)
{
    return this->page(u"/community/comments/mine"_s, page);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::searchPosts(QString keyword, int page)
{
    Query query = paged(page, 20);
    // An empty keyword is left out of the query altogether. The text is not trimmed, so a keyword
    // of one space is still sent.
    if (!keyword.isEmpty())
        query.add(u"keyword"_s, keyword);
    return m_client->get(u"/community/search"_s, std::move(query), {}, &conv::items);
}

// Picks the address for a feed list and reads one page of it as CommunityPost records. The keyword
// counts for Search alone and is ignored for the other lists. These addresses repeat those of the
// raw JSON getters above, so keep the two in step.
QCoro::Task<ApiResponse<QList<CommunityPost>>> CommunityApi::postPage(PostList list, int page, QString keyword)
{
    QString path;
    Query query = paged(page, 20);
    // There is no default case: a new PostList value without a case of its own would leave the
    // path empty and send the request to no particular endpoint.
    switch (list) {
    case PostList::Recommended:
        // This is a copy, so moving path into the request below leaves kPosts intact for later
        // calls.
        path = kPosts;
        break;
    case PostList::MyPosts:
        path = u"/community/posts/mine"_s;
        break;
    case PostList::Following:
        path = u"/community/feed"_s;
        break;
    case PostList::Liked:
        path = u"/community/likes"_s;
        break;
    case PostList::Commented:
        path = u"/community/comments/mine"_s;
        break;
    case PostList::Bookmarked:
        path = u"/community/bookmarks"_s;
        break;
    case PostList::Search:
        path = u"/community/search"_s;
        if (!keyword.isEmpty())
            query.add(u"keyword"_s, keyword);
        break;
    }
    return m_client->get(std::move(path), std::move(query), {}, &CommunityPost::pageFromJson);
}

QCoro::Task<ApiResponse<QList<CommunityUserPost>>> CommunityApi::getUserPosts(qint64 userId)
{
    // Page 1 is fixed here, so callers cannot reach posts beyond the first 20.
    return m_client->get(u"/community/users"_s + pathSegment(userId) + u"/posts"_s, paged(1, 20), {},
                         &conv::itemsListOf<CommunityUserPost>);
}

QCoro::Task<ApiResponse<CommunityProfile>> CommunityApi::getUserProfile(qint64 userId)
{
    return m_client->get(u"/community/users"_s + pathSegment(userId) + u"/profile"_s, {}, {},
                         &CommunityProfile::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::getPost(qint64 postId)
{
    return m_client->get(kPosts + pathSegment(postId), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::createPost(QString content, QString tag, PostAttachments extra)
{
    // Content and tag are written even when empty; the attachments follow only when they hold
    // something. updatePost differs in that it writes its fields unconditionally.
    OrderedJsonWriter body;
    body.add(u"content"_s, content).add(u"tag"_s, tag);
    if (!extra.imageUrls.isEmpty())
        body.add(u"imageUrls"_s, extra.imageUrls);
    if (!extra.videoUrls.isEmpty())
        body.add(u"videoUrls"_s, extra.videoUrls);
    if (!extra.videoCoverUrl.isEmpty())
        body.add(u"videoCoverUrl"_s, extra.videoCoverUrl);
    // The ids go out as one comma-joined string, not as a JSON array: 3 and 17 become "3,17".
    // as_const keeps the loop from detaching the shared list.
    if (!extra.mentionUserIds.isEmpty()) {
        QStringList ids;
        for (qint64 id : std::as_const(extra.mentionUserIds))
            ids << QString::number(id);
        body.add(u"mentionUserIds"_s, ids.join(u','));
    }
    return m_client->post(kPosts, {}, body, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::updatePost(qint64 postId, QString content, QString imageUrls,
                                                               QString tag, QString videoCoverUrl, QString videoUrls)
{
    // The parameters arrive in a different order from the one written here, and all the texts are
    // QString, so swapped arguments would compile unnoticed. An empty text is still sent under its
    // key.
    return m_client->put(kPosts + pathSegment(postId), {},
                         OrderedJsonWriter()
                             .add(u"content"_s, content)
                             .add(u"tag"_s, tag)
                             .add(u"imageUrls"_s, imageUrls)
                             .add(u"videoUrls"_s, videoUrls)
                             .add(u"videoCoverUrl"_s, videoCoverUrl),
                         &conv::map);
}

QCoro::Task<ApiResponse<QJsonValue>> CommunityApi::deletePost(qint64 postId)
{
    return m_client->del(kPosts + pathSegment(postId));
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::toggleLike(qint64 postId)
{
    // The request does not say which state is wanted, so sending it a second time undoes the
    // first; a blind retry may reverse the user's choice. The bookmark, comment-like and follow
    // calls work the same way.
    return m_client->post(kPosts + pathSegment(postId) + u"/like"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::toggleBookmark(qint64 postId)
{
    return m_client->post(kPosts + pathSegment(postId) + u"/bookmark"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getNestedComments(qint64 postId)
{
    // Asks for the first page only. No parameter hides the page method here, so it can be called
    // without this->.
    return page(kPosts + pathSegment(postId) + u"/comments/nested"_s, 1);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::addComment(qint64 postId, QString content,
                                                               std::optional<qint64> parentId)
{
    return m_client->post(kPosts + pathSegment(postId) + u"/comments"_s, {},
                          OrderedJsonWriter().add(u"content"_s, content).addOpt(u"parentId"_s, parentId), &conv::map);
}

QCoro::Task<ApiResponse<QJsonArray>> CommunityApi::getReplies(qint64 commentId)
{
    // Replies are requested without page numbers, and the answer is read with conv::list where the
    // paged lists use conv::items.
    return m_client->get(u"/community/comments"_s + pathSegment(commentId) + u"/replies"_s, {}, {}, &conv::list);
}

QCoro::Task<ApiResponse<QJsonObject>> CommunityApi::toggleCommentLike(qint64 commentId)
{
    return m_client->post(u"/community/comments"_s + pathSegment(commentId) + u"/like"_s, {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<PostDetail>> CommunityApi::postDetail(qint64 postId)
{
    // Same request as getPost, converted to a PostDetail.
    return m_client->get(kPosts + pathSegment(postId), {}, {}, &PostDetail::fromJson);
}

QCoro::Task<ApiResponse<QList<CommunityComment>>> CommunityApi::commentThread(qint64 postId)
{
    return m_client->get(kPosts + pathSegment(postId) + u"/comments/nested"_s, paged(1, 20), {},
                         &CommunityComment::threadFromJson);
}

QCoro::Task<ApiResponse<QList<CommunityComment>>> CommunityApi::replyList(qint64 commentId)
{
    return m_client->get(u"/community/comments"_s + pathSegment(commentId) + u"/replies"_s, {}, {},
                         &CommunityComment::repliesFromJson);
}

QCoro::Task<ApiResponse<CommunityComment>> CommunityApi::sendComment(qint64 postId, QString content,
                                                                     std::optional<qint64> parentId)
{
    // The lambda passes fromJson the answer's data and nothing else. It captures nothing, so it
    // stays valid after this method has returned and the task is still pending.
    return m_client->post(kPosts + pathSegment(postId) + u"/comments"_s, {},
                          OrderedJsonWriter().add(u"content"_s, content).addOpt(u"parentId"_s, parentId),
                          [](const QJsonValue &data) { return CommunityComment::fromJson(data); });
}

QCoro::Task<ApiResponse<CommentLikeState>> CommunityApi::commentLike(qint64 commentId)
{
    return m_client->post(u"/community/comments"_s + pathSegment(commentId) + u"/like"_s, {}, {},
                          &CommentLikeState::fromJson);
}

QCoro::Task<ApiResponse<FollowState>> CommunityApi::toggleFollow(qint64 userId)
{
    return m_client->post(u"/community/users"_s + pathSegment(userId) + u"/follow"_s, {}, {}, &FollowState::fromJson);
}

QCoro::Task<ApiResponse<QList<FollowRow>>> CommunityApi::getFollowing(std::optional<qint64> userId)
{
    // The user is optional, so the id goes into the query instead of the address; getFollowers
    // does the same.
    return m_client->get(u"/community/following"_s, Query().addOpt(u"userId"_s, userId), {}, &conv::listOf<FollowRow>);
}

QCoro::Task<ApiResponse<QList<FollowRow>>> CommunityApi::getFollowers(std::optional<qint64> userId)
{
    return m_client->get(u"/community/followers"_s, Query().addOpt(u"userId"_s, userId), {}, &conv::listOf<FollowRow>);
}

} // namespace bm

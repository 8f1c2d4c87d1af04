#pragma once

#include "api/api_client.h"
#include "models/community_post.h"
#include "models/community_records.h"
#include "models/post_detail_records.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <optional>

namespace bm {

// What a new post may carry besides its text and tag; an empty value is
// left out of the request.
struct PostAttachments {
    QString imageUrls{}; // uploaded image addresses joined with ","
    QList<qint64> mentionUserIds{};
    QString videoCoverUrl{};
    QString videoUrls{}; // the one uploaded video's address
};

// The student community: posts, comments, likes, bookmarks, follows and
// user profiles. Paged lists come 20 to a page; like, bookmark, follow and
// comment-like are toggles.
// The feed's lists; `Search` takes a keyword.
enum class PostList { Recommended, MyPosts, Following, Liked, Commented, Bookmarked, Search };

class CommunityApi
{
public:
    explicit CommunityApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<QJsonArray>> getPosts(int page);
    QCoro::Task<ApiResponse<QJsonArray>> getFeed(int page);
    QCoro::Task<ApiResponse<QJsonArray>> getMyPosts(int page);
    QCoro::Task<ApiResponse<QJsonArray>> getBookmarkedPosts(int page);
    QCoro::Task<ApiResponse<QJsonArray>> getLikedPosts(int page);
    QCoro::Task<ApiResponse<QJsonArray>> getCommentedPosts(int page);
    QCoro::Task<ApiResponse<QJsonArray>> searchPosts(QString keyword, int page);
    // One page (20) of a feed list as records; a bad element fails the page.
    QCoro::Task<ApiResponse<QList<CommunityPost>>> postPage(PostList list, int page, QString keyword = {});
    // The first page (20) of a member's posts.
    QCoro::Task<ApiResponse<QList<CommunityUserPost>>> getUserPosts(qint64 userId);
    QCoro::Task<ApiResponse<CommunityProfile>> getUserProfile(qint64 userId);
    QCoro::Task<ApiResponse<QJsonObject>> getPost(qint64 postId);
    QCoro::Task<ApiResponse<QJsonObject>> createPost(QString content, QString tag, PostAttachments extra = {});
    // Always sends all five texts, empty ones included.
    QCoro::Task<ApiResponse<QJsonObject>> updatePost(qint64 postId, QString content, QString imageUrls, QString tag,
                                                     QString videoCoverUrl, QString videoUrls);
    QCoro::Task<ApiResponse<QJsonValue>> deletePost(qint64 postId);
    QCoro::Task<ApiResponse<QJsonObject>> toggleLike(qint64 postId);
    QCoro::Task<ApiResponse<QJsonObject>> toggleBookmark(qint64 postId);
    QCoro::Task<ApiResponse<QJsonArray>> getNestedComments(qint64 postId);
    // `parentId` names the comment answered.
    QCoro::Task<ApiResponse<QJsonObject>> addComment(qint64 postId, QString content,
                                                     std::optional<qint64> parentId = std::nullopt);
    QCoro::Task<ApiResponse<QJsonArray>> getReplies(qint64 commentId);
    QCoro::Task<ApiResponse<QJsonObject>> toggleCommentLike(qint64 commentId);

    // The post detail's calls, answered as records.
    QCoro::Task<ApiResponse<PostDetail>> postDetail(qint64 postId);
    // The first page (20) of top-level comments with their first replies.
    QCoro::Task<ApiResponse<QList<CommunityComment>>> commentThread(qint64 postId);
    QCoro::Task<ApiResponse<QList<CommunityComment>>> replyList(qint64 commentId);
    QCoro::Task<ApiResponse<CommunityComment>> sendComment(qint64 postId, QString content,
                                                           std::optional<qint64> parentId = std::nullopt);
    QCoro::Task<ApiResponse<CommentLikeState>> commentLike(qint64 commentId);
    // The answer's boolean `following` is the new state.
    QCoro::Task<ApiResponse<FollowState>> toggleFollow(qint64 userId);
    // Without a user, the signed-in user's lists.
    QCoro::Task<ApiResponse<QList<FollowRow>>> getFollowing(std::optional<qint64> userId = std::nullopt);
    QCoro::Task<ApiResponse<QList<FollowRow>>> getFollowers(std::optional<qint64> userId = std::nullopt);

private:
    QCoro::Task<ApiResponse<QJsonArray>> page(QString path, int page);

    ApiClient *m_client;
};

} // namespace bm

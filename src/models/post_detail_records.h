#pragma once

// What the post detail reads: the post as the server sent it (kept as its
// map, which the detail reports back to its caller) and the comment thread.

#include "models/community_post.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One comment or reply. Every key is optional; replies nest to any depth.
// The like flag and count and the replies change after it is read.
struct CommunityComment {
    Q_GADGET
    QML_VALUE_TYPE(communityComment)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString initial READ initial)
    // The picture's path, or undefined when the comment has none.
    Q_PROPERTY(QVariant avatarUrl READ avatarValue)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(int likesCount MEMBER likesCount)
    Q_PROPERTY(bool isLiked MEMBER isLiked)
    Q_PROPERTY(int replyCount MEMBER replyCount)
    // The like control's text: the count, or "赞" below 1.
    Q_PROPERTY(QString likeText READ likeText)
public:
    QString id = QStringLiteral("null"); // the text of "id"; "null" when absent
    QString nickname = QStringLiteral("匿名用户");
    std::optional<QString> avatarUrl;
    QString timeLabel = QStringLiteral("刚刚"); // relative time, made once when read
    QString content;
    QString userId;
    int likesCount = 0;
    bool isLiked = false;
    QList<CommunityComment> replies;
    int replyCount = 0;

    QString initial() const;
    QVariant avatarValue() const { return avatarUrl ? QVariant(*avatarUrl) : QVariant(); }
    QString likeText() const;
    // Replies as gadgets for QML.
    QVariantList replyValues() const;
    // Fewer replies listed than the thread holds (and at least one listed).
    bool hasMoreReplies() const { return !replies.isEmpty() && replies.size() < replyCount; }

    // Fails (ParseError) when `json` is not an object, a count is not a
    // number, or "replies" is not a list of comments.
    static CommunityComment fromJson(const QJsonValue &json, const QDateTime &now);
    static CommunityComment fromJson(const QJsonValue &json);
    // A list of comments (the thread's page under `items`, or a plain list);
    // one bad element fails the whole list.
    static QList<CommunityComment> listFromJson(const QJsonValue &data, const QDateTime &now);
    static QList<CommunityComment> threadFromJson(const QJsonValue &data);
    static QList<CommunityComment> repliesFromJson(const QJsonValue &data);
};

// The post the detail shows: the server's map (with edits made on the
// detail) and the values read from it.
struct PostDetail {
    Q_GADGET
    QML_VALUE_TYPE(postDetail)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString userId READ userId)
    Q_PROPERTY(QString nickname READ nickname)
    Q_PROPERTY(QString initial READ initial)
    Q_PROPERTY(QVariant avatarUrl READ avatarValue)
    Q_PROPERTY(QString content READ content)
    Q_PROPERTY(QStringList imageUrls READ imageUrls)
    Q_PROPERTY(QString videoUrl READ videoUrl)
    Q_PROPERTY(QString videoCoverUrl READ videoCoverUrl)
public:
    QJsonObject map;    // as the server sent it, with the detail's edits
    CommunityPost view; // read from `map`

    QString id() const { return view.id; }
    QString userId() const { return view.userId; }
    QString nickname() const { return view.nickname; }
    QString initial() const { return view.initial(); }
    QVariant avatarValue() const { return view.avatarValue(); }
    QString content() const { return view.content; }
    QString tag() const { return view.tag; }
    QStringList imageUrls() const { return view.imageUrls; }
    QString videoUrl() const { return view.videoUrl; }
    QString videoCoverUrl() const { return view.videoCoverUrl; }
    QString createdAt() const;
    // The author's id as an integer: a number truncated, or a decimal text.
    std::optional<qint64> authorNumber() const;

    // Fails (ParseError) when `json` is not an object or a count is not a
    // number.
    static PostDetail fromJson(const QJsonValue &json);
    // Takes the compose page's "updated" result: content, tag, pictures
    // (joined with ","), video and cover.
    void applyEdit(const QVariantMap &result);
};

// The answer to a comment like: the new flag, and the count when given.
struct CommentLikeState {
    bool liked = false; // true only for the boolean true
    std::optional<int> likesCount;

    static CommentLikeState fromJson(const QJsonValue &json);
};

} // namespace bm

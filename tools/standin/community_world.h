#pragma once

// The stand-in's community: six demo members besides the accounts, about
// fifty posts (the newest with a short clip and its cover), and who follows
// whom. Made on first use (world()).

#include "store.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace bm::standin::community {

struct Member {
    qint64 id = 0;
    QString nickname;
    QString avatarUrl;
    QString studyGoal;
    // Answers every follow with a refusal (to show the client's handling).
    bool refusesFollows = false;
};

struct Post {
    qint64 id = 0;
    qint64 authorId = 0;
    QString content;
    QString tag;
    QStringList imageUrls;
    QString videoUrl;
    QString videoCoverUrl;
    int likes = 0;
    int comments = 0;
    QDateTime createdAt;
};

struct Comment {
    qint64 id = 0;
    qint64 postId = 0;
    qint64 parentId = 0; // 0 for a top-level comment
    qint64 authorId = 0;
    QString content;
    int likes = 0;
    QDateTime createdAt;
};

struct World {
    QList<Member> members;
    QList<Post> posts;                   // newest first
    QSet<QPair<qint64, qint64>> follows; // (follower, followed)
    QSet<QPair<qint64, qint64>> likes;   // (user, post)
    QSet<QPair<qint64, qint64>> bookmarks;
    QSet<QPair<qint64, qint64>> commentLikes; // (user, comment)
    QList<Comment> comments;                  // oldest first
    qint64 lastPostId = 0;
    qint64 lastCommentId = 0;

    const Member *member(qint64 id) const;
    bool followsUser(qint64 follower, qint64 followed) const { return follows.contains({follower, followed}); }
};

// The demo member ids.
inline constexpr qint64 kFirstMemberId = 20001;
inline constexpr qint64 kRefusingMemberId = 20006;

World &world(Store &store);

} // namespace bm::standin::community

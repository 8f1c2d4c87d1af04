#pragma once

// What the community's profile and follow screens read of the server's
// answers. Every key is optional; each field states its default.

#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// A member's public profile as the profile page shows it.
struct CommunityProfile {
    Q_GADGET
    QML_VALUE_TYPE(communityProfile)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(QString studyGoal MEMBER studyGoal)
    Q_PROPERTY(bool isSelf MEMBER isSelf)
    Q_PROPERTY(bool following MEMBER following)
    Q_PROPERTY(QString postCount MEMBER postCount)
    Q_PROPERTY(QString followingCount MEMBER followingCount)
    Q_PROPERTY(QString followerCount MEMBER followerCount)
public:
    QString nickname = QStringLiteral("用户");
    QString avatarUrl;                       // "" when absent
    QString studyGoal;                       // "" when absent
    bool isSelf = false;                     // true only for the boolean true
    bool following = false;                  // the signed-in user follows this member
    QString postCount = QStringLiteral("0"); // the server's value as text
    QString followingCount = QStringLiteral("0");
    QString followerCount = QStringLiteral("0");

    // The follower count as an integer (0 when it is not one).
    qint64 followerNumber() const;
    // Follows or unfollows: the flag and the follower count by one.
    void applyFollow(bool nowFollowing);

    static CommunityProfile fromJson(const QJsonValue &json);
    bool operator==(const CommunityProfile &) const = default;
};

// One post of a member's post list (the profile's cards).
struct CommunityUserPost {
    Q_GADGET
    QML_VALUE_TYPE(communityUserPost)
    Q_PROPERTY(double id READ idValue)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(double likeCount READ likeCountValue)
    Q_PROPERTY(double commentCount READ commentCountValue)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(QString timeText READ timeText)
public:
    qint64 id = 0;
    QString content;
    QString tag;
    // `likeCount`, else the feed's `likesCount`; 0 when both are absent.
    qint64 likeCount = 0;
    qint64 commentCount = 0;
    QString createdAt;

    double idValue() const { return double(id); }
    double likeCountValue() const { return double(likeCount); }
    double commentCountValue() const { return double(commentCount); }
    QString timeText() const { return shownTime(createdAt); }
    // "2025-03-01T08:05:09" -> "2025-03-01 08:05"; shorter values unchanged.
    static QString shownTime(const QString &createdAt);

    static CommunityUserPost fromJson(const QJsonValue &json);
    friend bool operator==(const CommunityUserPost &, const CommunityUserPost &) = default;
};

// One member of a following or followers list; also the mention candidates
// of the compose page.
struct FollowRow {
    Q_GADGET
    QML_VALUE_TYPE(followRow)
    Q_PROPERTY(double userId READ userIdValue)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString avatarUrl MEMBER avatarUrl)
    Q_PROPERTY(bool isSelf MEMBER isSelf)
    Q_PROPERTY(bool following MEMBER following)
public:
    qint64 userId = 0; // 0 when absent
    bool hasUserId = false;
    QString nickname = QStringLiteral("用户");
    bool hasNickname = false;
    QString avatarUrl;
    bool isSelf = false;
    bool following = false;

    double userIdValue() const { return double(userId); }
    static FollowRow fromJson(const QJsonValue &json);
};

// The answer to a follow toggle.
struct FollowState {
    bool following = false; // true only for the boolean true

    static FollowState fromJson(const QJsonValue &json);
};

} // namespace bm

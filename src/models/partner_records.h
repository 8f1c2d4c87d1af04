#pragma once

// What the client reads of the server's study-buddy answers.
//
// The buddy answers are read key by key with a default for each absent (or
// null) key. Keys the server documents as texts must be texts when present
// (a mistyped one fails the parse of the whole answer, which the screens
// treat as a failed load); keys it documents as "any" are turned into text
// (a number as its decimal digits, true as "true"); flags count only when
// they are the boolean true; counts are any number, truncated.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// One buddy of the signed-in user (a row of GET "/partners"). A field is
// missing only when the key is absent or null; an empty text stays.
struct PartnerListItem {
    qint64 partnerId = 0;
    std::optional<QString> displayName;
    std::optional<QString> remark;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> groupName;
    bool isPinned = false;

    static PartnerListItem fromJson(const QJsonValue &json);
};

// One conversation of GET "/partners/conversations"; the answer's order is
// the display order.
struct PartnerConversation {
    // The buddy's user id: an integer, a number truncated, or the decimal
    // text of one; none when it is none of these.
    std::optional<qint64> partnerId;
    std::optional<QString> nickname;
    std::optional<QString> displayName; // any value, as text
    std::optional<QString> remark;      // any value, as text
    std::optional<QString> avatarUrl;
    std::optional<QString> uid;
    std::optional<QString> lastMessage;
    bool isSender = false;
    std::optional<QString> lastMessageTime;
    qint64 unreadCount = 0;
    bool isPinned = false;

    // The first present of displayName, remark, nickname; else "未命名".
    QString shownName() const;
    // The nickname, or "未命名".
    QString nicknameOrUnnamed() const;

    bool operator==(const PartnerConversation &) const = default;
    static PartnerConversation fromJson(const QJsonValue &json);
};

// One open buddy request sent to the signed-in user (GET "/partners/requests").
struct PartnerRequest {
    qint64 id = 0;
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    QString uid;       // any value as text; empty when absent
    QString createdAt; // any value as text; empty when absent

    QString nicknameOrUnnamed() const;

    bool operator==(const PartnerRequest &) const = default;
    static PartnerRequest fromJson(const QJsonValue &json);
};

// One recommended user (GET "/partners/recommend").
struct PartnerRecommendation {
    std::optional<QString> uid; // any value as text
    QString nickname;           // any value as text; "?" when absent
    std::optional<QString> avatarUrl;
    QStringList reasons; // each element as text
    bool isPartner = false;

    bool operator==(const PartnerRecommendation &) const = default;
    static PartnerRecommendation fromJson(const QJsonValue &json);
};

// The owner of a UID (GET "/partners/search").
struct PartnerSearchResult {
    QString uid; // any value as text
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;

    bool operator==(const PartnerSearchResult &) const = default;
    static PartnerSearchResult fromJson(const QJsonValue &json);
};

// The answer to a buddy request (POST "/partners").
struct PartnerAddResult {
    bool autoAccepted = false; // the other side had asked too: buddies now

    static PartnerAddResult fromJson(const QJsonValue &json);
};

// One buddy's profile (GET "/partners/{id}/profile").
struct PartnerProfile {
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> uid;
    std::optional<QString> remark;
    std::optional<QString> studyGoal;
    std::optional<QString> friendSince;
    std::optional<QString> chatBackground;

    bool operator==(const PartnerProfile &) const = default;
    static PartnerProfile fromJson(const QJsonValue &json);
};

} // namespace bm

#pragma once

// The feed's post record and the two display formats the cards show.

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One post of a feed page. Every key of the server's object is optional;
// the card actions change the flags and counts in place.
struct CommunityPost {
    Q_GADGET
    QML_VALUE_TYPE(communityPost)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString userId MEMBER userId)
    Q_PROPERTY(QString nickname MEMBER nickname)
    Q_PROPERTY(QString initial READ initial)
    // The picture's path, or undefined when the post has none.
    Q_PROPERTY(QVariant avatarUrl READ avatarValue)
    Q_PROPERTY(QString timeLabel MEMBER timeLabel)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString title READ title)
    Q_PROPERTY(QString excerpt READ excerpt)
    Q_PROPERTY(QString tag MEMBER tag)
    Q_PROPERTY(QStringList imageUrls MEMBER imageUrls)
    Q_PROPERTY(QString videoUrl MEMBER videoUrl)
    Q_PROPERTY(QString videoCoverUrl MEMBER videoCoverUrl)
    Q_PROPERTY(int likesCount MEMBER likesCount)
    Q_PROPERTY(int commentsCount MEMBER commentsCount)
    Q_PROPERTY(QString likesText READ likesText)
    Q_PROPERTY(QString commentsText READ commentsText)
    Q_PROPERTY(bool isLiked MEMBER isLiked)
    Q_PROPERTY(bool isBookmarked MEMBER isBookmarked)
public:
    QString id;
    QString userId;                                // "" when absent
    QString nickname = QStringLiteral("匿名用户"); // an empty nickname stays empty
    std::optional<QString> avatarUrl;
    QString timeLabel = QStringLiteral("刚刚"); // relative time, made once when read
    QString content;
    QString tag = QStringLiteral("其他");
    QStringList imageUrls;
    QString videoUrl;      // "" for none
    QString videoCoverUrl; // "" for none
    int likesCount = 0;
    int commentsCount = 0;
    bool isLiked = false;
    bool isBookmarked = false;

    QString initial() const;
    QVariant avatarValue() const { return avatarUrl ? QVariant(*avatarUrl) : QVariant(); }
    // The trimmed content up to its first line break.
    QString title() const;
    // The trimmed text after that line break; "" when there is none.
    QString excerpt() const;
    QString likesText() const;
    QString commentsText() const;
    // The card offers "展开全文": long (over 88 characters) or over 3 lines.
    bool isLong() const;

    // Fails (ParseError) when `json` is not an object or a count is not a
    // number. `now` is the moment the relative time is taken from.
    static CommunityPost fromJson(const QJsonValue &json, const QDateTime &now);
    // With the process clock's now.
    static CommunityPost fromJson(const QJsonValue &json);
    // A page: the list under `items`; one bad element fails the whole page.
    static QList<CommunityPost> pageFromJson(const QJsonValue &data);

    // A post map handed over in a QML result (the detail's "post"); none
    // when it does not read as a post.
    static std::optional<CommunityPost> fromVariantMap(const QVariantMap &map);

    // Relative time of an ISO-8601 text: "刚刚", "N分钟前", "N小时前", "N天前",
    // else "M月D日".
    static QString formatTime(const QString &text, const QDateTime &now);
    // 999, 1.0k … 10.0k, 1.0万 …
    static QString formatCount(qint64 n);
    // Paths of a comma-separated text: trimmed, empty pieces dropped.
    static QStringList splitPaths(const QString &text);

    bool operator==(const CommunityPost &) const = default;
};

} // namespace bm

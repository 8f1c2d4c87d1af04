#pragma once

// One buddy chat message and what the chat reads from the server's other
// buddy-chat answers (history pages, presence, study status, stream events).
//
// A message is kept as the object the server sent, unchanged except for
// the keys the chat overwrites itself (`isRecalled`, `content`, `isRead`),
// so keys the client does not know survive. Keys are read one by one with
// a default: flags count only when they are the boolean true, a type that
// is absent, null or not text is "TEXT", a content or time that is not text
// is empty. Only an integer `id` makes a message: without one it cannot be
// told apart from the others, recalled or quoted, so it is not listed.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace bm {

class PartnerMessage
{
public:
    // None unless `json` is an object with an integer `id`.
    static std::optional<PartnerMessage> fromJson(const QJsonValue &json);

    qint64 id() const { return m_id; }
    const QJsonObject &json() const { return m_json; }

    // The sender's user id when it is an integer.
    std::optional<qint64> senderId() const;
    QString content() const;
    // The type as sent: "TEXT" when absent, null or not text.
    QString messageType() const;
    // How it is drawn: "IMAGE", "FILE", "SHARE", else "TEXT".
    QString kind() const;
    QString createdAt() const;
    bool isRecalled() const;
    bool isRead() const;
    bool isMine() const;
    // The quoted message, when `replyTo` is an object.
    std::optional<QJsonObject> replyTo() const;

    // Recalled: `isRecalled` true and the content emptied.
    void markRecalled();
    void setRead(bool read);

private:
    qint64 m_id = 0;
    QJsonObject m_json;
};

// An integer of a JSON value: a number without a fraction in range.
std::optional<qint64> partnerInteger(const QJsonValue &value);

// A history or poll page (`items`, newest first), turned oldest first;
// entries that are not messages are left out.
QList<PartnerMessage> partnerMessagesOldestFirst(const QJsonObject &page);

// The number of entries of a page's `items`, messages or not.
int partnerPageLength(const QJsonObject &page);

// The answer to a document upload: `url` (a text, required) and `name`.
struct PartnerUploadedFile {
    QString url;
    std::optional<QString> name; // a text; absent otherwise

    // None without a text `url`.
    static std::optional<PartnerUploadedFile> fromJson(const QJsonObject &data);
};

// GET /partners/{id}/online: `online`, only true counts.
bool partnerOnline(const QJsonObject &data);

// GET /partners/{id}/status.
struct PartnerStudyStatus {
    qint64 todayMinutes = 0; // any number, truncated; 0 when absent
    qint64 weekMinutes = 0;
    qint64 streakDays = 0;
    bool checkedInToday = false;

    bool operator==(const PartnerStudyStatus &) const = default;
    static PartnerStudyStatus fromJson(const QJsonObject &data);
};

// The content of a FILE message: {"url","name"}; content that is not a JSON
// object is the URL itself, without a name.
struct PartnerFileContent {
    QString url;
    std::optional<QString> name; // a text; absent otherwise

    bool operator==(const PartnerFileContent &) const = default;
    static PartnerFileContent parse(const QString &content);
    // {"url","name"} in that order, compact.
    static QString write(const QString &url, const QString &name);
};

// What the shared-post card reads of a SHARE message's content. Content
// that is not a JSON object reads as an empty one.
struct PartnerShareCard {
    // The post to open: a positive integer (a JSON number without a
    // fraction, or a text of decimal digits); none otherwise, and then the
    // card does not open anything.
    std::optional<qint64> postId;
    QString author;
    QString content;
    QString imageUrl;

    bool operator==(const PartnerShareCard &) const = default;
    static PartnerShareCard parse(const QString &content);
};

// The one-line text of a quoted message (a listed message or a `replyTo`
// object): "[消息已撤回]" when recalled, "[图片]", "[文件]", "[社区帖子]" by
// type, else the content, or "[消息已撤回]" when that is empty.
QString partnerQuotePreview(const QJsonObject &quoted);

// One event of the buddy stream, read.
struct PartnerStreamEvent {
    enum class Kind { Ignored, Connected, Recall, Message };
    Kind kind = Kind::Ignored;
    qint64 recallId = 0;                   // Recall
    std::optional<PartnerMessage> message; // Message

    // `name` and `data` of one event. A "message" counts only when it is a
    // message whose `senderId` is `partnerId`; a "recall" only with an
    // integer `id`; bad data is ignored.
    static PartnerStreamEvent read(const QString &name, const QString &data, qint64 partnerId);
};

} // namespace bm

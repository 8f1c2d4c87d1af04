/*
 * Reads the buddy chat's JSON: messages, history pages, uploads, study status, file and share
 * contents, and stream events. A stream event or a page entry becomes a PartnerMessage through its
 * fromJson, which keeps the whole object; the getters then look their key up at each call, so a
 * change made by markRecalled or setRead shows at once. File and share contents are JSON inside a
 * message's content text and are decoded separately by their own parse. Malformed data gives none,
 * a default or an ignored event here rather than an exception.
 */
#include "models/partner_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

QString textOr(const QJsonValue &v, const QString &fallback = {})
{
    return v.isString() ? v.toString() : fallback;
}

// None covers both text that is not JSON and valid JSON of another kind, such as [1]; callers
// cannot tell the two apart.
std::optional<QJsonObject> objectOf(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A JSON value turned into text as the card shows it: texts as they are,
// numbers in decimal, true/false, other kinds empty.
QString anyText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        // Whole numbers are printed as integers first, because the default double format keeps six
        // significant digits and would turn 1000000 into "1e+06".
        if (const std::optional<qint64> whole = partnerInteger(v))
            return QString::number(*whole);
        return QString::number(v.toDouble());
    }
    if (v.isBool())
        return v.toBool() ? u"true"_s : u"false"_s;
    return {};
}

} // namespace

std::optional<qint64> partnerInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // 2^53: beyond it a double no longer holds every integer.
    constexpr double kLimit = 9007199254740992.0;
    if (!std::isfinite(d) || std::trunc(d) != d || d > kLimit || d < -kLimit)
        return std::nullopt;
    return qint64(d);
}

std::optional<PartnerMessage> PartnerMessage::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject o = json.toObject();
    const std::optional<qint64> id = partnerInteger(o.value(u"id"_s));
    if (!id)
        return std::nullopt;
    PartnerMessage m;
    m.m_id = *id;
    // The id is stored twice, here inside the object and in m_id. The two agree because the later
    // writes touch only the flags and the content.
    m.m_json = o;
    return m;
}

std::optional<qint64> PartnerMessage::senderId() const
{
    return partnerInteger(m_json.value(u"senderId"_s));
}

QString PartnerMessage::content() const
{
    return textOr(m_json.value(u"content"_s));
}

QString PartnerMessage::messageType() const
{
    return textOr(m_json.value(u"messageType"_s), u"TEXT"_s);
}

QString PartnerMessage::kind() const
{
    // An unknown type such as "VIDEO" is drawn as text, while messageType() still returns "VIDEO".
    const QString type = messageType();
    if (type == u"IMAGE" || type == u"FILE" || type == u"SHARE")
        return type;
    return u"TEXT"_s;
}

QString PartnerMessage::createdAt() const
{
    return textOr(m_json.value(u"createdAt"_s));
}

bool PartnerMessage::isRecalled() const
{
    return isTrue(m_json.value(u"isRecalled"_s));
}

bool PartnerMessage::isRead() const
{
    return isTrue(m_json.value(u"isRead"_s));
}

bool PartnerMessage::isMine() const
{
    return isTrue(m_json.value(u"isMine"_s));
}

std::optional<QJsonObject> PartnerMessage::replyTo() const
{
    const QJsonValue v = m_json.value(u"replyTo"_s);
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

void PartnerMessage::markRecalled()
{
    // Only this message's object changes. Its messageType stays, so kind() still says "IMAGE" for
    // a recalled picture and isRecalled() has to be asked separately. Messages that quote it hold
    // their own replyTo copy, which is not updated.
    m_json.insert(u"isRecalled"_s, true);
    m_json.insert(u"content"_s, QString());
}

void PartnerMessage::setRead(bool read)
{
    m_json.insert(u"isRead"_s, read);
}

QList<PartnerMessage> partnerMessagesOldestFirst(const QJsonObject &page)
{
    const QJsonArray items = page.value(u"items"_s).toArray();
    QList<PartnerMessage> out;
    out.reserve(items.size());
    // Walking from the end reverses the page: ids 9, 8, 7 come out as 7, 8, 9. The index must be
    // signed, since an empty page starts it at -1.
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        if (std::optional<PartnerMessage> m = PartnerMessage::fromJson(items.at(i)))
            out.append(std::move(*m));
    }
    return out;
}

int partnerPageLength(const QJsonObject &page)
{
    // Counts raw entries, so it can exceed the size of partnerMessagesOldestFirst: three entries,
    // one without an id, give 3 here and two messages there.
    return int(page.value(u"items"_s).toArray().size());
}

std::optional<PartnerUploadedFile> PartnerUploadedFile::fromJson(const QJsonObject &data)
{
    const QJsonValue url = data.value(u"url"_s);
    if (!url.isString() || url.toString().isEmpty())
        return std::nullopt;
    PartnerUploadedFile out;
    out.url = url.toString();
    const QJsonValue name = data.value(u"name"_s);
    if (name.isString())
        out.name = name.toString();
    return out;
}

bool partnerOnline(const QJsonObject &data)
{
    return isTrue(data.value(u"online"_s));
}

PartnerStudyStatus PartnerStudyStatus::fromJson(const QJsonObject &data)
{
    const auto truncated = [&](const QString &key) -> qint64 {
        const QJsonValue v = data.value(key);
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            return 0;
        const double d = std::trunc(v.toDouble());
        constexpr double kLimit = 9007199254740992.0;
        // Clamping keeps the cast defined for huge numbers: 1e20 becomes 2^53, while 12.9 has
        // already become 12.
        return qint64(std::clamp(d, -kLimit, kLimit));
    };
    PartnerStudyStatus s;
    s.todayMinutes = truncated(u"todayMinutes"_s);
    s.weekMinutes = truncated(u"weekMinutes"_s);
    s.streakDays = truncated(u"streakDays"_s);
    s.checkedInToday = isTrue(data.value(u"checkedInToday"_s));
    return s;
}

PartnerFileContent PartnerFileContent::parse(const QString &content)
{
    PartnerFileContent out;
    const std::optional<QJsonObject> o = objectOf(content);
    // Any JSON object counts as structured, even one without "url", which then gives an empty url;
    // other text, a JSON array included, is taken whole as the url.
    if (!o) {
        out.url = content;
        return out;
    }
    out.url = textOr(o->value(u"url"_s));
    const QJsonValue name = o->value(u"name"_s);
    if (name.isString())
        out.name = name.toString();
    return out;
}

QString PartnerFileContent::write(const QString &url, const QString &name)
{
    // QJsonObject sorts its keys; "name" < "url", so the text is written by hand.
    const auto quoted = [](const QString &text) {
        // The text is wrapped in a one-element array so that Qt does the escaping; cutting the
        // first and last byte removes the brackets, turning ["a"] into "a" with its quotes.
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        // Qt's reader drops a raw U+FEFF that opens a string, so it is escaped.
        return QString::fromUtf8(array.mid(1, array.size() - 2)).replace(QChar(0xFEFF), u"\\ufeff"_s);
    };
    return u"{\"url\":"_s + quoted(url) + u",\"name\":"_s + quoted(name) + u"}"_s;
}

PartnerShareCard PartnerShareCard::parse(const QString &content)
{
    PartnerShareCard card;
    const QJsonObject o = objectOf(content).value_or(QJsonObject());
    const QJsonValue id = o.value(u"postId"_s);
    if (const std::optional<qint64> n = partnerInteger(id); n && *n > 0) {
        card.postId = n;
    } else if (id.isString()) {
        const QString digits = id.toString();
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok, 10);
        const auto allDigits = [](const QString &t) {
            // toLongLong alone would also take a sign or surrounding spaces, so "+5" is refused
            // here. Eighteen digits always fit a qint64; "007" passes and gives 7.
            return !t.isEmpty() && t.size() <= 18
                && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        };
        if (ok && value > 0 && allDigits(digits))
            card.postId = value;
    }
    card.author = anyText(o.value(u"author"_s));
    card.content = anyText(o.value(u"content"_s));
    card.imageUrl = anyText(o.value(u"imageUrl"_s));
    return card;
}

QString partnerQuotePreview(const QJsonObject &quoted)
{
    static const QString kRecalled = u"[消息已撤回]"_s;
    // Either flag name marks a recall, and this is tested before the type so that a recalled
    // picture does not read as "[图片]". markRecalled sets the second name.
    if (isTrue(quoted.value(u"recalled"_s)) || isTrue(quoted.value(u"isRecalled"_s)))
        return kRecalled;
    const QString type = textOr(quoted.value(u"messageType"_s), u"TEXT"_s);
    if (type == u"IMAGE")
        return u"[图片]"_s;
    if (type == u"FILE")
        return u"[文件]"_s;
    if (type == u"SHARE")
        return u"[社区帖子]"_s;
    const QString content = textOr(quoted.value(u"content"_s));
    return content.isEmpty() ? kRecalled : content;
}

PartnerStreamEvent PartnerStreamEvent::read(const QString &name, const QString &data, qint64 partnerId)
{
    PartnerStreamEvent out;
    // Handled before the data is decoded, so a connected event counts whatever its data holds.
    if (name == u"connected") {
        out.kind = Kind::Connected;
        return out;
    }
    if (name != u"recall" && name != u"message")
        return out;
    const std::optional<QJsonObject> o = objectOf(data);
    if (!o)
        return out;
    if (name == u"recall") {
        if (const std::optional<qint64> id = partnerInteger(o->value(u"id"_s))) {
            out.kind = Kind::Recall;
            out.recallId = *id;
        }
        return out;
    }
    std::optional<PartnerMessage> m = PartnerMessage::fromJson(*o);
    // An absent senderId compares unequal to any partnerId, so a message without a sender is
    // ignored like one from somebody else. The kind is set after this test, which leaves an early
    // return as Ignored.
    if (!m || m->senderId() != partnerId)
        return out;
    out.kind = Kind::Message;
    out.message = std::move(m);
    return out;
}

} // namespace bm

// libFuzzer target: the study-buddy answer readers (conversations,
// requests, recommendations, the search result, the add answer, the
// profile, the buddy list) and the date-time reader behind the buddy
// home's time texts. Any input either reads or is refused with a
// ParseError; nothing else escapes, and every time text stays short.

#include "models/partner_records.h"
#include "screens/partner/partner_texts.h"
#include "utils/iso_date_time.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

template<class F>
void tryRead(F read)
{
    try {
        read();
    } catch (const ParseError &) {
    }
}

void checkTime(const QString &text)
{
    const QDateTime now(QDate(2025, 3, 9), QTime(21, 0));
    const QString shown = partnerhome::formatListTime(text, now);
    if (shown.size() > 10)
        qFatal("a time text is at most 10 characters");
    const std::optional<QDateTime> parsed = parseIsoDateTime(text);
    if (parsed.has_value() == shown.isEmpty())
        qFatal("a readable time always shows, an unreadable one never");
    if (parsed && !utcOrWrittenDate(*parsed).isValid())
        qFatal("a read time has a date");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkTime(QString::fromUtf8(bytes));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    const QJsonArray list = value.toArray();
    tryRead([&] {
        for (const PartnerConversation &c : JsonReader::listOf<PartnerConversation>(list)) {
            (void)partnerhome::accessibleLabel(c);
            if (partnerhome::badgeText(c.unreadCount).size() > 20)
                qFatal("a badge is short");
            if (c.lastMessageTime)
                checkTime(*c.lastMessageTime);
        }
    });
    tryRead([&] {
        for (const PartnerRequest &r : JsonReader::listOf<PartnerRequest>(list))
            checkTime(r.createdAt);
    });
    tryRead([&] { (void)JsonReader::listOf<PartnerRecommendation>(list); });
    tryRead([&] { (void)JsonReader::listOf<PartnerListItem>(list); });
    tryRead([&] { (void)PartnerSearchResult::fromJson(value); });
    tryRead([&] { (void)PartnerAddResult::fromJson(value); });
    tryRead([&] {
        const PartnerProfile p = PartnerProfile::fromJson(value);
        if (p.friendSince)
            checkTime(*p.friendSince);
    });
    return 0;
}

#include "screens/partner/partner_chat_texts.h"

#include "utils/iso_date_time.h"

using namespace Qt::StringLiterals;

namespace bm {

namespace partnerchat {

bool shouldShowTime(const QString &previous, const QString &current)
{
    const std::optional<QDateTime> a = parseIsoDateTime(previous);
    const std::optional<QDateTime> b = parseIsoDateTime(current);
    if (!a || !b)
        return false;
    // Whole minutes, truncated toward zero.
    return a->msecsTo(*b) / 60'000 > 5;
}

QString formatMsgTime(const QString &createdAt, const QDateTime &now)
{
    const std::optional<QDateTime> parsed = parseIsoDateTime(createdAt);
    if (!parsed)
        return {};
    // The date and clock time as written in the text.
    const QDate day = parsed->date();
    const QString clock = parsed->time().toString(u"HH:mm"_s);
    const QDate today = now.toLocalTime().date();
    const qint64 days = day.daysTo(today);
    if (days == 0)
        return clock;
    if (days == 1)
        return u"昨天 "_s + clock;
    if (days >= 2 && days <= 6)
        return QString::number(days) + u"天前"_s;
    return u"%1/%2 "_s.arg(day.month()).arg(day.day()) + clock;
}

QString statusLine(const PartnerStudyStatus &status)
{
    return u"今日 %1 分钟 · 本周 %2 分钟 · 连续打卡 %3 天"_s.arg(status.todayMinutes)
        .arg(status.weekMinutes)
        .arg(status.streakDays);
}

const QStringList &emojiList()
{
    // Split by hand: clang-format measures these characters by their bytes
    // and would split the string differently on every run.
    // clang-format off
    static const QStringList list =
        QString::fromUtf8("😀 😁 😂 🤣 😊 😍 😘 😜 🤗 🤔 😎 🥳 "
                          "😴 🥱 😤 😭 😅 🥺 😡 🤯 👍 👎 👏 🙏 "
                          "💪 🤝 ✌️ 🤙 👀 🧠 📚 ✏️ 📝 🎒 ⏰ 🔥 "
                          "⭐ 🎉 ❤️ 💔 ☀️ 🌙 ☕ 🍜 ⚽ 🏃 💯 ✅ ❌ 💡")
            .split(u' ');
    // clang-format on
    return list;
}

} // namespace partnerchat

} // namespace bm

/*
 * Turns the fields of a wrong-answer entry into the texts and colours its card shows. Most of the
 * work is createdText, which checks a date-time against a strict pattern, converts it to local
 * time when it carries a zone, and formats it with a weekday. metaLine builds on it and leaves out
 * what is absent or unreadable. The functions keep no state between calls apart from constant
 * tables.
 */
#include "screens/knowledge/wrong_question_texts.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace bm {

bool WrongQuestionTexts::isCet(const WrongQuestionModel &entry)
{
    return entry.source.value_or(QString()).startsWith("vu"_L1);
}

QString WrongQuestionTexts::tagText(const QString &errorType)
{
    return errorType == "VOCAB"_L1 ? u"词汇"_s : errorType;
}

QColor WrongQuestionTexts::tagColor(const QString &errorType)
{
    if (errorType == "CONCEPT"_L1)
        return QColor(0xFFF44336);
    if (errorType == "CALCULATION"_L1)
        return QColor(0xFFFF9800);
    if (errorType == "CARELESS"_L1)
        return QColor(0xFF2196F3);
    if (errorType == "VOCAB"_L1)
        return QColor(0xFF6B7FD7);
    return QColor(0xFF9E9E9E);
}

QColor WrongQuestionTexts::masteryColor(qint64 level)
{
    if (level < 2)
        return QColor(0xFFEF5350);
    if (level < 4)
        return QColor(0xFFFF9800);
    return QColor(0xFF3E9B63);
}

std::optional<QString> WrongQuestionTexts::createdText(const QString &createdAt)
{
    const QString text = createdAt.trimmed();
    // Only ISO date-times are read: a date, "T" or a blank, a time.
    static const QRegularExpression shape(
        u"^(\\d{4}-\\d{2}-\\d{2})[T ](\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,9})?)?)(Z|[+-]\\d{2}(:?\\d{2})?)?$"_s);
    // Group 1 is the date, 2 the whole clock, 4 the fraction with its dot, and 5 the zone. The
    // pattern checks digits only: "2024-02-30" matches and is turned away by isValid() below.
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(m.captured(1), Qt::ISODate);
    // For "08:05:09.123456" the fraction ".123456" has 7 characters, so 3 are chopped and
    // "08:05:09.123" is left.
    QString clock = m.captured(2);
    // Fractions beyond milliseconds are cut so that Qt reads them.
    if (const QString fraction = m.captured(4); fraction.size() > 4)
        clock.chop(fraction.size() - 4);
    const QTime time = QTime::fromString(clock, Qt::ISODateWithMs);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    // Read as written first (no zone): the fields are shown unchanged.
    QDateTime at(date, time, QTimeZone::utc());
    if (const QString zone = m.captured(5); !zone.isEmpty()) {
        int offsetSeconds = 0;
        // "Z" keeps the offset of 0. "+05:30" becomes the digits "0530", so 5 hours and 30 minutes
        // give 19800 seconds; "-08" has no minutes and gives -28800.
        if (zone != "Z"_L1) {
            const int sign = zone.startsWith(u'-') ? -1 : 1;
            const QString digits = zone.mid(1).remove(u':');
            const int hours = digits.left(2).toInt();
            const int minutes = digits.size() > 2 ? digits.mid(2, 2).toInt() : 0;
            if (hours > 23 || minutes > 59)
                return std::nullopt;
            offsetSeconds = sign * (hours * 3600 + minutes * 60);
        }
        at = QDateTime(date, time, QTimeZone(offsetSeconds)).toLocalTime();
        if (!at.isValid())
            return std::nullopt;
    }
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, hence the minus 1. It is taken after the
    // conversion, so the weekday fits the local date, which may differ from the written one.
    static const char *const weekdays[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    return u"收录 "_s + at.toString(u"MM-dd HH:mm"_s) + u' ' + QString::fromUtf8(weekdays[at.date().dayOfWeek() - 1]);
}

QString WrongQuestionTexts::metaLine(const WrongQuestionModel &entry)
{
    QStringList parts;
    if (entry.createdAt) {
        // An unreadable time is left out entirely, so the line never begins with a stray
        // separator.
        if (const auto created = createdText(*entry.createdAt))
            parts << *created;
    }
    if (entry.source && !entry.source->isEmpty())
        parts << *entry.source;
    return parts.join(u" · "_s);
}

} // namespace bm

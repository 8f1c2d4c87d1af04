#pragma once

#include "models/wrong_question_model.h"

#include <QColor>
#include <QString>

#include <optional>

namespace bm {

// The texts and colours of a wrong-answer entry's card.
struct WrongQuestionTexts {
    // Whether the entry belongs to the exam-English partition: its source
    // (empty when absent) begins with "vu".
    static bool isCet(const WrongQuestionModel &entry);
    // "CONCEPT" red, "CALCULATION" orange, "CARELESS" blue, "VOCAB" accent
    // (shown as "词汇"), any other code grey and shown as itself.
    static QString tagText(const QString &errorType);
    static QColor tagColor(const QString &errorType);
    // Below 2 red, 2 or 3 orange, 4 and above green.
    static QColor masteryColor(qint64 level);
    // "收录 11-03 08:05 周一" for a created time that reads as a date-time:
    // a time with a zone designator or an offset in local time, one without
    // as written. None when the text does not read.
    static std::optional<QString> createdText(const QString &createdAt);
    // The meta line: the created text and the source, joined by " · ".
    static QString metaLine(const WrongQuestionModel &entry);
};

} // namespace bm

#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace bm {

// The exam-English stages and the dates of their next exams. The College
// English Test sits on the second Saturday of June and of December; the
// graduate entrance exam on the penultimate Saturday of December.
namespace CetStages {

// "BASIC", "CET4", "CET6", "KA" in the order the stage switch shows them.
const QStringList &codes();
// "基础", "四级", "六级", "考研"; any other code reads as "六级".
QString label(const QString &code);
// The countdown caption of a stage; any other code reads as "CET6".
QString caption(const QString &code);
// The place of `code` in codes(), -1 for a code outside them.
int indexOf(const QString &code);

} // namespace CetStages

namespace CetExamCalendar {

// The second Saturday of `month` in `year`.
QDate secondSaturday(int year, int month);
// The last Saturday but one of `year`.
QDate penultimateSaturday(int year);
// The next exam of `stage` counted from `today`: for "KA" this year's
// penultimate Saturday up to and including its day, then next year's; for
// every other code December's second Saturday until the day before it, from
// that day on the second Saturday of next June.
QDate nextExamDate(const QString &stage, const QDate &today);
// Whole days from `today` to the next exam.
qint64 daysToExam(const QString &stage, const QDate &today);

} // namespace CetExamCalendar

} // namespace bm

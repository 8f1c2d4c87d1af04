// libFuzzer target: the exam form's date and time readings on any text (a
// stored exam's fields come from the server). A day read is a valid date
// written at the front of the text, and reads back the same; a clock time
// read is a valid time whose text is the front of the input; the day the
// date picker opens on always lies within its range, whatever today is;
// and every picked time's text reads back as that time.

#include "screens/exam/exam_form_readings.h"

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    if (const std::optional<QDate> day = exam_form::readDate(text)) {
        if (!day->isValid())
            qFatal("an invalid day was read");
        if (exam_form::dateText(*day) != text.left(10))
            qFatal("the day read is not the one written");
        if (exam_form::readDate(exam_form::dateText(*day)) != day)
            qFatal("a day's text does not read back");
    }
    if (const std::optional<QTime> time = exam_form::readClockTime(text)) {
        if (!time->isValid())
            qFatal("an invalid time was read");
        if (exam_form::clockText(time->hour(), time->minute()) != text.left(5))
            qFatal("the time read is not the one written");
    }

    // Today anywhere from long before the picker's range to long after it.
    const int shift = size > 0 ? int(data[0]) * 97 - 12000 : 0;
    const QDate today = QDate(2025, 1, 1).addDays(shift);
    const QDate open = exam_form::pickerOpenDay(text, today);
    if (!open.isValid() || open < exam_form::firstDay || open > exam_form::lastDay)
        qFatal("the picker opens outside its range");

    if (size >= 2) {
        const int hour = data[0] % 24;
        const int minute = data[1] % 60;
        const std::optional<QTime> back = exam_form::readClockTime(exam_form::clockText(hour, minute));
        if (!back || back->hour() != hour || back->minute() != minute)
            qFatal("a picked time does not read back");
    }
    return 0;
}

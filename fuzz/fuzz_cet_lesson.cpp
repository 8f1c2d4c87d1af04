// libFuzzer target: reading a lesson page, the course's chapters and
// lessons and the day's words from any answer data. An object always reads
// (the parts of the wrong kind are left out); anything else is refused with
// a ParseError and nothing else escapes.

#include "models/cet_records.h"
#include "models/home_records.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QJsonParseError error{};
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    try {
        const CetLesson lesson = CetLesson::fromJson(value);
        if (!value.isObject())
            qFatal("a lesson was read from a value that is not an object");
        (void)lesson.isTense();
        (void)lesson.examplesList();
    } catch (const ParseError &) {
        if (value.isObject())
            qFatal("an object must read as a lesson");
    }
    for (const CetMainChapter &c : CetMainChapter::listFromJson(value)) {
        const double p = c.progress();
        if (!(p >= 0 && p <= 1))
            qFatal("chapter progress out of range");
        (void)c.progressText();
    }
    (void)CetSubChapter::listFromJson(value);
    (void)CetWordList::wordMaps(value);
    try {
        (void)WordTodayTask::fromJson(value);
    } catch (const ParseError &) {
    }
    return 0;
}

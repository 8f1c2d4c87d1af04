// libFuzzer target: reading notes. Any text read as JSON goes through the
// image-list rule and the note readers: a note either reads (with each
// key's default in place of a value it cannot use) or is refused for its
// id, a page leaves out what it cannot read, and nothing crashes.

#include "models/note_record.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);

    const QStringList images = NoteImages::parse(value);
    for (const QString &image : images) {
        if (image.isEmpty())
            qFatal("an empty address was kept");
    }
    (void)NoteImages::parse(QJsonValue(QString::fromUtf8(bytes)));
    (void)noteTextForm(value);
    try {
        const NoteRecord note = NoteRecord::fromJson(value);
        if (!value.toObject().value(QStringLiteral("id")).isDouble())
            qFatal("a note without a numeric id was read");
        if (note.isPinned && value.toObject().value(QStringLiteral("isPinned")) != QJsonValue(true))
            qFatal("only the boolean true pins");
        (void)note.dateText();
        (void)note.atomChipText();
        NoteBody body{note.title.value_or(QString()), note.content, note.images, note.courseId, note.curriculumAtomId};
        if (!QJsonDocument::fromJson(body.toJson().toJson()).isObject())
            qFatal("the note body is not a JSON object");
    } catch (const ParseError &) {
    }
    try {
        (void)NoteRecord::itemsOf(value);
    } catch (const ParseError &) {
    }
    if (value.isObject()) {
        (void)recognizedTextOf(value.toObject());
        (void)CurriculumPoint::fromJson(value);
    }
    return 0;
}

/*
 * Turns note JSON into records for the list and the editor, and an edited note back into the JSON
 * that is sent. Loosely typed values go through noteTextForm or integerOf, which answer none
 * instead of failing, so a note is lost only when its id or its outer shape is wrong.
 * NoteRecord::itemsOf walks a page and calls fromJson per element, which in turn hands "images" to
 * NoteImages::parse. The structs hold plain values and share no state.
 */
#include "models/note_record.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Order and duplicates are kept. Elements need not be texts: ["a", null, 5, ""] gives "a" and "5".
QStringList textsOf(const QJsonArray &array)
{
    QStringList out;
    for (const QJsonValue &v : array) {
        // A null element has no text and is left out like an empty one.
        const QString text = noteTextForm(v).value_or(QString());
        if (!text.isEmpty())
            out.append(text);
    }
    return out;
}

std::optional<qint64> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The bound is 2^53, itself included; past it a double skips integers, and a far larger one
    // would make the cast undefined. 3.0 gives 3, 3.5 gives none.
    if (!std::isfinite(d) || std::trunc(d) != d || std::abs(d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

} // namespace

std::optional<QString> noteTextForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double: {
        if (const auto whole = integerOf(value))
            return QString::number(*whole);
        // Reached by fractions and by numbers past 2^53. Seventeen significant digits are enough
        // to tell any two doubles apart; 1.5 gives "1.5", 1e20 gives "1e+20".
        return QString::number(value.toDouble(), 'g', 17);
    }
    case QJsonValue::Array:
    case QJsonValue::Object:
        return QString::fromUtf8(jsonValueText(value));
    }
    return std::nullopt;
}

QStringList NoteImages::parse(const QJsonValue &images)
{
    if (images.isArray())
        return textsOf(images.toArray());
    if (images.isString()) {
        const QString text = images.toString();
        if (text.isEmpty())
            return {};
        QJsonParseError error;
        // The text ["a","b"] decodes to two images; a bare address is not valid JSON and gives
        // none.
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        return textsOf(doc.array());
    }
    return {};
}

QString NoteRecord::atomChipText() const
{
    return curriculumSubject.value_or(QString()) + u"·"_s + curriculumTitle.value_or(QString());
}

NoteRecord NoteRecord::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "NoteRecord");
    const QJsonObject &o = r.object();
    NoteRecord note;
    note.id = r.reqInt(u"id"_s);
    note.title = noteTextForm(o.value(u"title"_s));
    note.content = noteTextForm(o.value(u"content"_s)).value_or(QString());
    note.images = NoteImages::parse(o.value(u"images"_s));
    const QJsonValue pinned = o.value(u"isPinned"_s);
    note.isPinned = pinned.isBool() && pinned.toBool();
    note.createdAt = noteTextForm(o.value(u"createdAt"_s)).value_or(QString());
    note.courseId = integerOf(o.value(u"courseId"_s));
    note.courseName = noteTextForm(o.value(u"courseName"_s));
    const QJsonValue atom = o.value(u"curriculumAtomId"_s);
    // Presence and value are kept apart: an atom id sent as the text "5" sets hasAtom but leaves
    // curriculumAtomId unset.
    note.hasAtom = !atom.isNull() && !atom.isUndefined();
    note.curriculumAtomId = integerOf(atom);
    note.curriculumSubject = noteTextForm(o.value(u"curriculumSubject"_s));
    note.curriculumTitle = noteTextForm(o.value(u"curriculumTitle"_s));
    const QJsonValue tags = o.value(u"tags"_s);
    if (tags.isArray()) {
        QStringList list;
        // A null tag becomes the text "null" rather than being skipped as in textsOf, so the list
        // stays as long as the array. An empty array gives an empty list, not none.
        for (const QJsonValue &t : tags.toArray())
            list.append(noteTextForm(t).value_or(u"null"_s));
        note.tags = list;
    }
    return note;
}

CurriculumPoint CurriculumPoint::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "CurriculumPoint");
    const QJsonObject &o = r.object();
    CurriculumPoint point;
    const QJsonValue id = o.value(u"id"_s);
    // The range check must come before the cast, which is undefined for a double that qint64
    // cannot hold. 12.7 gives 12; the text "12" leaves the id unset.
    if (id.isDouble() && std::isfinite(id.toDouble()) && std::abs(id.toDouble()) < 9.0e15)
        point.id = qint64(std::trunc(id.toDouble()));
    const QJsonValue title = o.value(u"title"_s);
    point.title = title.isString() ? title.toString() : QString();
    point.chapter = noteTextForm(o.value(u"chapter"_s)).value_or(QString());
    const QJsonValue subject = o.value(u"subject"_s);
    if (subject.isString())
        point.subject = subject.toString();
    return point;
}

QString recognizedTextOf(const QJsonObject &data)
{
    return noteTextForm(data.value(u"text"_s)).value_or(QString());
}

OrderedJsonWriter NoteBody::toJson() const
{
    QJsonArray list;
    for (const QString &image : images)
        list.append(image);
    // A missing id is written as null, so its key still appears in the body.
    const auto idOrNull = [](const std::optional<qint64> &id) { return id ? QJsonValue(*id) : QJsonValue(); };
    return OrderedJsonWriter()
        .add(u"title"_s, title)
        .add(u"content"_s, content)
        .add(u"images"_s, list)
        .add(u"courseId"_s, idOrNull(courseId))
        .add(u"curriculumAtomId"_s, idOrNull(curriculumAtomId));
}

QList<NoteRecord> NoteRecord::itemsOf(const QJsonValue &data)
{
    QList<NoteRecord> out;
    if (!data.isObject())
        throw ParseError("NoteRecord: the page is not a map");
    const QJsonValue items = data.toObject().value(u"items"_s);
    if (!items.isArray())
        return out;
    for (const QJsonValue &item : items.toArray()) {
        // The try sits inside the loop so that a bad note costs only itself; around the loop it
        // would also drop the notes after it.
        try {
            out.append(fromJson(item));
        } catch (const ParseError &) {
            // A note the list cannot name is left out; the others stay.
        }
    }
    return out;
}

} // namespace bm

#pragma once

#include "utils/json_reader.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// The image list of a note: its "images" as an array of addresses, or as a
// text that holds such an array in JSON.
struct NoteImages {
    // An array gives each element's text form, empty texts left out; a
    // non-empty text is decoded as JSON and read the same way when it holds
    // an array; anything else (a text that is no JSON array, a number,
    // null, missing) gives the empty list. Never fails.
    static QStringList parse(const QJsonValue &images);
};

// One note as the notes list and the note editor read it. Every key but
// "id" is read leniently: a value of an unexpected type falls back to the
// key's default instead of failing the note.
struct NoteRecord {
    qint64 id = 0;
    std::optional<QString> title; // the text form of any value; none when missing or null
    QString content;              // the text form; "" when missing or null
    QStringList images;           // NoteImages::parse
    bool isPinned = false;        // only the boolean true pins
    QString createdAt;            // the text form; "" when missing
    std::optional<qint64> courseId;
    std::optional<QString> courseName;
    bool hasAtom = false;                   // "curriculumAtomId" present and not null
    std::optional<qint64> curriculumAtomId; // when it is an integer
    std::optional<QString> curriculumSubject;
    std::optional<QString> curriculumTitle;
    std::optional<QStringList> tags; // each element's text form, when an array

    // The date the card shows: the first 10 characters of createdAt.
    QString dateText() const { return createdAt.left(10); }
    // The knowledge-point chip of the card: subject + "·" + title.
    QString atomChipText() const;

    // "id" must be an integer (a number without a fraction); anything else
    // raises ParseError. The rest never fails.
    static NoteRecord fromJson(const QJsonValue &json);
    // The notes of a page's "items", in order; an element that is no note
    // (not an object, or without an integer id) is left out.
    static QList<NoteRecord> itemsOf(const QJsonValue &data);
};

// What the note editor sends for a new and for an existing note: always
// these five keys, in this order; images always as an array.
struct NoteBody {
    QString title;   // as typed
    QString content; // as typed
    QStringList images;
    std::optional<qint64> courseId;
    std::optional<qint64> curriculumAtomId;

    OrderedJsonWriter toJson() const;
};

// One knowledge point of the student's curriculum as the note's picker
// reads it (GET /study/curriculum), every key leniently.
struct CurriculumPoint {
    std::optional<qint64> id;       // the integer part of a number; none otherwise
    QString title;                  // a text; "" otherwise
    QString chapter;                // the text form of any value; "" when missing or null
    std::optional<QString> subject; // a text; none otherwise

    // Fails only when the value is not a map.
    static CurriculumPoint fromJson(const QJsonValue &json);
};

// The text of an image recognition answer's data: the text form of its
// "text", "" when missing.
QString recognizedTextOf(const QJsonObject &data);

// The text form of a JSON value as the note screens show it: a text as it
// is, a whole number in decimal, true/false, lists and maps as compact JSON,
// null as none.
std::optional<QString> noteTextForm(const QJsonValue &value);

} // namespace bm

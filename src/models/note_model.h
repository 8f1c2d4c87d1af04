#pragma once

#include <QJsonValue>
#include <QString>

namespace bm {

// One note as the notes endpoints answer it. Holds the keys read so far
// (the workbench's note items); the notes screen adds its own.
struct NoteModel {
    QString id;         // the value of "id": a text as it is, an integer in decimal
    QString title;      // "" when absent
    QString content;    // "" when absent
    QString courseName; // "" when absent

    // Strict: "id" is required (text or integer); the others must be text
    // when present and not null.
    static NoteModel fromJson(const QJsonValue &json);
};

} // namespace bm

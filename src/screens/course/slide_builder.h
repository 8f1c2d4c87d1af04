#pragma once

// The slide deck and the reading rows of a course's lecture notes, built on
// the device from the chapters: pure functions that tests and the
// benchmark call directly.

#include "models/course_chapters.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace bm {

struct Slide {
    Q_GADGET
    QML_VALUE_TYPE(lectureSlide)
    Q_PROPERTY(QString type MEMBER type CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QStringList lines MEMBER lines CONSTANT)
    Q_PROPERTY(bool cover READ isCover CONSTANT)

public:
    QString type; // "cover", "points" or "content"
    QString title;
    QStringList lines; // none on the cover

    bool isCover() const { return type == QLatin1String("cover"); }
    bool operator==(const Slide &) const = default;
};

// One row of the reading view: a chapter's title or one paragraph.
struct ReadingRow {
    Q_GADGET
    QML_VALUE_TYPE(readingRow)
    Q_PROPERTY(bool heading MEMBER heading CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)

public:
    bool heading = false;
    QString text;
};

struct SlideBuilder {
    // A page closes when it holds this many lines or this many UTF-16 code
    // units (counted over its lines).
    static constexpr int maxLinesPerPage = 3;
    static constexpr qsizetype maxUnitsPerPage = 500;

    // The cover (titled `courseName`), then per chapter a points slide and
    // its content pages; a chapter of several pages titles each "（i/n）".
    static QList<Slide> build(const QList<MaterialChapter> &chapters, const QString &courseName);
    // The content lines of one chapter cut into pages.
    static QList<QStringList> pages(const QStringList &lines);
    // Per chapter its title, then one row per trimmed, non-empty line.
    static QList<ReadingRow> readingRows(const QList<MaterialChapter> &chapters);
};

} // namespace bm

/*
 * Lays out course chapters as slides and as reading rows. build() puts the cover first and uses
 * pages() to cut each chapter's lines, while readingRows() lists the same lines uncut.
 */
#include "screens/course/slide_builder.h"

namespace bm {

QList<QStringList> SlideBuilder::pages(const QStringList &lines)
{
    QList<QStringList> out;
    QStringList page;
    qsizetype units = 0;
    for (const QString &line : lines) {
        page.append(line);
        units += line.size();
        // Tested after the line is added, so lines are never split and a page may pass the unit
        // limit: lines of 200, 350 and 100 units give a page of 550 and one of 100.
        if (page.size() >= maxLinesPerPage || units >= maxUnitsPerPage) {
            out.append(page);
            page.clear();
            units = 0;
        }
    }
    // Keeps the last, partly filled page; empty input gives no page at all.
    if (!page.isEmpty())
        out.append(page);
    return out;
}

QList<Slide> SlideBuilder::build(const QList<MaterialChapter> &chapters, const QString &courseName)
{
    QList<Slide> slides;
    slides.append(Slide{QStringLiteral("cover"), courseName, {}});
    for (const MaterialChapter &chapter : chapters) {
        Slide points{QStringLiteral("points"), chapter.title, {}};
        for (const QString &p : chapter.points) {
            if (!p.isEmpty())
                points.lines.append(p);
        }
        // Added even when the chapter has no points.
        slides.append(points);

        const QList<QStringList> chapterPages = pages(chapter.lines());
        const qsizetype count = chapterPages.size();
        for (qsizetype i = 0; i < count; ++i) {
            QString title = chapter.title;
            // Only the suffix goes through arg(), so a "%1" inside a chapter title stays
            // untouched.
            if (count > 1)
                title += QStringLiteral("（%1/%2）").arg(i + 1).arg(count);
            slides.append(Slide{QStringLiteral("content"), title, chapterPages.at(i)});
        }
    }
    return slides;
}

QList<ReadingRow> SlideBuilder::readingRows(const QList<MaterialChapter> &chapters)
{
    QList<ReadingRow> rows;
    for (const MaterialChapter &chapter : chapters) {
        rows.append(ReadingRow{true, chapter.title});
        for (const QString &line : chapter.lines())
            rows.append(ReadingRow{false, line});
    }
    return rows;
}

} // namespace bm

#include "moc_slide_builder.cpp"

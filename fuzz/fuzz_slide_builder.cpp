// libFuzzer target: the lecture notes' slide deck. Any text read as the
// content answer, and the raw bytes as one chapter's text (invalid UTF-8
// and lone surrogates included), go through the chapter reader, the slide
// builder and the reading rows: a chapter either reads or the whole answer
// is refused, every page holds one to three lines, and nothing crashes.

#include "models/course_chapters.h"
#include "screens/course/slide_builder.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

void check(const QList<MaterialChapter> &chapters, const QString &courseName)
{
    const QList<Slide> slides = SlideBuilder::build(chapters, courseName);
    if (slides.isEmpty() || !slides.first().isCover() || slides.first().title != courseName)
        qFatal("the cover is not the first slide");
    qsizetype points = 0;
    for (const Slide &s : slides) {
        if (s.type == QLatin1String("points"))
            ++points;
        if (s.type == QLatin1String("content") && (s.lines.isEmpty() || s.lines.size() > SlideBuilder::maxLinesPerPage))
            qFatal("a content slide holds %d lines", int(s.lines.size()));
        for (const QString &line : s.lines) {
            if (line.isEmpty())
                qFatal("an empty line reached a slide");
        }
    }
    if (points != chapters.size())
        qFatal("not one points slide per chapter");
    for (const ReadingRow &row : SlideBuilder::readingRows(chapters)) {
        if (!row.heading && (row.text.isEmpty() || row.text != row.text.trimmed()))
            qFatal("an untrimmed or empty paragraph");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (doc.isArray() && !doc.array().isEmpty()) {
        const QJsonValue value = doc.array().at(0);
        try {
            check(MaterialChapter::listFromContent(value), jsonTextForm(value));
        } catch (const ParseError &) {
        }
    }
    // The bytes as text: UTF-8 as it comes, and as UTF-16 units (lone
    // surrogates included).
    const QString utf8 = QString::fromUtf8(bytes);
    const QString utf16 = QString(reinterpret_cast<const QChar *>(bytes.constData()), qsizetype(size / 2));
    check({MaterialChapter{utf8, utf8, {utf8}}, MaterialChapter{utf16, utf16, {utf16, QString()}}}, utf16);
    return 0;
}

// The course texts read from the server or typed by the user: a course's
// colour, a class time's reading rule, and the file name its downloaded
// material is saved under (always one plain name inside the download
// folder).
#include "models/course_color.h"
#include "screens/course/course_file_names.h"
#include "utils/file_names.h"
#include "utils/time_text.h"
#include "utils/windows_names.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

void checkPlainName(const QString &name, const char *what)
{
    check(!name.isEmpty(), what);
    for (const QChar c : name)
        check(c.unicode() >= 0x20 && c != QChar(0x7F) && !QStringLiteral("<>:\"|?*/\\").contains(c), what);
    check(!name.startsWith(QLatin1Char('.')) && !name.endsWith(QLatin1Char('.')), what);
    check(!name.front().isSpace() && !name.back().isSpace(), what);
    check(!bm::isReservedWindowsName(name), what);
    const QString folder = QStringLiteral("/downloads/abc");
    check(QDir::cleanPath(folder + QLatin1Char('/') + name) == folder + QLatin1Char('/') + name, what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);

    // Colour as text: exactly "#RRGGBB" reads, and reads back the same. The
    // pattern is anchored as a whole: a bare "$" would also allow a newline
    // after the colour.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("#[0-9A-Fa-f]{6}")));
    const std::optional<quint32> fromText = bm::CourseColor::fromText(text);
    check(fromText.has_value() == hex.match(text).hasMatch(), "colour text accepted");
    if (fromText) {
        check((*fromText >> 24) == 0xFF, "colour text opaque");
        check(bm::CourseColor::toText(*fromText) == text.toUpper(), "colour text round trip");
    }
    check(bm::CourseColor::toText(bm::CourseColor::argb(QJsonValue(text))).size() == 7, "colour text form");
    // Colour as any JSON value the server might send.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (doc.isArray() && !doc.array().isEmpty()) {
        const QJsonValue value = doc.array().first();
        const quint32 argb = bm::CourseColor::argb(value);
        if (!value.isDouble() && !value.isString())
            check(argb == bm::CourseColor::kDefaultArgb, "other values draw in the default");
    }

    // Class times: always a valid time of day, and a formatted one reads
    // back unchanged.
    const bm::TimeText time = bm::TimeText::read(text);
    check(time.hour >= 0 && time.hour <= 23 && time.minute >= 0 && time.minute <= 59, "time in range");
    check(time.text().size() == 5, "time form");
    const bm::TimeText again = bm::TimeText::read(time.text());
    check(again.hour == time.hour && again.minute == time.minute, "time round trip");

    // File names.
    checkPlainName(bm::plainFileName(text, QStringLiteral("file")), "plain name");
    for (const bool slides : {false, true}) {
        const QString name = bm::courseMaterialFileName(text, slides);
        checkPlainName(name, "material name");
        check(name.startsWith(QLatin1String("Brenmoor")), "material name prefix");
        check(name.endsWith(slides ? QStringLiteral("-课件.pptx") : QStringLiteral("-讲义.docx")),
              "material name suffix");
    }
    return 0;
}

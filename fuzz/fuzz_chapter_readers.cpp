// libFuzzer target: the chapter-practice answers. Any text read as the
// chapter list, the quiz's questions and a grading: the list reads or is
// refused whole, every question's options lose at most their label, the
// grading gives its defaults for what it cannot use, and nothing crashes.

#include "models/course_chapters.h"
#include "utils/json_reader.h"
#include "utils/option_label.h"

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

    try {
        const ChapterPracticeOverview o = ChapterPracticeOverview::fromJson(value);
        (void)o.anyGenerating();
        (void)o.anyToGenerate();
        for (const PracticeChapter &c : o.chapters) {
            if (c.status.isEmpty() && value.toObject().contains(QStringLiteral("chapters")))
                (void)c.isNone();
        }
    } catch (const ParseError &) {
    }
    try {
        for (const ChapterQuestion &q : ChapterQuestion::listFromJson(value)) {
            for (qsizetype p = 0; p < q.options.size() && p < 64; ++p) {
                const QString stripped = OptionLabel::strip(q.options.at(p), u'D');
                if (!q.options.at(p).endsWith(stripped))
                    qFatal("stripping changed more than the label");
                (void)OptionLabel::letter(int(p));
            }
        }
    } catch (const ParseError &) {
    }
    const ChapterGrading g = ChapterGrading::fromJson(value);
    const int percent = g.percentage();
    if (g.totalCount == 0 && percent != 0)
        qFatal("a grading of no questions is not 0 %%");
    for (const ChapterWrongAnswer &w : g.wrong)
        (void)w.analysis.isEmpty();
    (void)jsonTextForm(value);
    return 0;
}

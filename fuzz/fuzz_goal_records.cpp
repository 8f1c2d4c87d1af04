// libFuzzer target: the goal form's readings. Any text read as JSON goes
// through the catalogue search and exam-option readers (a reading never
// fails and keeps only map items), and as text through the typed subject
// list and an option's study subjects: no empty or repeated subject, no
// blank around one, and nothing crashes.

#include "models/study_goal_records.h"
#include "widgets/goal_form_sheet/study_subjects.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

void checkSubjects(const QStringList &subjects)
{
    QSet<QString> seen;
    for (const QString &s : subjects) {
        if (s.isEmpty() || s.trimmed() != s)
            qFatal("an empty or untrimmed subject was kept");
        if (seen.contains(s))
            qFatal("a subject was kept twice");
        seen.insert(s);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    checkSubjects(SubjectList::split(text));
    checkSubjects(StudySubjects::of(text.split(QLatin1Char('|'))));

    const QJsonDocument doc = QJsonDocument::fromJson("[" + bytes + "]");
    if (!doc.isArray() || doc.array().isEmpty())
        return 0;
    const QJsonValue value = doc.array().at(0);
    const CatalogSearchAnswer schools = CatalogSearchAnswer::schoolsFromJson(value);
    const QJsonValue list = value.toObject().value(QStringLiteral("schools"));
    if (schools.items.size() > (list.isArray() ? list.toArray().size() : 0))
        qFatal("more results than the list holds");
    (void)CatalogSearchAnswer::majorsFromJson(value);
    const ExamOptionsAnswer options = ExamOptionsAnswer::fromJson(value);
    if (options.available && value.toObject().value(QStringLiteral("available")) != QJsonValue(true))
        qFatal("only the boolean true makes the catalogue available");
    for (const ExamOption &option : options.options) {
        (void)option.title();
        checkSubjects(StudySubjects::of(option.subjects));
    }
    (void)catalogText(value);
    return 0;
}

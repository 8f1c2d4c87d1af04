#pragma once

// The chapters of a course's AI lecture materials and of its chapter
// practice, as the material viewer, the chapter list and the chapter quiz
// read them. Every reader takes an answer's `data` (none or undefined reads
// as an empty object) and never fails on a value of the wrong kind: texts
// take the value's text form, numbers their default. A list element that is
// not an object fails the read where the screen treats that as a failed
// load (ParseError).

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace bm {

// The text form of a JSON value: a text as it is, a number without a
// needless fraction ("3", "2.5"), "true"/"false", none as empty text, a list
// or object as compact JSON.
QString jsonTextForm(const QJsonValue &value);

// One chapter of the lecture notes.
struct MaterialChapter {
    QString title;
    QString content;    // lines separated by "\n"
    QStringList points; // each point in its text form

    // The content split at "\n", each piece trimmed, empty pieces dropped.
    QStringList lines() const;

    // {"chapters": [...]}; a chapter that is not an object is a ParseError.
    static QList<MaterialChapter> listFromContent(const QJsonValue &data);
};

// One chapter of the chapter-practice list.
struct PracticeChapter {
    qint64 chapterIndex = 0;
    QString title;
    QString status = QStringLiteral("NONE"); // NONE, GENERATING, READY, FAILED (or any other text)
    bool done = false;
    std::optional<qint64> correctCount;
    std::optional<qint64> totalQuestions;
    qint64 questionCount = 12;

    bool isReady() const { return status == QLatin1String("READY"); }
    bool isGenerating() const { return status == QLatin1String("GENERATING"); }
    bool isFailed() const { return status == QLatin1String("FAILED"); }
    bool isNone() const { return status == QLatin1String("NONE"); }
};

// GET /courses/{id}/chapter-practice.
struct ChapterPracticeOverview {
    QList<PracticeChapter> chapters;
    int percent = 0; // cut to its integer part
    bool materialReady = false;

    bool anyGenerating() const;
    // A chapter whose bank is missing or failed (the generate control shows).
    bool anyToGenerate() const;

    // A chapter that is not an object is a ParseError.
    static ChapterPracticeOverview fromJson(const QJsonValue &data);
};

// One question of a chapter quiz (single choice).
struct ChapterQuestion {
    QString stem;
    QStringList options; // each in its text form, labels kept

    // {"questions": [...]}; a question that is not an object is a ParseError.
    static QList<ChapterQuestion> listFromJson(const QJsonValue &data);
};

struct ChapterWrongAnswer {
    QString stem;
    std::optional<QString> yourAnswer;
    std::optional<QString> correctAnswer;
    QString analysis;
};

// The server's grading of one chapter quiz.
struct ChapterGrading {
    qint64 correctCount = 0;
    qint64 totalCount = 12;
    QList<ChapterWrongAnswer> wrong; // entries that are not objects are skipped
    std::optional<double> coursePercent;

    // correct × 100 / total, halves away from zero; 0 when total is 0.
    int percentage() const;

    static ChapterGrading fromJson(const QJsonValue &data);
};

} // namespace bm

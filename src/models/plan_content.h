#pragma once

// The AI's content of a generated study plan: a JSON object, optionally
// inside a Markdown code fence, with an overview and a day-by-day schedule.
// The preview page and the plan detail dialog both read it through
// PlanContentParser; content of any other shape is shown as raw text.

#include "models/qml_value.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// The text form of a JSON value as the plan pages show it: a text as it
// is, a number as written (5, 1.5), true/false, a list or object as
// compact JSON; none for null or a missing value.
std::optional<QString> planTextForm(const QJsonValue &value);

// One task of a planned day.
struct PlanTaskLine {
    Q_GADGET
    QML_VALUE_TYPE(planTaskLine)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QVariant courseName READ courseNameValue CONSTANT)
    Q_PROPERTY(QVariant estimatedMinutes READ estimatedMinutesValue CONSTANT)
    Q_PROPERTY(QVariant priority READ priorityValue CONSTANT)

public:
    QString title;                           // "" when absent
    std::optional<QString> courseName;       // shown as a tag when present
    std::optional<QString> estimatedMinutes; // the number's text form
    std::optional<QString> priority;         // "HIGH", "LOW" or another level

    QVariant courseNameValue() const { return qmlValue(courseName); }
    QVariant estimatedMinutesValue() const { return qmlValue(estimatedMinutes); }
    QVariant priorityValue() const { return qmlValue(priority); }
    bool operator==(const PlanTaskLine &) const = default;
};

// One day of the schedule.
struct PlanDay {
    Q_GADGET
    QML_VALUE_TYPE(planDay)
    Q_PROPERTY(QVariant date READ dateValue CONSTANT)
    Q_PROPERTY(QVariantList tasks READ tasksValue CONSTANT)

public:
    std::optional<QString> date; // the day's label as sent
    QList<PlanTaskLine> tasks;   // empty when "tasks" was absent

    QVariant dateValue() const { return qmlValue(date); }
    QVariantList tasksValue() const { return qmlList(tasks); }
    bool operator==(const PlanDay &) const = default;
};

// The decoded content: the overview and the days in the order sent.
struct PlanContent {
    Q_GADGET
    QML_VALUE_TYPE(planContent)
    Q_PROPERTY(QString summary MEMBER summary CONSTANT)
    Q_PROPERTY(QVariantList days READ daysValue CONSTANT)
    Q_PROPERTY(int taskCount READ taskCount CONSTANT)

public:
    QString summary; // "" when absent
    QList<PlanDay> days;

    QVariantList daysValue() const { return qmlList(days); }
    int taskCount() const;
    bool operator==(const PlanContent &) const = default;
};

class PlanContentParser
{
public:
    // The text with a surrounding code fence taken off: trimmed, and only
    // when it then starts with three backquotes, every "```json" with the
    // white space after it and then every "```" with the white space after
    // it removed (case-sensitive: a fence labelled "JSON" or another
    // language keeps its label, which then fails to decode).
    static QString unfence(QStringView text);
    // The content as a plan, or none when it does not decode to a JSON
    // object whose "dailyTasks" is a list of objects (or absent), each
    // day's "tasks" a list of objects (or absent).
    static std::optional<PlanContent> parse(QStringView text);

    // Raw content cut into pieces that a list shows one under another, so
    // that only the pieces in sight are laid out and drawn (a megabyte of
    // text in one text item takes minutes to show). A text of up to
    // `pieceChars` characters is one piece, as received. A longer one is
    // cut at line breaks into pieces of at most `pieceChars` (the break is
    // where one piece ends and the next begins, so cut only at breaks the
    // pieces joined with "\n" give back the text); a longer line is cut
    // where it reaches the limit, never inside a surrogate pair.
    static constexpr qsizetype kRawPieceChars = 4000;
    static QStringList rawPieces(const QString &text, qsizetype pieceChars = kRawPieceChars);
};

} // namespace bm

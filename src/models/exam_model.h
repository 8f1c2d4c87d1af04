#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "utils/json_reader.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One exam of the user.
struct ExamModel {
    Q_GADGET
    QML_VALUE_TYPE(examModel)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString examDate MEMBER examDate CONSTANT)
    Q_PROPERTY(QString examType MEMBER examType CONSTANT)
    Q_PROPERTY(QString status MEMBER status CONSTANT)
    Q_PROPERTY(QVariant courseId READ courseIdValue CONSTANT)
    Q_PROPERTY(QVariant courseName READ courseNameValue CONSTANT)
    Q_PROPERTY(QVariant examTime READ examTimeValue CONSTANT)
    Q_PROPERTY(QVariant endTime READ endTimeValue CONSTANT)
    Q_PROPERTY(QVariant location READ locationValue CONSTANT)
    Q_PROPERTY(QVariant examCategory READ examCategoryValue CONSTANT)
    Q_PROPERTY(QVariant targetScore READ targetScoreValue CONSTANT)
    Q_PROPERTY(QVariant daysRemaining READ daysRemainingValue CONSTANT)
    Q_PROPERTY(QVariant notes READ notesValue CONSTANT)

public:
    qint64 id = 0;
    std::optional<qint64> courseId;
    std::optional<QString> courseName;
    QString name;
    QString examDate;
    std::optional<QString> examTime;
    std::optional<QString> endTime;
    std::optional<QString> location;
    QString examType = QStringLiteral("OTHER"); // MIDTERM, FINAL, QUIZ, CERTIFICATION, OTHER
    std::optional<QString> examCategory;
    std::optional<QString> targetScore;
    QString status = QStringLiteral("UPCOMING"); // UPCOMING, ONGOING, COMPLETED, CANCELLED
    std::optional<qint64> daysRemaining;
    std::optional<QString> notes;

    // What QML reads of the optional fields.
    QVariant courseIdValue() const { return qmlValue(courseId); }
    QVariant courseNameValue() const { return qmlValue(courseName); }
    QVariant examTimeValue() const { return qmlValue(examTime); }
    QVariant endTimeValue() const { return qmlValue(endTime); }
    QVariant locationValue() const { return qmlValue(location); }
    QVariant examCategoryValue() const { return qmlValue(examCategory); }
    QVariant targetScoreValue() const { return qmlValue(targetScore); }
    QVariant daysRemainingValue() const { return qmlValue(daysRemaining); }
    QVariant notesValue() const { return qmlValue(notes); }

    static ExamModel fromJson(const QJsonValue &json);
    // The editable fields as a JSON object in the server's key order (a
    // request body as it is); id, course name, status and days remaining are
    // never written.
    OrderedJsonWriter toJson() const;
};

// What the exam form sends: every value a text exactly as typed. "name",
// "examDate", "examType" and "endTime" always go (the end time as "" when
// none was picked); the other fields only when they are not empty. A course
// or a status is never sent.
struct ExamFormInput {
    QString name;
    QString examDate;
    QString examTime;
    QString endTime;
    QString location;
    QString examCategory;
    QString targetScore;
    QString notes;
    QString examType = QStringLiteral("OTHER");

    OrderedJsonWriter toJson() const;
};

} // namespace bm

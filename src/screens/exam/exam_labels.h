#pragma once

#include "models/exam_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// The names and colours of exam types and statuses, shared by the exam list
// and the exam form. A code outside the tables shows as itself.
class ExamLabels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QColor accent{0xFF6B7FD7};
    static inline const QColor danger{0xFFC75B5B};
    static inline const QColor success{0xFF3E9B63};

    // MIDTERM, FINAL, QUIZ, CERTIFICATION, OTHER: the form's chips in order.
    static const QList<QString> &typeCodes();
    Q_INVOKABLE static QString typeLabel(const QString &type);
    Q_INVOKABLE static QString statusLabel(const QString &status);
    // The status colour; none means the theme's secondary text colour.
    static std::optional<QColor> statusColor(const QString &status, std::optional<qint64> daysRemaining);
    // "09:00", "09:00 - 11:00", or empty when there is no start time.
    static QString timeText(const std::optional<QString> &start, const std::optional<QString> &end);
    // "3天后" for an upcoming exam with a day count, else empty.
    static QString daysChip(const QString &status, std::optional<qint64> daysRemaining);

    // The form's type chips as {code, label} maps.
    Q_INVOKABLE static QVariantList typeChips();
    // The list's filter chips as {key, label} maps.
    Q_INVOKABLE static QVariantList filterChips();

private:
    using QObject::QObject;
};

} // namespace bm

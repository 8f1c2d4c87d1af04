#pragma once

#include "models/qml_value.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QJsonValue>
#include <QList>
#include <QString>

namespace bm {

// One knowledge point; mastered and due are the server's verdict.
struct MasteryPoint {
    Q_GADGET
    QML_VALUE_TYPE(masteryPoint)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString courseName MEMBER courseName CONSTANT)
    Q_PROPERTY(qint64 correct MEMBER correct CONSTANT)
    Q_PROPERTY(qint64 wrong MEMBER wrong CONSTANT)
    Q_PROPERTY(qint64 accuracy MEMBER accuracy CONSTANT)
    Q_PROPERTY(bool mastered MEMBER mastered CONSTANT)
    Q_PROPERTY(bool due MEMBER due CONSTANT)

public:
    QString title;
    QString courseName;
    qint64 correct = 0;
    qint64 wrong = 0;
    qint64 accuracy = 0; // per cent
    bool mastered = false;
    bool due = false;

    static MasteryPoint fromJson(const QJsonValue &json);
};

// The user's knowledge-point mastery.
struct MasterySummary {
    Q_GADGET
    QML_VALUE_TYPE(masterySummary)
    Q_PROPERTY(qint64 total MEMBER total CONSTANT)
    Q_PROPERTY(qint64 mastered MEMBER mastered CONSTANT)
    Q_PROPERTY(qint64 dueReview MEMBER dueReview CONSTANT)
    Q_PROPERTY(QVariantList points READ pointsValue CONSTANT)

public:
    qint64 total = 0;
    qint64 mastered = 0;
    qint64 dueReview = 0;
    QList<MasteryPoint> points;

    // Zeros and no points: what is shown when the server gives nothing.
    static MasterySummary empty() { return {}; }
    // What QML reads of the optional fields.
    QVariantList pointsValue() const { return qmlList(points); }

    static MasterySummary fromJson(const QJsonValue &json);
};

} // namespace bm

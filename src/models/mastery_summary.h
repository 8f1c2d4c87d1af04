#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

namespace bm {

// One knowledge point; mastered and due are the server's verdict.
struct MasteryPoint {
    QString title;
    QString courseName;
    qint64 correct = 0;
    qint64 wrong = 0;
    qint64 accuracy = 0;  // per cent
    bool mastered = false;
    bool due = false;

    static MasteryPoint fromJson(const QJsonValue &json);
};

// The user's knowledge-point mastery.
struct MasterySummary {
    qint64 total = 0;
    qint64 mastered = 0;
    qint64 dueReview = 0;
    QList<MasteryPoint> points;

    // Zeros and no points: what is shown when the server gives nothing.
    static MasterySummary empty() { return {}; }
    static MasterySummary fromJson(const QJsonValue &json);
};

} // namespace bm

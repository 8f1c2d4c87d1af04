#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace bm {

// One answered question of a practice pass, as the submit sends it.
struct PracticeAnswer {
    qint64 questionId = 0;
    QString userAnswer;

    // [{questionId, userAnswer}, …] in list order.
    static QJsonArray toJsonArray(const QList<PracticeAnswer> &answers);
};

} // namespace bm

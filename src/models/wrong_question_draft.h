#pragma once

#include <QJsonObject>
#include <QString>

namespace bm {

// The manual add of the wrong-answer book: the four texts exactly as typed
// (empty ones included, nothing trimmed) and the error type "CONCEPT".
struct WrongQuestionDraft {
    QString questionContent;
    QString userAnswer;
    QString correctAnswer;
    QString analysis;

    QJsonObject toJson() const;
};

} // namespace bm

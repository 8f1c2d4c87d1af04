#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// One entry of the wrong-answer book.
struct WrongQuestionModel {
    qint64 id = 0;
    std::optional<QString> courseName;
    std::optional<QString> knowledgePoint;
    QString questionContent;
    std::optional<QString> userAnswer;
    std::optional<QString> correctAnswer;
    std::optional<QString> analysis;
    QString errorType;
    qint64 masteryLevel = 0; // 0 to 5
    qint64 reviewCount = 0;
    std::optional<QString> nextReviewAt; // ISO-8601 date-time
    std::optional<QString> source;
    std::optional<QString> imageUrls; // addresses separated by commas
    std::optional<QString> createdAt;

    // Read against the app's clock on every call: "今天该复习" when the next
    // review is past or less than 12 hours away, "明天复习" below two whole
    // days, "N 天后复习" beyond, "待复习" when no review time can be read.
    QString nextReviewLabel() const;
    // Due when the review time is past, missing or unreadable.
    bool reviewDue() const;
    QString masteryLabel() const; // "熟练度 3/5"

    static WrongQuestionModel fromJson(const QJsonValue &json);
};

} // namespace bm

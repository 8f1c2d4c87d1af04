/*
 * Fills a wrong-answer entry from JSON and derives its display texts. The review time stays the
 * text that was received; both review methods parse it anew through reviewMoment and compare it
 * with Clock, so their answers change as time passes while the entry stays the same.
 */
#include "models/wrong_question_model.h"

#include "utils/clock.h"
#include "utils/json_reader.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace bm {

namespace {
// A text without a zone designator is local time; one with a zone is
// converted, so the result is always an absolute moment.
std::optional<qint64> reviewMoment(const std::optional<QString> &text)
{
    // A missing text takes the same path as an unreadable one: the empty string gives an invalid
    // date.
    const QDateTime at = QDateTime::fromString(text.value_or(QString()), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toMSecsSinceEpoch();
}
} // namespace

QString WrongQuestionModel::nextReviewLabel() const
{
    const auto at = reviewMoment(nextReviewAt);
    if (!at)
        return u"待复习"_s;
    constexpr qint64 hourMs = 3600 * 1000;
    constexpr qint64 dayMs = 24 * hourMs;
    const qint64 ahead = *at - Clock::instance().nowMs();
    // A past review gives a negative distance and so lands here too.
    if (ahead < 12 * hourMs)
        return u"今天该复习"_s;
    // Whole days, rounded down: 47 hours ahead gives 1 and falls through to tomorrow, 50 hours
    // gives 2.
    const qint64 days = ahead / dayMs;
    if (days > 1)
        return QString::number(days) + u" 天后复习"_s;
    return u"明天复习"_s;
}

bool WrongQuestionModel::reviewDue() const
{
    const auto at = reviewMoment(nextReviewAt);
    // Stricter than the label: a review five hours ahead is already labelled for today but is not
    // due yet.
    return !at || *at < Clock::instance().nowMs();
}

QString WrongQuestionModel::masteryLabel() const
{
    return u"熟练度 "_s + QString::number(masteryLevel) + u"/5"_s;
}

WrongQuestionModel WrongQuestionModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "WrongQuestionModel");
    WrongQuestionModel w;
    w.id = r.reqInt(u"id"_s);
    w.courseName = r.optString(u"courseName"_s);
    w.knowledgePoint = r.optString(u"knowledgePoint"_s);
    w.questionContent = r.reqString(u"questionContent"_s);
    w.userAnswer = r.optString(u"userAnswer"_s);
    w.correctAnswer = r.optString(u"correctAnswer"_s);
    w.analysis = r.optString(u"analysis"_s);
    w.errorType = r.reqString(u"errorType"_s);
    w.masteryLevel = r.reqInt(u"masteryLevel"_s);
    w.reviewCount = r.reqInt(u"reviewCount"_s);
    w.nextReviewAt = r.optString(u"nextReviewAt"_s);
    w.source = r.optString(u"source"_s);
    w.imageUrls = r.optString(u"imageUrls"_s);
    w.createdAt = r.optString(u"createdAt"_s);

    r.optInt(u"courseId"_s);
    r.optString(u"lastReviewAt"_s);
    return w;
}

} // namespace bm

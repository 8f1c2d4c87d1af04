#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// The profile page's summary of the signed-in user: masked phone, the
// experience within the current level, today's minutes against the daily
// goal, days since joining and the social counts. Every key is optional;
// numbers are truncated to integers. The counts also keep the server's value
// as text for the social row ("0" when absent).
struct ProfileSummary {
    Q_GADGET
    QML_VALUE_TYPE(profileSummary)
    Q_PROPERTY(QString phoneMasked MEMBER phoneMasked CONSTANT)
    Q_PROPERTY(qint64 expInLevel MEMBER expInLevel CONSTANT)
    Q_PROPERTY(qint64 expToNext MEMBER expToNext CONSTANT)
    Q_PROPERTY(double growth READ growth CONSTANT)
    Q_PROPERTY(QString expLine READ expLine CONSTANT)
    Q_PROPERTY(QString studyLine READ studyLine CONSTANT)
    Q_PROPERTY(QString partnerText MEMBER partnerText CONSTANT)
    Q_PROPERTY(QString followingText MEMBER followingText CONSTANT)
    Q_PROPERTY(QString followerText MEMBER followerText CONSTANT)
    Q_PROPERTY(QString achievementText MEMBER achievementText CONSTANT)

public:
    QString phoneMasked;
    qint64 expInLevel = 0;
    qint64 expToNext = 300;
    qint64 todayMinutes = 0;
    qint64 dailyGoalMinutes = 0;
    qint64 joinDays = 0;
    QString partnerText = QStringLiteral("0");
    QString followingText = QStringLiteral("0");
    QString followerText = QStringLiteral("0");
    QString achievementText = QStringLiteral("0");

    // expInLevel / expToNext clamped to 0..1; 0 when expToNext is 0.
    double growth() const;
    // "经验 120/300".
    QString expLine() const;
    // "今日学习 25 分钟 · 已加入 12 天", or "今日学习 25/60 分钟 · …" with a
    // daily goal above 0.
    QString studyLine() const;

    // A value that is not an object reads as an empty summary.
    static ProfileSummary fromJson(const QJsonValue &json);
};

// One month of the check-in calendar as the profile page draws it: the
// number of days and the checked day numbers, each once, ascending.
struct CheckInMonth {
    qint64 daysInMonth = 0;
    QList<int> checkedDays;

    // Strict about the shape only: `data` must be an object; a missing key
    // reads as 0 / empty, numbers are truncated, other entries are skipped.
    static CheckInMonth fromJson(const QJsonValue &json);
};

} // namespace bm

#pragma once

#include "models/statistics_model.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One badge of the achievements page: unlocked or not, with what it took
// (shown when unlocked) and what it takes (shown when locked).
struct AchievementBadge {
    Q_GADGET
    QML_VALUE_TYPE(achievementBadge)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString requirement MEMBER requirement CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(bool unlocked MEMBER unlocked CONSTANT)

public:
    QString icon;
    QString name;
    QString description;
    QString requirement;
    QColor color;
    bool unlocked = false;
};

struct AchievementCategory {
    Q_GADGET
    QML_VALUE_TYPE(achievementCategory)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString icon MEMBER icon CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    // The badges as achievementBadge values.
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)

public:
    QString title;
    QString icon;
    QColor color;
    QList<AchievementBadge> badges;

    QVariantList rows() const;
};

// The fifteen badges in three categories, decided from the statistics
// overview alone; nothing is stored.
struct AchievementBadges {
    static QList<AchievementCategory> build(const StatisticsModel &stats);
    static int unlockedCount(const QList<AchievementCategory> &categories);
    static int totalCount(const QList<AchievementCategory> &categories);
    // unlocked / total as a whole percentage, truncated (0 without badges).
    static int completionPercent(int unlocked, int total);
};

} // namespace bm

#pragma once

#include "providers/provider_holders.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The achievements page ("/achievements"): the badges decided from the
// shared statistics overview, redrawn whenever it changes. The refresh
// button and the pull both invalidate it; the earlier answer stays shown
// until the new one arrives.
class AchievementScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Loading only while there is no answer yet.
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // The categories as achievementCategory values.
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(int unlocked READ unlocked NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(double completion READ completion NOTIFY changed)
    Q_PROPERTY(int completionPercent READ completionPercent NOTIFY changed)

public:
    explicit AchievementScreenState(QObject *parent = nullptr);

    bool loading() const;
    bool failed() const;
    QVariantList categories() const;
    int unlocked() const;
    int total() const;
    double completion() const;
    int completionPercent() const;

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void goBack();

Q_SIGNALS:
    void changed();

private:
    HolderWatch m_watch;
};

} // namespace bm

#pragma once

#include "shell/shell_sources.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// What the desktop sidebar shows of the shared holders: the community
// entry's badge, this week's study hours and the user's footer. The sidebar
// keeps no state of its own; it reports every action through the scaffold's
// callbacks.
class DesktopSidebarState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The community entry's badge: unread buddy messages plus unread
    // community notifications (capped at the int range).
    Q_PROPERTY(int communityBadge READ communityBadge NOTIFY changed)
    Q_PROPERTY(QString weeklyHours READ weeklyHours NOTIFY changed)
    Q_PROPERTY(QString nameLine READ nameLine NOTIFY changed)
    Q_PROPERTY(QString uidLine READ uidLine NOTIFY changed)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY changed)
    // The avatar's absolute address; empty for the letter avatar.
    Q_PROPERTY(QString avatarSource READ avatarSource NOTIFY changed)
    // The 发布 button's shadow.
    Q_PROPERTY(QVariantList composeShadows READ composeShadows CONSTANT)

public:
    static constexpr const char *kFallbackName = "Brenmoor 学生";

    explicit DesktopSidebarState(QObject *parent = nullptr);
    // Keeps the shell's holders watched while it lives.
    DesktopSidebarState(ShellSources *sources, QObject *parent = nullptr);
    ~DesktopSidebarState() override;

    int communityBadge() const;
    QString weeklyHours() const;
    QString nameLine() const;
    QString uidLine() const;
    QString avatarInitial() const;
    QString avatarSource() const;
    QVariantList composeShadows() const;

    // The sum of the days' "studyMinutes" (a missing, null or non-numeric
    // value counts 0) in hours with one decimal, followed by " 小时".
    static QString weeklyHoursText(const QList<TrendDay> &days);
    static QString nameLineFor(const ShellSources::User &user);
    static QString uidLineFor(const ShellSources::User &user);
    // The first user-perceived character of the nickname, or the first
    // letter of the product's name when there is none.
    static QString initialFor(const std::optional<QString> &nickname);

Q_SIGNALS:
    void changed();

private:
    QPointer<ShellSources> m_sources;
};

} // namespace bm

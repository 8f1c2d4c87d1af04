#pragma once

#include "app/page_stack.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace bm {

class AppRouter;
class SettingsNotifier;
class UsageTracker;

// The root app's state: applies the user's theme colour and dark mode to
// the app-wide theme, keeps the root page stack in step with the router and
// reports every route change (pushes and pops included) to the usage
// tracker.
class FernwickAppState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the boot")
    Q_PROPERTY(bm::PageStackModel *pages READ pages CONSTANT)

public:
    FernwickAppState(AppRouter *router, SettingsNotifier *settings, UsageTracker *tracker,
                     QObject *parent = nullptr);
    ~FernwickAppState() override;

    PageStackModel *pages() const { return m_pages; }

    // Reports the router's current usage path, when it has one.
    void syncRoute();

    // The page host tells when a page's screen has loaded; the first one is
    // logged (category bm.startup) once the window has drawn it.
    Q_INVOKABLE void pageLoaded(const QString &component);

private:
    void applySettings();

    QPointer<AppRouter> m_router;
    QPointer<SettingsNotifier> m_settings;
    UsageTracker *m_tracker;
    PageStackModel *m_pages;
    bool m_firstPageSeen = false;
};

} // namespace bm

/*
 * Ties router, settings, theme and usage tracker together by signals: a settings change rewrites
 * the theme, a route change goes to the tracker. The constructor connects the handlers and then
 * runs them itself, since the signals report only later changes. The tracker is a raw pointer and
 * must outlive this object.
 */
#include "app/app.h"

#include "app/routes.h"
#include "app/theme.h"
#include "app/theme_transition.h"
#include "providers/settings_provider.h"
#include "services/usage_tracker.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcStartup, "bm.startup", QtWarningMsg)

namespace bm {

FernwickAppState::FernwickAppState(AppRouter *router, SettingsNotifier *settings, UsageTracker *tracker,
                                   QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_settings(settings)
    , m_tracker(tracker)
    , m_pages(new PageStackModel(true, this))
{
    if (m_settings) {
        connect(m_settings, &SettingsNotifier::changed, this, &FernwickAppState::applySettings);
        applySettings();
        // The theme singleton keeps this callback, which may outlive the settings object, so it
        // captures a guarded pointer.
        QPointer<SettingsNotifier> target = m_settings;
        ThemeReveal::instance()->setDarkModeSwitch([target]() -> QCoro::Task<void> {
            if (target)
                co_await target->setDarkMode(!target->darkMode());
        });
    }
    if (m_router) {
        connect(m_router, &AppRouter::changed, this, &FernwickAppState::syncRoute);
        m_pages->follow(m_router);
    }
    syncRoute();
}

FernwickAppState::~FernwickAppState()
{
    if (m_settings)
        ThemeReveal::instance()->setDarkModeSwitch({});
}

void FernwickAppState::applySettings()
{
    Theme *theme = Theme::instance();
    theme->setThemeColor(m_settings->themeColor());
    theme->setDark(m_settings->darkMode());
}

void FernwickAppState::syncRoute()
{
    if (!m_router || !m_tracker)
        return;
    if (const auto path = m_router->usagePath())
        m_tracker->setRoute(*path);
}

void FernwickAppState::pageLoaded(const QString &component)
{
    if (m_firstPageSeen || !lcStartup().isDebugEnabled())
        return;
    // Set before the window search, so a first page that finds no window also ends the logging.
    m_firstPageSeen = true;
    QQuickWindow *window = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if ((window = qobject_cast<QQuickWindow *>(w)))
            break;
    }
    if (!window)
        return;
    // The handler disconnects itself, but its handle exists only once connect returns, so both
    // sides share it on the heap.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(window, &QQuickWindow::frameSwapped, this, [connection, component] {
        QObject::disconnect(*connection);
        qCDebug(lcStartup).noquote() << "first page drawn:" << component;
    });
    // Asks for a frame, as an idle scene might not swap one.
    window->update();
}

} // namespace bm

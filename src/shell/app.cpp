/*
 * Applies the stored theme colour and dark mode to the app-wide theme, forwards route changes to
 * the usage tracker and paints the old theme's picture while the new one appears. On a change the
 * window is grabbed before the theme is switched; the state then signals, the fade item turns its
 * drawing on and passes the signal on, and themeFadeFinished() drops the picture. With debug
 * logging on, the drawing of the first page is logged too.
 */
#include "shell/app.h"

#include "design/theme.h"
#include "design/theme_transition.h"
#include "providers/settings_provider.h"
#include "services/usage_tracker.h"
#include "shell/routes.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>

Q_LOGGING_CATEGORY(lcStartup, "bm.startup", QtWarningMsg)

namespace bm {

BrenmoorAppState::BrenmoorAppState(AppRouter *router, SettingsNotifier *settings, UsageTracker *tracker,
                                   QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_settings(settings)
    , m_tracker(tracker)
    , m_pages(new PageStackModel(true, this))
{
    if (m_settings) {
        connect(m_settings, &SettingsNotifier::changed, this, &BrenmoorAppState::applySettings);
        // No root is set yet at this first call, so the stored theme is applied without a picture
        // or a fade.
        applySettings();
        // The ThemeReveal singleton holds the switch, so it captures a guarded pointer and does
        // nothing once the settings are gone.
        QPointer<SettingsNotifier> target = m_settings;
        ThemeReveal::instance()->setDarkModeSwitch([target]() -> QCoro::Task<void> {
            if (target)
                co_await target->setDarkMode(!target->darkMode());
        });
    }
    if (m_router) {
        connect(m_router, &AppRouter::changed, this, &BrenmoorAppState::syncRoute);
        m_pages->follow(m_router);
    }
    syncRoute();
}

BrenmoorAppState::~BrenmoorAppState()
{
    if (m_settings)
        ThemeReveal::instance()->setDarkModeSwitch({});
}

void BrenmoorAppState::setRoot(QQuickItem *root)
{
    if (m_root == root)
        return;
    m_root = root;
    Q_EMIT rootChanged();
}

void BrenmoorAppState::applySettings()
{
    Theme *theme = Theme::instance();
    // Compared before the setters below run; afterwards both sides would be equal. The grab also
    // has to come before them, while the window still shows the old theme.
    const bool changes = theme->themeColor() != m_settings->themeColor() || theme->dark() != m_settings->darkMode();
    // A change fades over 200 ms from a picture of the old theme, unless
    // the dark-mode reveal is already showing one.
    QQuickWindow *window = m_root ? m_root->window() : nullptr;
    if (changes && window && window->isExposed() && !ThemeReveal::instance()->active()) {
        m_fadeImage = window->grabWindow();
        if (!m_fadeImage.isNull())
            m_fadeImage.setDevicePixelRatio(window->effectiveDevicePixelRatio());
    }
    theme->setThemeColor(m_settings->themeColor());
    theme->setDark(m_settings->darkMode());
    if (!m_fadeImage.isNull())
        Q_EMIT themeFadeStarted();
}

void BrenmoorAppState::themeFadeFinished()
{
    // A null picture makes paint() draw nothing and keeps applySettings() from announcing a fade
    // without a picture.
    m_fadeImage = QImage();
}

ThemeFadeItem::ThemeFadeItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    // Nothing to draw until a theme change hands over a picture: until then
    // the item makes no window-sized image or texture (the scene graph gives
    // an item with contents its painted texture even while it is hidden).
    setFlag(ItemHasContents, false);
}

void ThemeFadeItem::setAppState(BrenmoorAppState *state)
{
    if (m_state == state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = state;
    if (m_state)
        connect(m_state, &BrenmoorAppState::themeFadeStarted, this, [this] {
            // The flag has to come before update(), which does nothing on an item without
            // contents.
            setFlag(ItemHasContents, true);
            update();
            Q_EMIT fadeStarted();
        });
    Q_EMIT appStateChanged();
    if (flags() & ItemHasContents)
        update();
}

void ThemeFadeItem::paint(QPainter *painter)
{
    if (m_state && !m_state->themeFadeImage().isNull())
        painter->drawImage(QRectF(0, 0, width(), height()), m_state->themeFadeImage());
}

void BrenmoorAppState::syncRoute()
{
    if (!m_router || !m_tracker)
        return;
    if (const auto path = m_router->usagePath())
        m_tracker->setRoute(*path);
}

void BrenmoorAppState::pageLoaded(const QString &component)
{
    if (m_firstPageSeen || !lcStartup().isDebugEnabled())
        return;
    m_firstPageSeen = true;
    QQuickWindow *window = nullptr;
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if ((window = qobject_cast<QQuickWindow *>(w)))
            break;
    }
    if (!window)
        return;
    // The handler must disconnect itself, but connect() returns the connection only after the
    // lambda is built; the shared holder lets the lambda read it later.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(window, &QQuickWindow::frameSwapped, this, [connection, component] {
        QObject::disconnect(*connection);
        qCDebug(lcStartup).noquote() << "first page drawn:" << component;
    });
    // Asks for a frame, since an idle window might not swap again by itself.
    window->update();
}

} // namespace bm

#include "moc_app.cpp"

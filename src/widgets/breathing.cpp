/*
 * Decides whether decorative motion may run and drives a breathing scale from that decision.
 * Application state, window focus, item visibility and the shared clock's resting state lead to
 * synchronise(), which either starts a back-and-forth repetition or parks the controller at 1. The
 * scale is not stored: it is computed from the controller's value and the range fixed at build
 * time. The override and test flags are process-wide and take effect on a breath at its next
 * synchronise().
 */
#include "widgets/breathing.h"

#include "widgets/decorative_motion.h"

#include <QGuiApplication>
#include <QQuickWindow>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace bm {

namespace {
std::optional<bool> g_animationsDisabled;
bool g_testBinding = false;
} // namespace

bool MotionSettings::animationsDisabled()
{
    if (g_animationsDisabled)
        return *g_animationsDisabled;
#ifdef Q_OS_WIN
    BOOL animate = TRUE;
    // A failed query falls through to the default below, which allows animations.
    if (SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animate, 0))
        return !animate;
#endif
    return false;
}

void MotionSettings::overrideAnimationsDisabled(std::optional<bool> disabled)
{
    g_animationsDisabled = disabled;
}

bool MotionSettings::underTestBinding()
{
    return g_testBinding;
}

void MotionSettings::setTestBinding(bool on)
{
    g_testBinding = on;
}

WbBreathingState::WbBreathingState(QObject *parent)
    : QObject(parent)
{
    m_ctrl.setDuration(2600);
    m_ctrl.setValue(1.0);
    // A slow endless breath: drawn at the decorative clock's slow rate.
    m_ctrl.setFrameInterval(DecorativeClock::kSlowFrameMs);
    connect(&m_ctrl, &AnimationController::valueChanged, this, &WbBreathingState::scaleChanged);
    connect(&m_ctrl, &AnimationController::animatingChanged, this, &WbBreathingState::breathingChanged);
    connect(&DecorativeClock::instance(), &DecorativeClock::restingChanged, this, [this] {
        if (m_built)
            synchronise();
    });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { setAppResumed(state == Qt::ApplicationActive); });
    }
}

WbBreathingState::~WbBreathingState()
{
    // The clock knows this object by its address; a hold left behind would count for an object
    // that is gone.
    DecorativeClock::instance().holdAmbience(this, false);
}

double WbBreathingState::scaleAt(double minScale, double controllerValue)
{
    // A controller value of 0 gives minScale and 1 gives full size. With a minScale of 0.96, the
    // midpoint 0.5 eases to 0.5 and gives about 0.98.
    return minScale + (1.0 - minScale) * curves::easeInOut.transform(controllerValue);
}

void WbBreathingState::setMinScale(double scale)
{
    if (scale == m_minScale)
        return;
    m_minScale = scale;
    // After building, the new number is stored and announced but the breath keeps its range.
    if (!m_built)
        m_rangeMin = scale;
    Q_EMIT minScaleChanged();
}

void WbBreathingState::setPeriod(int ms)
{
    if (ms == m_ctrl.duration())
        return;
    m_ctrl.setDuration(ms);
    Q_EMIT periodChanged();
    if (m_built)
        synchronise();
}

void WbBreathingState::setItem(QQuickItem *item)
{
    if (item == m_item)
        return;
    // Drops both connections to the old item, so its visibility and window changes no longer steer
    // this breath.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    if (item) {
        connect(item, &QQuickItem::windowChanged, this, [this](QQuickWindow *w) { watchWindow(w); });
        // A hidden item (or one on a hidden page) rests.
        connect(item, &QQuickItem::visibleChanged, this, [this] {
            if (m_built)
                synchronise();
        });
        watchWindow(item->window());
    } else {
        watchWindow(nullptr);
    }
    Q_EMIT itemChanged();
}

void WbBreathingState::watchWindow(QWindow *window)
{
    if (window == m_window)
        return;
    disconnect(m_windowActive);
    m_window = window;
    if (window) {
        m_windowActive = connect(window, &QWindow::activeChanged, this,
                                 [this] { setWindowFocused(m_window && m_window->isActive()); });
    }
}

void WbBreathingState::componentComplete()
{
    m_built = true;
    m_rangeMin = m_minScale;
    synchronise();
}

void WbBreathingState::setAppResumed(bool resumed)
{
    m_resumed = resumed;
    synchronise();
}

void WbBreathingState::setWindowFocused(bool focused)
{
    m_focused = focused;
    synchronise();
}

void WbBreathingState::synchronise()
{
    const bool shown = m_resumed && m_focused && (!m_item || m_item->isVisible())
        && !MotionSettings::animationsDisabled() && !MotionSettings::underTestBinding();
    // A breath is ambience: it rests, at full size, when no one has used
    // the app for a while.
    DecorativeClock &clock = DecorativeClock::instance();
    // Held on shown alone, whether or not the clock rests: a resting breath stays registered, so
    // the clock counts idle time again once input wakes it.
    clock.holdAmbience(this, shown);
    if (shown && !clock.isResting()) {
        // Repeated notifications leave a running breath alone instead of starting it over.
        if (!m_ctrl.isAnimating())
            m_ctrl.repeat(true);
        return;
    }
    m_ctrl.stop();
    m_ctrl.setValue(1.0);
}

} // namespace bm

#include "moc_breathing.cpp"

#include "design/theme_transition.h"

#include "design/theme.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <QDebug>
#include <QJSEngine>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bm {

double revealEndRadius(QPointF centre, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    double farthest = 0;
    for (const QPointF corner : {QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)})
        farthest = std::max(farthest, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    return farthest + 20;
}

ThemeReveal *ThemeReveal::instance()
{
    static ThemeReveal *reveal = [] {
        auto *r = new ThemeReveal;
        QJSEngine::setObjectOwnership(r, QJSEngine::CppOwnership);
        return r;
    }();
    return reveal;
}

ThemeReveal *ThemeReveal::create(QQmlEngine *, QJSEngine *)
{
    return instance();
}

Timer *ThemeReveal::freshTimer(Timer *old, bool singleShot)
{
    // Timers come from the clock in force when they start, so a timer is
    // made anew for each use instead of being kept across uses.
    if (old) {
        old->stop();
        old->deleteLater();
    }
    Timer *timer = Clock::instance().createTimer(this);
    timer->setSingleShot(singleShot);
    return timer;
}

void ThemeReveal::setRoot(QQuickItem *root)
{
    if (m_root == root)
        return;
    m_root = root;
    Q_EMIT rootChanged();
}

void ThemeReveal::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

QCoro::Task<void> ThemeReveal::switchDarkMode()
{
    if (m_switch) {
        co_await m_switch();
    } else {
        Theme *theme = Theme::instance();
        theme->setDark(!theme->dark());
    }
}

QCoro::Task<void> ThemeReveal::toggleThemeWithReveal(QQuickItem *control)
{
    if (m_busy)
        co_return; // ignored, not queued
    setBusy(true);
    // The controller lives for the whole process, but a resume after it has
    // gone must touch nothing of it.
    auto alive = bm::guard(this);

    // The busy flag clears 800 ms after the routine ends, however it ends.
    auto scheduleBusyClear = [this, alive] {
        if (!alive)
            return;
        m_busyClear = freshTimer(m_busyClear, true);
        connect(m_busyClear, &Timer::timeout, this, [this] { setBusy(false); });
        m_busyClear->start(busyAfterMs);
    };

    try {
        QQuickWindow *window = m_root ? m_root->window() : nullptr;
        if (!window) {
            // No root to take a picture of: switch without the reveal.
            co_await switchDarkMode();
            scheduleBusyClear();
            co_return;
        }

        const QImage snapshot = window->grabWindow();
        if (snapshot.isNull())
            throw std::runtime_error("the window could not be captured");

        const bool hadControl = control != nullptr;
        QPointer<QQuickItem> tapped(control);
        QPointF centre(0, 0);
        if (control && control->window()) {
            const QPointF inScene = control->mapToScene(QPointF(control->width() / 2, control->height() / 2));
            centre = m_root->mapFromScene(inScene);
        }

        if (hadControl && !tapped) {
            // The control went away meanwhile: the setting stays as it is.
            scheduleBusyClear();
            co_return;
        }

        co_await switchDarkMode();
        if (!alive)
            co_return;
        co_await Clock::instance().sleep(settleMs);
        if (!alive)
            co_return;

        if (!hadControl || tapped)
            startOverlay(snapshot, centre);
        scheduleBusyClear();
    } catch (...) {
        scheduleBusyClear();
        throw;
    }
}

void ThemeReveal::toggle(QQuickItem *control)
{
    [](QPointer<ThemeReveal> self, QPointer<QQuickItem> control) -> QCoro::Task<void> {
        try {
            if (self)
                co_await self->toggleThemeWithReveal(control.data());
        } catch (const std::exception &e) {
            qDebug() << "Theme reveal failed: " << e.what();
        }
    }(bm::guard(this), control);
}

void ThemeReveal::startOverlay(QImage snapshot, QPointF centre)
{
    m_snapshot = std::move(snapshot);
    m_centre = centre;
    // The end radius is fixed from the window's size now; a later resize
    // changes nothing.
    const QSizeF size = m_root ? QSizeF(m_root->width(), m_root->height()) : QSizeF();
    m_endRadius = revealEndRadius(centre, size);
    m_radius = 0;
    m_startedMs = Clock::instance().monotonicMs();
    m_active = true;
    Q_EMIT activeChanged();
    Q_EMIT radiusChanged();

    m_frames = freshTimer(m_frames, false);
    connect(m_frames, &Timer::timeout, this, &ThemeReveal::tick);
    m_frames->start(frameMs);
}

void ThemeReveal::tick()
{
    const qint64 elapsed = Clock::instance().monotonicMs() - m_startedMs;
    const double progress = std::clamp(double(elapsed) / revealMs, 0.0, 1.0);
    m_radius = m_endRadius * progress; // linear, no easing
    Q_EMIT radiusChanged();
    if (progress < 1.0)
        return;
    m_frames->stop();
    m_removal = freshTimer(m_removal, true);
    connect(m_removal, &Timer::timeout, this, &ThemeReveal::finishOverlay);
    m_removal->start(removeAfterMs);
}

void ThemeReveal::finishOverlay()
{
    m_active = false;
    m_snapshot = QImage(); // the picture goes with the overlay
    m_radius = 0;
    Q_EMIT activeChanged();
    Q_EMIT radiusChanged();
}

CircularRevealItem::CircularRevealItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setAcceptHoverEvents(true);
    ThemeReveal *reveal = ThemeReveal::instance();
    // Only a shown reveal has a picture: a hidden overlay makes no
    // window-sized image or texture (the scene graph gives an item with
    // contents its painted texture even while the item is hidden).
    auto sync = [this, reveal] {
        const bool shown = reveal->active();
        if (shown)
            setFlag(ItemHasContents, true);
        setVisible(shown);
        if (shown)
            update();
    };
    connect(reveal, &ThemeReveal::activeChanged, this, sync);
    connect(reveal, &ThemeReveal::radiusChanged, this, [this] {
        if (flags() & ItemHasContents)
            update();
    });
    setFlag(ItemHasContents, false);
    sync();
}

void CircularRevealItem::paint(QPainter *painter)
{
    ThemeReveal *reveal = ThemeReveal::instance();
    const QImage &snapshot = reveal->snapshot();
    if (snapshot.isNull())
        return;
    const QRectF bounds(0, 0, width(), height());
    const double r = reveal->radius();
    QPainterPath outside;
    outside.addRect(bounds);
    QPainterPath circle;
    circle.addEllipse(reveal->centre(), r, r);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(outside.subtracted(circle));
    painter->drawImage(bounds, snapshot, QRectF(0, 0, snapshot.width(), snapshot.height()));
    painter->restore();
}

void CircularRevealItem::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}
void CircularRevealItem::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
void CircularRevealItem::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
void CircularRevealItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}
void CircularRevealItem::wheelEvent(QWheelEvent *event)
{
    event->accept();
}
void CircularRevealItem::touchEvent(QTouchEvent *event)
{
    event->accept();
}
void CircularRevealItem::hoverMoveEvent(QHoverEvent *event)
{
    event->accept();
}

} // namespace bm

#include "moc_theme_transition.cpp"

/*
 * Flies a snapshot of one item to the place of another with the same tag when a page enters or
 * leaves. Live elements sit in one static list, which counterpart() searches for a match on a
 * different page of the same window. componentComplete() starts the flight for an entering page
 * and onPhaseChanged() the one for a leaving page; both go through a queued call to fly(), which
 * grabs the image and animates an overlay item. The element on the moving page owns the overlay,
 * the grab and the animation, and land() clears them and shows both elements again.
 */
#include "widgets/shared_element.h"

#include "design/motion.h"
#include "utils/clock.h"
#include "widgets/animation_controller.h"
#include "widgets/breathing.h"

#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>

namespace bm {

namespace {

// The page phases as PageStackModel numbers them.
constexpr int kEntering = 0;
constexpr int kLeaving = 2;

// Past the page transition a flight that could not finish (its snapshot
// never came) ends anyway, so that no element stays hidden.
constexpr int kLandingSlackMs = 500;

// Built on first use and kept in order of creation, which counterpart() relies on.
QList<QPointer<SharedElement>> &registry()
{
    static QList<QPointer<SharedElement>> elements;
    return elements;
}

QRectF sceneRectOf(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

SharedElement::SharedElement(QQuickItem *parent)
    : QQuickItem(parent)
{
    registry().append(this);
}

SharedElement::~SharedElement()
{
    registry().removeAll(this);
    // Also sweeps out entries whose element is already gone, since a QPointer turns null by itself
    // but stays in the list.
    registry().removeAll(nullptr);
    if (m_flight) {
        // The partner must not stay hidden with this element gone.
        if (m_partner)
            m_partner->setOpacity(1);
        // The overlay is a child of the window's content item, or of nothing while it is the
        // placeholder, so it would outlive this element.
        delete m_flight.data();
    }
}

void SharedElement::setTag(const QString &tag)
{
    if (tag == m_tag)
        return;
    m_tag = tag;
    Q_EMIT tagChanged();
}

QRectF SharedElement::flightRect(const QRectF &from, const QRectF &to, double t)
{
    // Linear in each component: x from 100 to 300 at t = 0.25 gives 150, and a width from 80 to 40
    // gives 70.
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    return QRectF(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                  mix(from.height(), to.height()));
}

QQuickItem *SharedElement::page() const
{
    // Starts at the parent, so the element itself never counts as its page. The page is known by
    // its property names alone, so this code needs no page type.
    for (QQuickItem *item = parentItem(); item; item = item->parentItem()) {
        const QMetaObject *type = item->metaObject();
        if (type->indexOfProperty("phase") >= 0 && type->indexOfProperty("transitionMs") >= 0)
            return item;
    }
    return nullptr;
}

SharedElement *SharedElement::counterpart() const
{
    if (m_tag.isEmpty() || !window())
        return nullptr;
    QQuickItem *mine = page();
    // Searched from the newest: with pages A, B and C made in that order and sharing a tag, the
    // element on C finds the one on B, not A.
    for (auto it = registry().crbegin(); it != registry().crend(); ++it) {
        SharedElement *other = it->data();
        if (!other || other == this || other->m_tag != m_tag || other->window() != window())
            continue;
        QQuickItem *theirs = other->page();
        if (theirs && theirs != mine)
            return other;
    }
    return nullptr;
}

void SharedElement::componentComplete()
{
    QQuickItem::componentComplete();
    // The page sets its phase and places its items once it is made: look
    // when that is done.
    QMetaObject::invokeMethod(
        this,
        [this] {
            watchPage();
            if (!m_page || m_page->property("phase").toInt() != kEntering)
                return;
            // isVisible() also covers the ancestors, so an element on a hidden page starts no
            // flight.
            if (SharedElement *from = counterpart(); from && from->isVisible())
                fly(from, this, m_page->property("transitionMs").toInt(), true);
        },
        Qt::QueuedConnection);
}

void SharedElement::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Before completion the queued call in componentComplete() does the first look; afterwards a
    // new parent may mean a new page.
    if (change == ItemParentHasChanged && isComponentComplete())
        watchPage();
}

void SharedElement::watchPage()
{
    QQuickItem *found = page();
    if (found == m_page)
        return;
    // Dropped first, so that the former page's phase no longer reaches this element.
    disconnect(m_phaseConnection);
    m_page = found;
    if (!found)
        return;
    const QMetaProperty phase = found->metaObject()->property(found->metaObject()->indexOfProperty("phase"));
    if (!phase.hasNotifySignal())
        return;
    // The slot is looked up by its signature text because the page's signal is known only at run
    // time. Renaming onPhaseChanged() or giving it parameters would end the leaving flights
    // without a build error.
    const int slot = metaObject()->indexOfMethod("onPhaseChanged()");
    if (slot < 0)
        return;
    m_phaseConnection = connect(found, phase.notifySignal(), this, metaObject()->method(slot));
}

void SharedElement::onPhaseChanged()
{
    if (!m_page || m_page->property("phase").toInt() != kLeaving)
        return;
    // The page goes: this element flies back to the page it uncovers, once
    // that page is drawn again. The page's transition length is read then,
    // not now: a view takes its model's new phase and length one by one, so
    // here the length may still be the 0 the page was given once it had
    // entered.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Read again because the phase may have changed while the call was queued.
            if (!m_page || m_page->property("phase").toInt() != kLeaving)
                return;
            if (SharedElement *to = counterpart(); to && isVisible())
                fly(this, to, m_page->property("transitionMs").toInt(), false);
        },
        Qt::QueuedConnection);
}

void SharedElement::fly(SharedElement *from, SharedElement *to, int durationMs, bool entering)
{
    // Only the size of `from` is checked, as it is the one photographed; the rectangle of `to` is
    // read anew at each step.
    if (durationMs <= 0 || MotionSettings::animationsDisabled() || !window() || from->width() <= 0
        || from->height() <= 0)
        return;
    if (from->flying() || to->flying())
        return;
    QSharedPointer<QQuickItemGrabResult> grab = from->grabToImage();
    if (!grab)
        return;
    QQuickItemGrabResult *result = grab.data();
    // The element that owns the flight is the one whose page moves.
    SharedElement *owner = entering ? to : from;
    SharedElement *partner = entering ? from : to;
    // Hidden at once so that it does not show at its final place early. `from` stays visible until
    // the overlay can replace it.
    to->setOpacity(0);
    owner->m_partner = partner;
    // The grab runs asynchronously and its result must be kept alive until it is ready. The
    // handler captures the raw pointer, since a shared one held by the result's own connection
    // would keep it alive for good.
    owner->m_grab = std::move(grab);
    const QPointer<SharedElement> source(from);
    const QPointer<SharedElement> target(to);
    const QPointer<SharedElement> self(owner);
    // A placeholder flight until the snapshot comes: it marks both busy.
    owner->m_flight = new SharedElementFlight(QImage(), nullptr);
    Q_EMIT owner->flyingChanged();
    connect(result, &QQuickItemGrabResult::ready, owner, [result, source, target, self, durationMs, entering] {
        // A flight that the timer has already landed has no m_flight, so a late snapshot is
        // ignored.
        if (!self || !source || !target || !self->m_flight)
            return;
        QQuickWindow *window = self->window();
        if (!window) {
            // Not while the snapshot's result is still telling of itself.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->land();
                },
                Qt::QueuedConnection);
            return;
        }
        delete self->m_flight.data();
        auto *flight = new SharedElementFlight(result->image(), window->contentItem());
        flight->setObjectName(QStringLiteral("sharedElementFlight"));
        flight->setZ(1e6);
        // Measured when the snapshot arrives and then fixed, while the target is measured at each
        // step because its page may still be moving.
        const QRectF start = sceneRectOf(source);
        flight->setPosition(start.topLeft());
        flight->setSize(start.size());
        self->m_flight = flight;
        source->setOpacity(0);
        target->setOpacity(0);

        self->m_progress = new AnimationController(self);
        self->m_progress->setDuration(durationMs);
        const Cubic curve = entering ? curves::pageEnter : curves::easeInCubic.flipped();
        AnimationController *progress = self->m_progress;
        // The overlay is the connection's context, so deleting it ends these updates and the
        // captured pointer is not used afterwards.
        connect(progress, &AnimationController::valueChanged, flight, [flight, progress, start, target, curve] {
            if (!target)
                return;
            const QRectF at = SharedElement::flightRect(start, sceneRectOf(target), curve.transform(progress->value()));
            flight->setPosition(at.topLeft());
            flight->setSize(at.size());
        });
        connect(progress, &AnimationController::finished, self, [self] {
            if (self)
                self->land();
        });
        progress->forward();
    });
    // Tells this flight from later ones. If flight 1 takes 300 ms, its timer fires at 800 ms;
    // should flight 2 have begun at 400 ms, m_flights is 2 by then and the timer leaves it alone.
    const quint64 number = ++owner->m_flights;
    Clock::singleShot(durationMs + kLandingSlackMs, owner, [self, number] {
        if (self && self->m_flight && self->m_flights == number)
            self->land();
    });
}

void SharedElement::land()
{
    // Deleting clears the QPointer, so flying() is already false when flyingChanged is emitted
    // below.
    if (m_flight)
        delete m_flight.data();
    m_grab.reset();
    if (m_progress) {
        m_progress->stop();
        // Deleted later because land() can run inside this controller's own finished signal.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    setOpacity(1);
    if (m_partner)
        m_partner->setOpacity(1);
    m_partner = nullptr;
    Q_EMIT flyingChanged();
}

SharedElementFlight::SharedElementFlight(const QImage &snapshot, QQuickItem *parent)
    : QQuickItem(parent)
    , m_snapshot(snapshot)
{
    // Without this flag the scene graph does not ask for a paint node, so the placeholder draws
    // nothing.
    setFlag(ItemHasContents, !snapshot.isNull());
}

QSGNode *SharedElementFlight::updatePaintNode(QSGNode *node, UpdatePaintNodeData *)
{
    if (m_snapshot.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    auto *image = static_cast<QSGImageNode *>(node);
    if (!image) {
        image = window()->createImageNode();
        // The texture is then freed together with its node.
        image->setOwnsTexture(true);
        image->setFiltering(QSGTexture::Linear);
    }
    // The image is uploaded once; later frames only stretch the same texture.
    if (m_textureDirty) {
        image->setTexture(window()->createTextureFromImage(m_snapshot));
        m_textureDirty = false;
    }
    // In the item's own coordinates: the position comes from the item, and only the size matters
    // here.
    image->setRect(QRectF(0, 0, width(), height()));
    return image;
}

} // namespace bm

#include "moc_shared_element.cpp"

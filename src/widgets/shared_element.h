#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickItemGrabResult>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

class AnimationController;
class SharedElementFlight;

// A view that moves between two pages: the element of the page that comes
// in (or stays, on a pop) and the element of the page it covers carry the
// same `tag`. When the page holding an element comes in, a snapshot of the
// other page's element flies from there to this element's place over the
// page transition, with the transition's curve; when that page leaves, the
// snapshot of this element flies back. Both elements stay hidden during the
// flight. No flight when the transition has no duration or animations are
// disabled.
//
// The page is the nearest ancestor with the properties "phase" (a
// PageStackModel::Phase) and "transitionMs", as PageView has.
class SharedElement : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString tag READ tag WRITE setTag NOTIFY tagChanged)
    Q_PROPERTY(bool flying READ flying NOTIFY flyingChanged)

public:
    explicit SharedElement(QQuickItem *parent = nullptr);
    ~SharedElement() override;

    QString tag() const { return m_tag; }
    void setTag(const QString &tag);
    bool flying() const { return m_flight != nullptr; }

    // Where the snapshot stands at progress `t` (0 to 1, already eased):
    // the straight path between the two scene rectangles.
    static QRectF flightRect(const QRectF &from, const QRectF &to, double t);
    // The other element of the same tag that is shown in the same window
    // and in another page, or null.
    SharedElement *counterpart() const;

Q_SIGNALS:
    void tagChanged();
    void flyingChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private Q_SLOTS:
    void onPhaseChanged();

private:
    QQuickItem *page() const;
    void watchPage();
    // Flies a snapshot of `from` onto `to`, over `durationMs`.
    void fly(SharedElement *from, SharedElement *to, int durationMs, bool entering);
    void land();

    QString m_tag;
    QPointer<QQuickItem> m_page;
    QMetaObject::Connection m_phaseConnection;
    QPointer<SharedElementFlight> m_flight;
    QPointer<SharedElement> m_partner; // the other element of the running flight
    AnimationController *m_progress = nullptr;
    QSharedPointer<QQuickItemGrabResult> m_grab; // the snapshot being taken
    quint64 m_flights = 0;                       // flights begun, so a late timer knows its own
};

// The snapshot in flight, drawn above everything in the window.
class SharedElementFlight : public QQuickItem
{
    Q_OBJECT
public:
    SharedElementFlight(const QImage &snapshot, QQuickItem *parent);

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    QImage m_snapshot;
    bool m_textureDirty = true;
};

} // namespace bm

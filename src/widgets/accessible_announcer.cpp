/*
 * Makes the item the window's announcer once QML has completed it, then passes messages on as
 * property changes and, while accessibility is active, as alert events.
 */
#include "widgets/accessible_announcer.h"

#include <QAccessible>
#include <QQuickItem>

namespace bm {

AccessibleAnnouncer::AccessibleAnnouncer(QQuickItem *parent)
    : QQuickItem(parent)
{
    setEnabled(false);
}

AccessibleAnnouncer::~AccessibleAnnouncer()
{
    // Another announcer may have registered since; clearing only its own registration keeps a late
    // destruction from removing the successor.
    if (Announcer::windowAnnouncer() == this)
        Announcer::setWindowAnnouncer(nullptr);
}

void AccessibleAnnouncer::componentComplete()
{
    QQuickItem::componentComplete();
    Announcer::setWindowAnnouncer(this);
}

void AccessibleAnnouncer::announce(const QString &message)
{
    // The same words twice are still announced twice: the name changes
    // through the empty text.
    if (m_message == message) {
        m_message.clear();
        Q_EMIT messageChanged();
    }
    m_message = message;
    Q_EMIT messageChanged();
#if QT_CONFIG(accessibility)
    if (QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    }
#endif
}

} // namespace bm

#include "moc_accessible_announcer.cpp"

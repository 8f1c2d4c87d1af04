#pragma once

#include "platform/announcer.h"

#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The window's announcer: an item that draws nothing, whose accessible role
// is an alert and whose accessible name is the last message. Announcing
// changes the name and raises an alert event for the screen reader. Placed
// once in the app's root; it registers itself when complete.
class AccessibleAnnouncer : public QQuickItem, public bm::Announcer
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    explicit AccessibleAnnouncer(QQuickItem *parent = nullptr);
    ~AccessibleAnnouncer() override;

    QString message() const { return m_message; }
    void announce(const QString &message) override;

Q_SIGNALS:
    void messageChanged();

protected:
    void componentComplete() override;

private:
    QString m_message;
};

} // namespace bm

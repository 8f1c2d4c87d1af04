#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QAbstractItemModel;

namespace bm {

// How many modal routes that leave the page beneath visible (dialogs,
// sheets, pop-ups) are open right now. One per process.
class BottomBarTracker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY changed)
public:
    static BottomBarTracker &instance();
    static BottomBarTracker *create(QQmlEngine *, QJSEngine *);

    int count() const { return m_count; }
    void hold();
    // Never below 0.
    void release();

Q_SIGNALS:
    void changed();

private:
    // Not default-constructible from outside (an inherited constructor
    // would be public), so that QML takes the one instance from create().
    BottomBarTracker()
        : QObject(nullptr)
    {
    }
    int m_count = 0;
};

// Watches the routes of the root navigator and tells the tracker about the
// modal ones that are not opaque. Full pages (the router's) are opaque; the
// window's dialogs and sheets are not.
class BottomBarRouteObserver : public QObject
{
    Q_OBJECT
public:
    struct Route {
        bool modal = false;
        bool opaque = true;
    };

    explicit BottomBarRouteObserver(QObject *parent = nullptr);

    void didPush(const Route &route) { track(route, true); }
    void didPop(const Route &route) { track(route, false); }
    void didRemove(const Route &route) { track(route, false); }
    void didReplace(const Route &, const Route &) { }

    // Follows a list of open dialogs (rows are dialogs, modal and not
    // opaque): each row added is a push, each row removed a pop.
    void observeDialogs(QAbstractItemModel *dialogs);

private:
    static void track(const Route &route, bool came);
};

} // namespace bm

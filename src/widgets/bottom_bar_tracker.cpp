/*
 * Keeps a process-wide count of open modal routes that leave the page beneath visible. The
 * observer turns navigator calls and the row changes of a dialog model into hold() and release(),
 * so each counted push needs one matching pop or remove.
 */
#include "widgets/bottom_bar_tracker.h"

#include <QAbstractItemModel>
#include <QQmlEngine>

namespace bm {

BottomBarTracker &BottomBarTracker::instance()
{
    static auto *tracker = new BottomBarTracker;
    return *tracker;
}

BottomBarTracker *BottomBarTracker::create(QQmlEngine *, QJSEngine *)
{
    auto *tracker = &instance();
    // The instance is shared with C++ callers, so a QML engine must not delete it when the engine
    // goes away.
    QQmlEngine::setObjectOwnership(tracker, QQmlEngine::CppOwnership);
    return tracker;
}

void BottomBarTracker::hold()
{
    ++m_count;
    Q_EMIT changed();
}

void BottomBarTracker::release()
{
    // An unmatched release leaves the count at 0, and changed() is emitted even then.
    m_count = std::max(0, m_count - 1);
    Q_EMIT changed();
}

BottomBarRouteObserver::BottomBarRouteObserver(QObject *parent)
    : QObject(parent)
{
}

void BottomBarRouteObserver::track(const Route &route, bool came)
{
    if (!route.modal || route.opaque)
        return;
    if (came)
        BottomBarTracker::instance().hold();
    else
        BottomBarTracker::instance().release();
}

void BottomBarRouteObserver::observeDialogs(QAbstractItemModel *dialogs)
{
    const Route dialog{true, false};
    connect(dialogs, &QAbstractItemModel::rowsInserted, this, [this, dialog](const QModelIndex &, int first, int last) {
        for (int i = first; i <= last; ++i)
            didPush(dialog);
    });
    connect(dialogs, &QAbstractItemModel::rowsRemoved, this, [this, dialog](const QModelIndex &, int first, int last) {
        for (int i = first; i <= last; ++i)
            didPop(dialog);
    });
}

} // namespace bm

#include "moc_bottom_bar_tracker.cpp"

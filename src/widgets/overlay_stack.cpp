/*
 * Keeps the open requests as rows of a list model and tells views of each insertion and removal.
 * Subclasses add with push and take out with remove. dismissAll only asks dismissRequest to close
 * each request; its row goes when that leads back to remove. The presenter count decides whether
 * push accepts anything.
 */
#include "widgets/overlay_stack.h"

#include <QPointer>

namespace bm {

OverlayStack::OverlayStack(QObject *parent)
    : QAbstractListModel(parent)
{
}

int OverlayStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_open.size());
}

QVariant OverlayStack::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != RequestRole)
        return {};
    return QVariant::fromValue(m_open.at(index.row()));
}

QHash<int, QByteArray> OverlayStack::roleNames() const
{
    return {{RequestRole, "request"}};
}

void OverlayStack::attachPresenter()
{
    ++m_presenters;
}

void OverlayStack::detachPresenter()
{
    // The first test keeps a surplus detach from taking the count below zero. With two presenters,
    // the first detach leaves 1 and dismisses nothing.
    if (m_presenters > 0 && --m_presenters == 0)
        dismissAll();
}

void OverlayStack::dismissAll()
{
    // A request's answer may open or close others meanwhile.
    QList<QPointer<QObject>> open;
    for (auto it = m_open.crbegin(); it != m_open.crend(); ++it)
        open.append(*it);
    for (const QPointer<QObject> &request : std::as_const(open)) {
        // The pointer is null if an earlier dismissal deleted the request; contains() skips one
        // that was removed but still exists.
        if (request && m_open.contains(request.data()))
            dismissRequest(request.data());
    }
}

bool OverlayStack::push(QObject *request)
{
    if (!hasPresenter())
        return false;
    const int row = int(m_open.size());
    // The new row's number is the old size: with two open, row 2 is inserted.
    beginInsertRows({}, row, row);
    m_open.append(request);
    endInsertRows();
    Q_EMIT countChanged();
    return true;
}

void OverlayStack::remove(QObject *request)
{
    const int row = int(m_open.indexOf(request));
    if (row < 0)
        return;
    beginRemoveRows({}, row, row);
    m_open.removeAt(row);
    endRemoveRows();
    Q_EMIT countChanged();
}

} // namespace bm

#include "moc_overlay_stack.cpp"

/*
 * Runs a list screen's selection and its batch delete. Changes of the selection are announced by
 * selectionChanged, and deleteSelected chains the rest: it copies the picks, marks the delete
 * running, awaits deleteEach, then leaves the mode.
 */
#include "utils/select_mode.h"

#include <QSet>

namespace bm {

void SelectMode::setActive(bool on)
{
    const bool changed = on != m_active;
    m_active = on;
    m_selection.clear();
    if (changed)
        Q_EMIT activeChanged();
    Q_EMIT selectionChanged();
}

void SelectMode::toggle(qint64 id)
{
    m_selection.toggle(id);
    Q_EMIT selectionChanged();
}

void SelectMode::toggleAll(const QList<qint64> &listed)
{
    m_selection.toggleAll(listed);
    Q_EMIT selectionChanged();
}

void SelectMode::selectAllOrNone(const QList<qint64> &listed)
{
    // Compares counts, so it has to be read before the clear: 3 picked of 3 listed ends empty, 1
    // of 3 ends with all three.
    const bool clear = allOf(listed.size());
    m_selection.clear();
    if (!clear) {
        for (qint64 id : listed)
            m_selection.insert(id);
    }
    Q_EMIT selectionChanged();
}

void SelectMode::keepOnly(const QList<qint64> &present)
{
    const QSet<qint64> there(present.begin(), present.end());
    OrderedIdSet kept;
    for (qint64 id : m_selection.ids()) {
        if (there.contains(id))
            kept.insert(id);
    }
    // The kept ids are a subset of the picks, so equal size means equal content and no signal is
    // due.
    if (kept.size() == m_selection.size())
        return; // every pick is still listed
    m_selection = std::move(kept);
    Q_EMIT selectionChanged();
}

void SelectMode::replace(OrderedIdSet selection)
{
    m_selection = std::move(selection);
    Q_EMIT selectionChanged();
}

void SelectMode::setDeleting(bool on)
{
    if (on == m_deleting)
        return;
    m_deleting = on;
    Q_EMIT deletingChanged();
}

QCoro::Task<std::optional<SelectMode::Outcome>> SelectMode::deleteSelected(DeleteOne deleteOne)
{
    if (!canDelete())
        co_return std::nullopt;
    const QList<qint64> ids = m_selection.ids();
    // Set before the first delete starts, so canDelete() refuses a second call meanwhile.
    setDeleting(true);
    auto deleting = deleteEach(this, ids, std::move(deleteOne));
    const std::optional<int> deleted = co_await std::move(deleting);
    if (!deleted)
        co_return std::nullopt;
    setDeleting(false);
    setActive(false);
    co_return Outcome{ids.size(), *deleted};
}

} // namespace bm

#include "moc_select_mode.cpp"

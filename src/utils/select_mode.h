#pragma once

#include "utils/delete_each.h"
#include "utils/ordered_id_set.h"

#include <QList>
#include <QObject>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The select mode of the list screens: whether it is on, the selection in
// pick order, and the batch delete that runs over it. A screen keeps one as
// a member, forwards its signals to its own properties (and pushes the
// selection into its cards), and keeps its own texts, haptics and rules for
// when the mode may start.
class SelectMode : public QObject
{
    Q_OBJECT

public:
    // What a batch delete did: how many were asked for and how many went.
    struct Outcome {
        qsizetype asked = 0;
        int deleted = 0;
        qsizetype failed() const { return asked - deleted; }
    };

    using QObject::QObject;

    bool active() const { return m_active; }
    bool deleting() const { return m_deleting; }
    const OrderedIdSet &selection() const { return m_selection; }
    int count() const { return m_selection.size(); }
    // As many picked as `listed` rows are listed (the screens' "全选" state).
    bool allOf(qsizetype listed) const { return m_selection.size() == listed; }
    bool canDelete() const { return !m_selection.isEmpty() && !m_deleting; }

    // Entering or leaving the mode starts from an empty selection (also when
    // the mode does not change).
    void setActive(bool on);
    void toggleActive() { setActive(!m_active); }

    void toggle(qint64 id);
    // Every listed id not yet picked is added after the earlier picks; when
    // as many are picked as listed, the selection is cleared instead.
    void toggleAll(const QList<qint64> &listed);
    // The selection becomes exactly `listed`, or empty when as many are
    // picked as listed.
    void selectAllOrNone(const QList<qint64> &listed);
    // Picks whose id is not in `present` (rows that left the list) go.
    void keepOnly(const QList<qint64> &present);
    void replace(OrderedIdSet selection);

    // Deletes the selection one id after the other in pick order (a failed
    // one is skipped), then leaves the mode. None when there was nothing to
    // delete, a delete was already running, or this object is gone (then
    // touch nothing):
    //
    //   auto deleting = m_select.deleteSelected([this](qint64 id) { ... });
    //   const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    //   if (!done) co_return;
    QCoro::Task<std::optional<Outcome>> deleteSelected(DeleteOne deleteOne);
    // For a screen that deletes the whole selection in one request of its
    // own: marks that delete running or over, as deleteSelected does.
    void setDeleting(bool on);

    // For a screen whose cards show the selection: each change of the
    // selection is pushed into `cards` and told as the screen's
    // selectionChanged; a delete starting or ending as its deletingChanged
    // (and selectionChanged, as what may be deleted changes with it), when
    // the screen deletes at all.
    template<typename Screen, typename Cards>
    void forwardTo(Screen *screen, Cards &cards)
    {
        connect(this, &SelectMode::selectionChanged, screen, [this, screen, &cards] {
            cards.setSelection(m_selection);
            Q_EMIT screen->selectionChanged();
        });
        if constexpr (requires { &Screen::deletingChanged; }) {
            connect(this, &SelectMode::deletingChanged, screen, [screen] {
                Q_EMIT screen->deletingChanged();
                Q_EMIT screen->selectionChanged();
            });
        }
    }

Q_SIGNALS:
    // The mode went on or off; selectionChanged follows.
    void activeChanged();
    void selectionChanged();
    void deletingChanged();

private:
    OrderedIdSet m_selection;
    bool m_active = false;
    bool m_deleting = false;
};

} // namespace bm

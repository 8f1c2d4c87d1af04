#pragma once

#include <QObject>

#include <memory>
#include <utility>

namespace bm {

// The last value of a derived property that was announced. A state object
// with one catch-all `changed` signal gives a list property a signal of its
// own and emits it only when the list really differs: a view bound to the
// list then keeps its delegates, and a press in progress on one of them,
// across every other change (a poll, a count arriving, a pane resized).
template<class T>
class ValueWatch
{
public:
    // True, remembering `now`, when it differs from the last value seen
    // (always the first time).
    bool update(T now)
    {
        // A row type without operator== never compares equal, not even to
        // itself, and would be announced at every change after all.
        Q_ASSERT_X(equalsItself(now), "ValueWatch", "the watched value's rows have no operator==");
        if (m_seen && now == m_last)
            return false;
        m_last = std::move(now);
        m_seen = true;
        return true;
    }

private:
    // Lists compare a shared copy as equal without looking at the rows.
    static bool equalsItself(const T &value)
    {
        T copy = value;
        if constexpr (requires { copy.detach(); })
            copy.detach();
        return copy == value;
    }

    T m_last{};
    bool m_seen = false;
};

// After every `source` signal of `owner`, emits `signal` when `read` gives
// a value other than the last one announced.
template<class Owner, class T>
void announceChanges(Owner *owner, void (Owner::*source)(), T (Owner::*read)() const, void (Owner::*signal)())
{
    auto watch = std::make_shared<ValueWatch<T>>();
    QObject::connect(owner, source, owner, [owner, watch, read, signal] {
        if (watch->update((owner->*read)()))
            Q_EMIT(owner->*signal)();
    });
}

} // namespace bm

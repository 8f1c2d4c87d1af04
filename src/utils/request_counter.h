#pragma once

#include <QtGlobal>

namespace bm {

// Numbers overlapping loads of the same data so that only the newest one
// lands. Each load takes a ticket before it starts and, after every await,
// applies its answer, its error and the end of its busy state only while
// its ticket is still the latest:
//
//   const quint64 ticket = m_requests.next();
//   auto alive = bm::guard(this);
//   auto answer = co_await api.search(query);
//   if (!alive || !m_requests.isLatest(ticket)) co_return;
//
// The counter lives in the owner (a screen's state), beside bm::guard.
class RequestCounter
{
public:
    // The ticket of a new load; every earlier ticket stops being the latest.
    quint64 next() { return ++m_latest; }
    bool isLatest(quint64 ticket) const { return ticket == m_latest; }
    // Drops every load in flight without starting a new one.
    void invalidate() { ++m_latest; }
    quint64 latest() const { return m_latest; }

private:
    quint64 m_latest = 0;
};

} // namespace bm

#pragma once

#include <QList>
#include <QSet>
#include <QtGlobal>

namespace bm {

// An insertion-ordered set of ids that keeps at most `limit` entries: an
// insertion past the limit drops the oldest one. Used for once-only
// handling (event ids, tool calls, finished runs).
class BoundedIdSet
{
public:
    explicit BoundedIdSet(qsizetype limit)
        : m_limit(limit)
    {
    }

    bool contains(qint64 id) const { return m_set.contains(id); }
    // False when the id was already there (the order is then unchanged).
    bool insert(qint64 id)
    {
        if (m_set.contains(id))
            return false;
        m_set.insert(id);
        m_order.append(id);
        if (m_order.size() > m_limit) {
            m_set.remove(m_order.first());
            m_order.removeFirst();
        }
        return true;
    }
    void clear()
    {
        m_set.clear();
        m_order.clear();
    }
    qsizetype size() const { return m_order.size(); }
    const QList<qint64> &ordered() const { return m_order; }

private:
    qsizetype m_limit;
    QSet<qint64> m_set;
    QList<qint64> m_order;
};

} // namespace bm

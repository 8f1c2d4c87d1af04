/*
 * Keeps ids unique and in insertion order by holding them twice: a list for the order and a hash
 * set for quick membership tests. insert(), remove() and clear() change both together, and the
 * toggles go through them. Writing to one container alone would make contains() and ids()
 * disagree.
 */
#include "utils/ordered_id_set.h"

namespace bm {

bool OrderedIdSet::insert(qint64 id)
{
    if (m_index.contains(id))
        return false;
    m_index.insert(id);
    m_ids.append(id);
    return true;
}

bool OrderedIdSet::remove(qint64 id)
{
    if (!m_index.remove(id))
        return false;
    // A linear search; insert() admits no duplicates, so removing one match is enough.
    m_ids.removeOne(id);
    return true;
}

bool OrderedIdSet::toggle(qint64 id)
{
    if (remove(id))
        return false;
    insert(id);
    return true;
}

void OrderedIdSet::clear()
{
    m_ids.clear();
    m_index.clear();
}

bool OrderedIdSet::containsAll(const QList<qint64> &listed) const
{
    if (listed.isEmpty())
        return false;
    for (qint64 id : listed) {
        if (!m_index.contains(id))
            return false;
    }
    return true;
}

void OrderedIdSet::toggleAll(const QList<qint64> &listed)
{
    if (size() == listed.size()) {
        clear();
        return;
    }
    for (qint64 id : listed)
        insert(id);
}

QVariantList OrderedIdSet::toVariantList() const
{
    QVariantList out;
    out.reserve(m_ids.size());
    for (qint64 id : m_ids)
        out.append(id);
    return out;
}

} // namespace bm

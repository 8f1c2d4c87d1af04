#pragma once

#include <QList>
#include <QSet>
#include <QVariantList>
#include <QtGlobal>

#include <algorithm>

namespace bm {

// A set of ids that remembers the order in which they were added: the
// selection of the list screens' select mode. Batch operations walk ids()
// in selection order.
class OrderedIdSet
{
public:
    bool contains(qint64 id) const { return m_index.contains(id); }
    int size() const { return int(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    const QList<qint64> &ids() const { return m_ids; }

    // Adds `id` at the end; false when it was already there.
    bool insert(qint64 id);
    // Removes `id`; false when it was not there.
    bool remove(qint64 id);
    // Adds `id` when absent, removes it when present. True when it is now in.
    bool toggle(qint64 id);
    void clear();

    // True when every id of `listed` is in the set (and `listed` is not
    // empty).
    bool containsAll(const QList<qint64> &listed) const;
    // Select-all of the list screens: when the set already holds as many ids
    // as are listed, it is cleared; otherwise every listed id not yet in the
    // set is added after the earlier picks, in list order.
    void toggleAll(const QList<qint64> &listed);

    // The ids for QML, in order.
    QVariantList toVariantList() const;

    // Element by element: QList's own comparison hands a null pointer to
    // memcmp when one empty list never held anything and the other was
    // cleared.
    bool operator==(const OrderedIdSet &other) const
    {
        return std::equal(m_ids.cbegin(), m_ids.cend(), other.m_ids.cbegin(), other.m_ids.cend());
    }

private:
    QList<qint64> m_ids;
    QSet<qint64> m_index;
};

} // namespace bm

#include "screens/knowledge/note_cards.h"

#include <algorithm>
#include <utility>

namespace bm {

namespace {

QString titleOf(const NoteRecord &note)
{
    return note.title.value_or(QStringLiteral("无标题"));
}

} // namespace

int NoteCardListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NoteCardListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    const NoteRecord &note = m_notes.at(m_visible.at(index.row()));
    switch (role) {
    case NoteIdRole:
        return double(note.id);
    case TitleRole:
        return titleOf(note);
    case DateTextRole:
        return note.dateText();
    case PreviewRole:
        return note.content;
    case ImagesRole:
        return note.images;
    case PinnedRole:
        return note.isPinned;
    case HasAtomRole:
        return note.hasAtom;
    case AtomTextRole:
        return note.atomChipText();
    case TagsRole:
        return note.tags.value_or(QStringList());
    case SelectedRole:
        return m_selection.contains(note.id);
    case SectionRole:
        return index.row() < m_pinnedCount ? QStringLiteral("置顶") : QStringLiteral("全部笔记");
    case PositionRole:
        return index.row();
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteCardListModel::roleNames() const
{
    return {
        {NoteIdRole, "noteId"}, {TitleRole, "title"},       {DateTextRole, "dateText"}, {PreviewRole, "preview"},
        {ImagesRole, "images"}, {PinnedRole, "pinned"},     {HasAtomRole, "hasAtom"},   {AtomTextRole, "atomText"},
        {TagsRole, "tags"},     {SelectedRole, "selected"}, {SectionRole, "section"},   {PositionRole, "position"},
    };
}

QList<qint64> NoteCardListModel::visibleIds() const
{
    QList<qint64> ids;
    ids.reserve(m_visible.size());
    for (int i : m_visible)
        ids.append(m_notes.at(i).id);
    return ids;
}

const NoteRecord *NoteCardListModel::note(qint64 id) const
{
    for (const NoteRecord &n : m_notes) {
        if (n.id == id)
            return &n;
    }
    return nullptr;
}

QVariantMap NoteCardListModel::card(qint64 id) const
{
    const NoteRecord *n = note(id);
    if (!n)
        return {};
    return {
        {QStringLiteral("title"), titleOf(*n)},          {QStringLiteral("dateText"), n->dateText()},
        {QStringLiteral("preview"), n->content},         {QStringLiteral("images"), n->images},
        {QStringLiteral("pinned"), n->isPinned},         {QStringLiteral("hasAtom"), n->hasAtom},
        {QStringLiteral("atomText"), n->atomChipText()}, {QStringLiteral("tags"), n->tags.value_or(QStringList())},
    };
}

QList<int> NoteCardListModel::visibleOrder(const QList<NoteRecord> &notes, const QString &search)
{
    QList<int> pinned;
    QList<int> others;
    for (int i = 0; i < notes.size(); ++i) {
        const NoteRecord &n = notes.at(i);
        if (!search.isEmpty()) {
            const bool inTitle = n.title && n.title->contains(search, Qt::CaseSensitive);
            if (!inTitle && !n.content.contains(search, Qt::CaseSensitive))
                continue;
        }
        (n.isPinned ? pinned : others).append(i);
    }
    return pinned + others;
}

void NoteCardListModel::setNotes(QList<NoteRecord> notes)
{
    m_notes = std::move(notes);
    rebuild();
}

void NoteCardListModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    m_search = search;
    changeRowsTo(visibleOrder(m_notes, m_search));
}

void NoteCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    if (!m_visible.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
}

void NoteCardListModel::rebuild()
{
    resetTo(visibleOrder(m_notes, m_search));
}

void NoteCardListModel::resetTo(const QList<int> &visible)
{
    const int before = count();
    beginResetModel();
    m_visible = visible;
    m_pinnedCount = 0;
    for (int i : m_visible) {
        if (m_notes.at(i).isPinned)
            ++m_pinnedCount;
    }
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

void NoteCardListModel::changeRowsTo(const QList<int> &next)
{
    // The old and the new rows are both in the shown order (pinned notes by
    // their place in the list, then the others by theirs), so one walk over
    // both finds the runs of rows that go and the runs that come. The rows
    // that stay keep their cards in the view; with many scattered runs one
    // reset is cheaper than the signals.
    const qsizetype total = m_notes.size();
    const auto rank = [this, total](int i) { return m_notes.at(i).isPinned ? qsizetype(i) : total + i; };
    QList<std::pair<qsizetype, qsizetype>> gone; // [first, last] rows of the old list
    QList<std::pair<qsizetype, qsizetype>> come; // [first, last] rows of the new list
    for (qsizetype o = 0, n = 0; o < m_visible.size() || n < next.size();) {
        if (n == next.size() || (o < m_visible.size() && rank(m_visible.at(o)) < rank(next.at(n)))) {
            if (!gone.isEmpty() && gone.last().second == o - 1)
                gone.last().second = o;
            else
                gone.append({o, o});
            ++o;
        } else if (o == m_visible.size() || rank(next.at(n)) < rank(m_visible.at(o))) {
            if (!come.isEmpty() && come.last().second == n - 1)
                come.last().second = n;
            else
                come.append({n, n});
            ++n;
        } else {
            ++o;
            ++n;
        }
    }
    if (gone.isEmpty() && come.isEmpty())
        return;
    if (gone.size() + come.size() > kMaxRuns) {
        resetTo(next);
        return;
    }
    const int before = count();
    const auto pinnedIn = [this](qsizetype first, qsizetype last, const QList<int> &rows) {
        int pinned = 0;
        for (qsizetype r = first; r <= last; ++r)
            pinned += m_notes.at(rows.at(r)).isPinned ? 1 : 0;
        return pinned;
    };
    // From the last run back, so the earlier rows keep their numbers.
    for (auto run = gone.crbegin(); run != gone.crend(); ++run) {
        beginRemoveRows({}, int(run->first), int(run->second));
        m_pinnedCount -= pinnedIn(run->first, run->second, m_visible);
        m_visible.remove(run->first, run->second - run->first + 1);
        endRemoveRows();
    }
    // From the first run on: each lands where the new list has it.
    for (const auto &[first, last] : std::as_const(come)) {
        beginInsertRows({}, int(first), int(last));
        m_pinnedCount += pinnedIn(first, last, next);
        m_visible.insert(first, last - first + 1, 0);
        std::copy(next.cbegin() + first, next.cbegin() + last + 1, m_visible.begin() + first);
        endInsertRows();
    }
    // The rows after the first change moved: their place in the list is new.
    const qsizetype firstMoved =
        std::min(gone.isEmpty() ? count() : gone.first().first, come.isEmpty() ? count() : come.first().first);
    if (firstMoved < count())
        Q_EMIT dataChanged(index(int(firstMoved)), index(count() - 1), {PositionRole});
    if (before != count())
        Q_EMIT countChanged();
}

} // namespace bm

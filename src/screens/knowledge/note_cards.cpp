/*
 * Works on parallel lists: the note records, one search key per record, and the shown rows, which
 * point into both by index. Loading notes replaces records and keys together and resets the model.
 * A search change leaves both alone and only swaps rows through RowSync, so indices in surviving
 * rows stay valid. The card counts reported by the view decide which rows keep their identity in
 * such a swap, while a selection change repaints one role and moves nothing.
 */
#include "screens/knowledge/note_cards.h"

#include "utils/row_sync.h"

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
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : count();
}

QVariant NoteCardListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= count())
        return {};
    // Two steps: the view's row gives a Row, whose `note` is the position in m_notes. The model
    // row itself must not be used to index m_notes.
    const NoteRecord &note = m_notes.at(m_visible.at(index.row()).note);
    switch (role) {
    case NoteIdRole:
        // JavaScript numbers are doubles, which hold integers exactly up to 2^53.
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
        return note.isPinned ? QStringLiteral("置顶") : QStringLiteral("全部笔记");
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteCardListModel::roleNames() const
{
    return {
        {NoteIdRole, "noteId"}, {TitleRole, "title"},       {DateTextRole, "dateText"}, {PreviewRole, "preview"},
        {ImagesRole, "images"}, {PinnedRole, "pinned"},     {HasAtomRole, "hasAtom"},   {AtomTextRole, "atomText"},
        {TagsRole, "tags"},     {SelectedRole, "selected"}, {SectionRole, "section"},
    };
}

QList<qint64> NoteCardListModel::visibleIds() const
{
    QList<qint64> ids;
    ids.reserve(m_visible.size());
    for (const Row &row : m_visible)
        ids.append(m_notes.at(row.note).id);
    return ids;
}

// The pointer reaches into m_notes, so it is good only until the next setNotes. Hidden notes are
// found too.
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

NoteCardListModel::SearchKey NoteCardListModel::keyOf(const NoteRecord &note)
{
    return {note.title.value_or(QString()), note.content, note.isPinned};
}

QList<int> NoteCardListModel::matching(const QList<SearchKey> &keys, const QString &search)
{
    QList<int> pinned;
    QList<int> others;
    others.reserve(keys.size());
    for (int i = 0; i < keys.size(); ++i) {
        const SearchKey &key = keys.at(i);
        if (search.isEmpty() || key.matches(search))
            (key.pinned ? pinned : others).append(i);
    }
    // Indices rise within each part. With notes 1 and 3 of 0 to 3 pinned and an empty search, the
    // result is 1, 3, 0, 2.
    return pinned + others;
}

QList<int> NoteCardListModel::visibleOrder(const QList<NoteRecord> &notes, const QString &search)
{
    QList<SearchKey> keys;
    keys.reserve(notes.size());
    for (const NoteRecord &n : notes)
        keys.append(keyOf(n));
    return matching(keys, search);
}

void NoteCardListModel::setNotes(QList<NoteRecord> notes)
{
    m_notes = std::move(notes);
    // m_keys.at(i) must describe m_notes.at(i), so both are renewed together. The rows still hold
    // indices into the old list here, until rebuild replaces them.
    m_keys.clear();
    m_keys.reserve(m_notes.size());
    for (const NoteRecord &n : std::as_const(m_notes))
        m_keys.append(keyOf(n));
    rebuild();
}

void NoteCardListModel::cardMade(qint64 id)
{
    // A missing id starts at 0, so the first card makes it 1.
    ++m_cards[id];
}

void NoteCardListModel::cardGone(qint64 id)
{
    const auto it = m_cards.find(id);
    // The entry goes at zero because setSearch only asks whether the id is present. An unknown id
    // is ignored.
    if (it != m_cards.end() && --it.value() <= 0)
        m_cards.erase(it);
}

void NoteCardListModel::setSearch(const QString &search)
{
    if (search == m_search)
        return;
    // A note that holds the new text holds every part of it, so when the
    // old text is one, only the notes shown now can match (typing on).
    QList<int> notes;
    // The old text may sit anywhere in the new one: "ab" to "abc" and "ab" to "cab" both narrow
    // the shown rows, while "ab" to "a" scans all the keys again. Narrowing keeps the pinned-first
    // order, since m_visible already has it.
    if (!m_search.isEmpty() && search.contains(m_search, Qt::CaseSensitive)) {
        notes.reserve(m_visible.size());
        for (const Row &row : std::as_const(m_visible)) {
            if (m_keys.at(row.note).matches(search))
                notes.append(row.note);
        }
    } else {
        notes = matching(m_keys, search);
    }
    m_search = search;

    // The rows with a card keep theirs; every other row is new to this pass.
    QHash<int, quint32> kept;
    for (const Row &row : std::as_const(m_visible)) {
        if (m_cards.contains(m_notes.at(row.note).id))
            kept.insert(row.note, row.pass);
    }
    // If the pass goes from 4 to 5, note 7 with a card stays {7, 4}, while note 8 without one
    // turns from {8, 4} into {8, 5}. The two forms of note 8 differ as keys, so it counts as one
    // row gone and another come.
    ++m_pass;
    QList<Row> next;
    next.reserve(notes.size());
    for (int i : std::as_const(notes))
        next.append({i, kept.value(i, m_pass)});

    const int before = count();
    // Both lists hold each row once, in one order (pinned, then the rest,
    // each by its place in the notes): rows only go and come.
    RowSync::apply(*this, m_visible, next, [](const Row &row) { return std::pair(row.note, row.pass); });
    m_pinnedCount = 0;
    for (const Row &row : std::as_const(m_visible))
        m_pinnedCount += m_keys.at(row.note).pinned ? 1 : 0;
    if (before != count())
        Q_EMIT countChanged();
}

void NoteCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    // An empty list has no first or last index to report.
    if (!m_visible.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
}

void NoteCardListModel::rebuild()
{
    resetTo(matching(m_keys, m_search));
}

void NoteCardListModel::resetTo(const QList<int> &visible)
{
    const int before = count();
    beginResetModel();
    // One new pass for all the rows; a reset keeps none of the old ones, whether or not they have
    // cards.
    ++m_pass;
    m_visible.clear();
    m_visible.reserve(visible.size());
    m_pinnedCount = 0;
    for (int i : visible) {
        m_visible.append({i, m_pass});
        if (m_notes.at(i).isPinned)
            ++m_pinnedCount;
    }
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

} // namespace bm

#include "moc_note_cards.cpp"

#include "screens/knowledge/note_cards.h"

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
        {NoteIdRole, "noteId"},     {TitleRole, "title"},         {DateTextRole, "dateText"},
        {PreviewRole, "preview"},   {ImagesRole, "images"},       {PinnedRole, "pinned"},
        {HasAtomRole, "hasAtom"},   {AtomTextRole, "atomText"},   {TagsRole, "tags"},
        {SelectedRole, "selected"}, {SectionRole, "section"},     {PositionRole, "position"},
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
        {QStringLiteral("title"), titleOf(*n)},
        {QStringLiteral("dateText"), n->dateText()},
        {QStringLiteral("preview"), n->content},
        {QStringLiteral("images"), n->images},
        {QStringLiteral("pinned"), n->isPinned},
        {QStringLiteral("hasAtom"), n->hasAtom},
        {QStringLiteral("atomText"), n->atomChipText()},
        {QStringLiteral("tags"), n->tags.value_or(QStringList())},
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
    rebuild();
}

void NoteCardListModel::setSelection(const OrderedIdSet &selection)
{
    m_selection = selection;
    if (!m_visible.isEmpty())
        Q_EMIT dataChanged(index(0), index(count() - 1), {SelectedRole});
}

void NoteCardListModel::rebuild()
{
    const int before = count();
    beginResetModel();
    m_visible = visibleOrder(m_notes, m_search);
    m_pinnedCount = 0;
    for (int i : m_visible) {
        if (m_notes.at(i).isPinned)
            ++m_pinnedCount;
    }
    endResetModel();
    if (before != count())
        Q_EMIT countChanged();
}

} // namespace bm

#pragma once

#include "models/note_record.h"
#include "utils/ordered_id_set.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The visible notes of the notes list, pinned ones first: the loaded notes
// narrowed by the search text (a plain, case-sensitive substring of the
// title or the content), then split into the pinned part and the rest, each
// in the loaded order. Filtering runs here, so the list view only draws.
//
// A search change moves the rows by removing and inserting them (never a
// reset), so the cards of the notes that stay are kept by the view. The view
// tells which notes it has made cards for (cardMade, cardGone): only those
// rows are kept one by one; the rows between them, which no card shows, go
// and come in one run each, so a keystroke that drops thousands of scattered
// notes costs a few row signals, not thousands. A card's place in the list
// is the view's own row index, which follows these moves.
class NoteCardListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the notes screen")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NoteIdRole = Qt::UserRole + 1,
        TitleRole,    // the title's text form, or "无标题" when missing
        DateTextRole, // the first 10 characters of createdAt
        PreviewRole,  // the content
        ImagesRole,   // QStringList of addresses as stored
        PinnedRole,
        HasAtomRole,
        AtomTextRole, // subject + "·" + title
        TagsRole,     // QStringList; empty when none
        SelectedRole,
        SectionRole, // "置顶" or "全部笔记"
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_visible.size()); }
    int pinnedCount() const { return m_pinnedCount; }
    // The ids of the visible notes in their shown order.
    QList<qint64> visibleIds() const;
    const QList<NoteRecord> &notes() const { return m_notes; }
    const NoteRecord *note(qint64 id) const;
    // The card of `id` as a map (title, dateText, preview, images, pinned,
    // hasAtom, atomText, tags), for the flying copy; empty when not loaded.
    Q_INVOKABLE QVariantMap card(qint64 id) const;
    // The list view made, or let go of, the card of note `id`.
    Q_INVOKABLE void cardMade(qint64 id);
    Q_INVOKABLE void cardGone(qint64 id);

    void setNotes(QList<NoteRecord> notes);
    void setSearch(const QString &search);
    void setSelection(const OrderedIdSet &selection);

    // The visible notes of `notes` for `search`, pinned first (indices).
    static QList<int> visibleOrder(const QList<NoteRecord> &notes, const QString &search);

Q_SIGNALS:
    void countChanged();

private:
    friend class RowSync;

    // What a search looks at in one note: its title's text ("" when
    // missing: the placeholder title is not searched) and its content.
    struct SearchKey {
        QString title;
        QString content;
        bool pinned = false;

        bool matches(const QString &search) const
        {
            return title.contains(search, Qt::CaseSensitive) || content.contains(search, Qt::CaseSensitive);
        }
    };
    static SearchKey keyOf(const NoteRecord &note);
    // The visible rows (indices, pinned first) of `keys` for `search`.
    static QList<int> matching(const QList<SearchKey> &keys, const QString &search);

    void rebuild();
    void resetTo(const QList<int> &visible);

    // A shown row: its note (an index into m_notes) and the search change
    // that inserted it. A row no card shows gets a new `pass` at every
    // change, so it goes and comes with its neighbours.
    struct Row {
        int note = 0;
        quint32 pass = 0;
        bool operator==(const Row &) const = default;
    };

    QList<NoteRecord> m_notes;
    QList<SearchKey> m_keys; // one per note, made when the notes are set
    QList<Row> m_visible;
    QHash<qint64, int> m_cards; // how many cards the view holds, by note id
    quint32 m_pass = 0;
    int m_pinnedCount = 0;
    QString m_search;
    OrderedIdSet m_selection;
};

} // namespace bm

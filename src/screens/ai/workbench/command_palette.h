#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

// One entry of the workbench's command palette.
struct PaletteCommand {
    QString id;
    QString label;
    QString group;
    QString shortcut;
    QString icon;
};

// The thirteen commands in their five groups, in list order.
const QList<PaletteCommand> &paletteCommands();

// The commands whose lower-cased label, group or shortcut holds the query
// (trimmed and lower-cased); a blank query keeps them all. List order.
QList<PaletteCommand> filterPaletteCommands(const QString &query);

// The palette dialog's state: the query, the matching commands (with a
// group header before the first of each group) and the highlight. It knows
// nothing of the workbench: it answers a command id or nothing.
class CommandPaletteModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightChanged)
    Q_PROPERTY(int count READ count NOTIFY queryChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, LabelRole, GroupRole, ShortcutRole, IconRole, HeaderRole, HighlightRole };

    explicit CommandPaletteModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString query() const { return m_query; }
    // Every change of the text moves the highlight back to the first match.
    void setQuery(const QString &query);
    int count() const { return int(m_filtered.size()); }
    // The shown highlight: held within the matches, -1 with none.
    int highlighted() const;
    QString highlightedId() const;

    // Arrow keys: one step, held at both ends; nothing without a match.
    Q_INVOKABLE void moveHighlight(int delta);
    // A press on an entry highlights it.
    Q_INVOKABLE void highlight(int index);
    // A tap on an entry: closes with its id.
    Q_INVOKABLE void choose(int index);
    // Enter or the field's submit: closes with the highlighted id when there
    // is a match; otherwise nothing.
    Q_INVOKABLE void submitHighlighted();
    // Esc or a tap outside: closes without an answer.
    Q_INVOKABLE void dismiss();
    // The field's key handler for key presses (`repeat` and releases are
    // passed on by the view). True when the key was taken. Enter while the
    // input method composes is passed on.
    Q_INVOKABLE bool handleKey(int key, bool composing);

Q_SIGNALS:
    void queryChanged();
    void highlightChanged();
    void chosen(const QString &id);
    void dismissed();

private:
    QString m_query;
    QList<PaletteCommand> m_filtered;
    int m_highlight = 0;
};

} // namespace bm

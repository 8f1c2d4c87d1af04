#pragma once

#include "screens/ai/workspace_store.h"

#include <QAbstractListModel>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace bm {

// One row of the explorer: the folder's root, a file or directory, a hint
// line, the divider, a server section's header or one of its items.
struct WbTreeRow {
    enum Kind { Root, Node, Hint, Divider, Section, Item };

    Kind kind = Node;
    QString key; // the row's identity across rebuilds
    int depth = 0;
    QString title; // name, label, item title or hint text
    QString secondLine;
    QString icon;
    bool accentIcon = false;
    bool active = false;
    bool isDir = false;
    bool expanded = false;
    bool loading = false;
    bool trailingMore = false; // an expanded directory that could not be listed
    int count = 0;             // root: children; section: items
    bool folderMenu = false;   // root of a user folder
    WorkspaceNodePtr node;     // Root and Node rows
    QString itemId;            // Item rows; Section rows: the section key

    // Rows that draw the same; the node is compared by identity.
    bool sameAs(const WbTreeRow &other) const;
};

// The explorer's row indents: 8 + 14 per level; hints line up with the
// names of their level, item rows sit one level under their section.
double wbRowIndent(WbTreeRow::Kind kind, int depth);

// The icon of a file or directory row and whether it is drawn in the accent
// colour (for the code extensions and ".html").
QString wbNodeIcon(bool isDir, bool expanded, const QString &ext);
bool wbNodeAccent(bool isDir, const QString &ext);
QString wbItemIcon(const WorkspaceItem &item);

// What the rows depend on besides the store.
struct WbTreeInputs {
    std::optional<WorkspaceItem> activeTab;
    QSet<QString> expandedSections;
};

// The server sections in their fixed order: key, label, icon.
struct WbSection {
    QString key;
    QString label;
    QString icon;
};
const QList<WbSection> &wbSections();

// The explorer's rows as a flat list over the workspace store. Every change
// is applied in place (rows inserted, removed or updated), never by a reset,
// so the list keeps its position and a 10,000-file tree stays cheap.
class WorkspaceTreeModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workbench")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        KeyRole,
        DepthRole,
        IndentRole,
        TitleRole,
        SecondLineRole,
        IconRole,
        AccentIconRole,
        ActiveRole,
        IsDirRole,
        ExpandedRole,
        LoadingRole,
        TrailingMoreRole,
        CountRole,
        FolderMenuRole,
        SemanticLabelRole,
    };
    Q_ENUM(Role)

    explicit WorkspaceTreeModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    const QList<WbTreeRow> &rows() const { return m_rows; }
    const WbTreeRow *rowAt(int index) const;

    // Replaces the rows with `next`: rows kept at both ends are updated in
    // place, the middle is removed and inserted.
    void apply(QList<WbTreeRow> next);

    // The tree of the explorer activity.
    static QList<WbTreeRow> treeRows(const WorkspaceStore &store, const WbTreeInputs &inputs);
    // The search activity's hits for `query` (trimmed and lower-cased by the
    // caller's text): name hits first, then text hits, at most `limit`.
    static QList<WbTreeRow> searchRows(const WorkspaceStore &store, const WbTreeInputs &inputs, const QString &query,
                                       int limit = kSearchLimit);

    static constexpr int kSearchLimit = 80;

Q_SIGNALS:
    void countChanged();

private:
    QList<WbTreeRow> m_rows;
};

} // namespace bm

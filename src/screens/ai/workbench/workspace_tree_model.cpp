/*
 * Flattens the workspace into one list of rows for a list view: the folder tree, a divider, then
 * the remote items by section, or a flat list of search hits. The static builders treeRows() and
 * searchRows() read the store and return fresh rows without touching the model. apply() then
 * compares such a list with the rows on show and sends the view only the differences. That
 * comparison matches rows by kind and key, so keys have to stay stable from one rebuild to the
 * next.
 */
#include "screens/ai/workbench/workspace_tree_model.h"

#include "services/local_exec/local_paths.h"

#include <algorithm>

namespace bm {

namespace {

// The match is exact, so `ext` must come with its dot and in lower case: ".py" is found, ".PY" and
// "py" are not.
bool isCodeExtension(const QString &ext)
{
    static const QStringList code{QStringLiteral(".py"),  QStringLiteral(".js"),  QStringLiteral(".java"),
                                  QStringLiteral(".bat"), QStringLiteral(".cmd"), QStringLiteral(".ps1"),
                                  QStringLiteral(".sh"),  QStringLiteral(".qml")};
    return code.contains(ext);
}

// The form in which tree paths and tab paths are compared: every "/" turned
// into "\", and lower-cased where the file system ignores case (Windows);
// elsewhere "A.py" and "a.py" are two files.
QString compareForm(const QString &path)
{
    QString out = path;
    out.replace(u'/', u'\\');
    return localpath::kCase == Qt::CaseInsensitive ? out.toLower() : out;
}

// Whether `path` in its compare form equals `wanted` (already in compare
// form). Runs on every row of every rebuild, so it compares in place: an
// ASCII character maps to one character, and the first one that differs
// settles it. From the first other character on, the rest is compared in
// full compare form (a lower-case mapping may change the length there).
bool pathMatches(const QString &path, const QString &wanted)
{
    // An empty `wanted` means that the active tab has no local path, so no row may match it. The
    // length test settles most rows without looking at a character.
    if (wanted.isEmpty() || path.size() != wanted.size())
        return false;
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        // On Windows "C:/Src/A.py" matches "c:\src\a.py": each character of the path is folded as
        // compareForm() would do it, without building a new string.
        char16_t c = path.at(i).unicode();
        if (c >= 0x80)
            return compareForm(path.sliced(i)) == QStringView(wanted).sliced(i);
        if (c == u'/')
            c = u'\\';
        else if (localpath::kCase == Qt::CaseInsensitive && c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        if (c != wanted.at(i).unicode())
            return false;
    }
    return true;
}

struct ActiveTab {
    QString path; // compare form, empty when the tab has no local path
    QString id;
};

// Folds the active tab's path once per rebuild, so that pathMatches() has to fold only the row's
// side. Without a tab both fields stay empty.
ActiveTab activeOf(const WbTreeInputs &inputs)
{
    ActiveTab active;
    if (inputs.activeTab) {
        active.id = inputs.activeTab->id;
        if (inputs.activeTab->localPath)
            active.path = compareForm(*inputs.activeTab->localPath);
    }
    return active;
}

WbTreeRow nodeRow(const WorkspaceNodePtr &node, int depth, const ActiveTab &active)
{
    WbTreeRow row;
    row.kind = WbTreeRow::Node;
    row.key = node->path;
    row.depth = depth;
    row.title = node->name;
    row.isDir = node->isDir;
    row.expanded = node->expanded;
    // Shows as loading only while there is nothing to list; a folder that reloads with children
    // keeps its normal look.
    row.loading = node->loading && (!node->children || node->children->isEmpty());
    // Null children mean that the folder was never listed, while an empty list means it was listed
    // and holds nothing. Only the first case sets this.
    row.trailingMore = node->isDir && node->expanded && !node->loading && !node->children;
    row.icon = wbNodeIcon(node->isDir, node->expanded, node->ext);
    // Folders are never active, even when a path would match.
    row.active = !node->isDir && pathMatches(node->path, active.path);
    row.accentIcon = row.active || wbNodeAccent(node->isDir, node->ext);
    row.node = node;
    return row;
}

// The key names the parent and leaves out the text, so when loading ends in an empty folder the
// row changes in place instead of being removed and inserted.
WbTreeRow hintRow(const QString &parentPath, int depth, const QString &text)
{
    WbTreeRow row;
    row.kind = WbTreeRow::Hint;
    row.key = QStringLiteral("hint:") + parentPath;
    row.depth = depth;
    row.title = text;
    return row;
}

WbTreeRow itemRow(const WorkspaceItem &item, const ActiveTab &active)
{
    WbTreeRow row;
    row.kind = WbTreeRow::Item;
    // The prefix keeps the keys of items apart from those of hints and sections.
    row.key = QStringLiteral("item:") + item.id;
    row.depth = 1;
    row.title = item.title;
    row.icon = wbItemIcon(item);
    row.active = item.id == active.id;
    row.accentIcon = row.active || item.kind == WorkspaceKind::code;
    row.itemId = item.id;
    return row;
}

// Walks depth first, so each folder is followed directly by its visible contents. For an open
// folder without children to show, one hint row takes their place, a level deeper.
void appendNodeRows(QList<WbTreeRow> &rows, const QList<WorkspaceNodePtr> &nodes, int depth, const ActiveTab &active)
{
    for (const WorkspaceNodePtr &node : nodes) {
        rows << nodeRow(node, depth, active);
        // The children of a closed folder are skipped but stay in the node, so opening it again
        // can show them from there.
        if (!node->isDir || !node->expanded)
            continue;
        if (node->loading && (!node->children || node->children->isEmpty()))
            rows << hintRow(node->path, depth + 1, QStringLiteral("加载中…"));
        else if (!node->children || node->children->isEmpty())
            rows << hintRow(node->path, depth + 1, QStringLiteral("这个文件夹还是空的"));
        else
            appendNodeRows(rows, *node->children, depth + 1, active);
    }
}

} // namespace

// apply() replaces a row only when this returns false. A field added to WbTreeRow must be compared
// here as well, or a change in it would never reach the view.
bool WbTreeRow::sameAs(const WbTreeRow &o) const
{
    return kind == o.kind && key == o.key && depth == o.depth && title == o.title && secondLine == o.secondLine
        && icon == o.icon && accentIcon == o.accentIcon && active == o.active && isDir == o.isDir
        && expanded == o.expanded && loading == o.loading && trailingMore == o.trailingMore && count == o.count
        && folderMenu == o.folderMenu && node == o.node && itemId == o.itemId;
}

double wbRowIndent(WbTreeRow::Kind kind, int depth)
{
    switch (kind) {
    case WbTreeRow::Hint:
        // The extra 18 sets a hint further in than a node of the same depth: at depth 2 a node
        // stands at 36 and a hint at 54.
        return 8 + 14 * depth + 18;
    case WbTreeRow::Node:
    case WbTreeRow::Item:
        return 8 + 14 * depth;
    case WbTreeRow::Root:
    case WbTreeRow::Divider:
    case WbTreeRow::Section:
        break;
    }
    return 8;
}

// The folder test comes first, so a folder whose name ends in ".py" still gets a folder icon. An
// extension that no list knows ends at the generic file icon.
QString wbNodeIcon(bool isDir, bool expanded, const QString &ext)
{
    if (isDir)
        return expanded ? QStringLiteral("folder") : QStringLiteral("folder_outlined");
    if (isCodeExtension(ext))
        return QStringLiteral("code");
    if (ext == u".html" || ext == u".htm")
        return QStringLiteral("public");
    static const QStringList text{QStringLiteral(".txt"), QStringLiteral(".md"),  QStringLiteral(".json"),
                                  QStringLiteral(".csv"), QStringLiteral(".xml"), QStringLiteral(".yaml"),
                                  QStringLiteral(".yml"), QStringLiteral(".log")};
    if (text.contains(ext))
        return QStringLiteral("description");
    if (WorkspaceStore::isPictureExtension(ext))
        return QStringLiteral("image");
    return QStringLiteral("insert_drive_file_outlined");
}

bool wbNodeAccent(bool isDir, const QString &ext)
{
    return !isDir && (isCodeExtension(ext) || ext == u".html");
}

QString wbItemIcon(const WorkspaceItem &item)
{
    switch (item.kind) {
    case WorkspaceKind::note:
        return QStringLiteral("description");
    case WorkspaceKind::wrongQuestion:
        return QStringLiteral("error_outline");
    case WorkspaceKind::courseFile:
        return QStringLiteral("attach_file");
    case WorkspaceKind::code:
        return QStringLiteral("code");
    // A local file has no icon of its own kind; the line after the switch picks one by whether it
    // has an image path.
    case WorkspaceKind::localFile:
        break;
    }
    return item.localImagePath ? QStringLiteral("image") : QStringLiteral("insert_drive_file_outlined");
}

// The order here is the order on screen. The keys must equal what workspaceGroupOf() returns,
// since treeRows() looks the items up by them; a group without a section here gets no row in the
// tree.
const QList<WbSection> &wbSections()
{
    static const QList<WbSection> sections{
        {QStringLiteral("note"), QStringLiteral("笔记"), QStringLiteral("description")},
        {QStringLiteral("wrong"), QStringLiteral("错题"), QStringLiteral("error_outline")},
        {QStringLiteral("file"), QStringLiteral("课程文件"), QStringLiteral("attach_file")},
    };
    return sections;
}

WorkspaceTreeModel::WorkspaceTreeModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int WorkspaceTreeModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat list; nesting exists only as the depth of a row, so no row has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

// The pointer leads into the row list and holds only until the next apply().
const WbTreeRow *WorkspaceTreeModel::rowAt(int index) const
{
    if (index < 0 || index >= m_rows.size())
        return nullptr;
    return &m_rows.at(index);
}

QVariant WorkspaceTreeModel::data(const QModelIndex &index, int role) const
{
    // An index that is invalid, in another column or past the end gives an empty QVariant.
    const WbTreeRow *row = index.isValid() && index.column() == 0 ? rowAt(index.row()) : nullptr;
    if (!row)
        return {};
    switch (role) {
    case KindRole:
        return int(row->kind);
    case KeyRole:
        return row->key;
    case DepthRole:
        return row->depth;
    case IndentRole:
        return wbRowIndent(row->kind, row->depth);
    case Qt::DisplayRole:
    case TitleRole:
        return row->title;
    case SecondLineRole:
        return row->secondLine;
    case IconRole:
        return row->icon;
    case AccentIconRole:
        return row->accentIcon;
    case ActiveRole:
        return row->active;
    case IsDirRole:
        return row->isDir;
    case ExpandedRole:
        return row->expanded;
    case LoadingRole:
        return row->loading;
    case TrailingMoreRole:
        return row->trailingMore;
    case CountRole:
        return row->count;
    case FolderMenuRole:
        return row->folderMenu;
    case SemanticLabelRole:
        switch (row->kind) {
        case WbTreeRow::Root:
            return row->title + QStringLiteral(" 文件夹");
        case WbTreeRow::Section:
            return row->title + QStringLiteral(" 分组");
        default:
            return row->title;
        }
    default:
        return {};
    }
}

QHash<int, QByteArray> WorkspaceTreeModel::roleNames() const
{
    // These are the names that QML delegates bind to, so renaming one here breaks them. Some
    // differ from their role, such as "rowKey" and "iconName".
    return {
        {KindRole, "kind"},
        {KeyRole, "rowKey"},
        {DepthRole, "depth"},
        {IndentRole, "indent"},
        {TitleRole, "title"},
        {SecondLineRole, "secondLine"},
        {IconRole, "iconName"},
        {AccentIconRole, "accentIcon"},
        {ActiveRole, "active"},
        {IsDirRole, "isDir"},
        {ExpandedRole, "expanded"},
        {LoadingRole, "loading"},
        {TrailingMoreRole, "trailingMore"},
        {CountRole, "count"},
        {FolderMenuRole, "folderMenu"},
        {SemanticLabelRole, "semanticLabel"},
    };
}

// Keeps the common start and end of both lists and resizes only the middle. From keys R A B D to R
// A C B D the start is 2 and the end 2, so one row is inserted at index 2 and the others stay. An
// unchanged list sends no notice at all, so the view keeps its delegates and scroll position.
void WorkspaceTreeModel::apply(QList<WbTreeRow> next)
{
    const auto sameKey = [](const WbTreeRow &a, const WbTreeRow &b) { return a.kind == b.kind && a.key == b.key; };
    const qsizetype oldN = m_rows.size();
    const qsizetype newN = next.size();
    const qsizetype shorter = std::min(oldN, newN);
    qsizetype pre = 0;
    while (pre < shorter && sameKey(m_rows.at(pre), next.at(pre)))
        ++pre;
    qsizetype suf = 0;
    // Bounded by what the prefix left over, so no row is counted twice. For two equal lists of 2
    // the prefix takes both; an unbounded suffix would take them again and make the middle -2 rows
    // long.
    while (suf < shorter - pre && sameKey(m_rows.at(oldN - 1 - suf), next.at(newN - 1 - suf)))
        ++suf;
    const qsizetype oldMid = oldN - pre - suf;
    const qsizetype newMid = newN - pre - suf;
    const qsizetype common = std::min(oldMid, newMid);

    // The middle: rows beyond the common part go or come; the common part
    // is updated in place below with the rest.
    if (oldMid > newMid) {
        // The range is inclusive, hence the -1. Qt requires the begin call before the list changes
        // and the end call after it.
        beginRemoveRows({}, int(pre + common), int(pre + oldMid - 1));
        m_rows.remove(pre + common, oldMid - newMid);
        endRemoveRows();
    } else if (newMid > oldMid) {
        beginInsertRows({}, int(pre + common), int(pre + newMid - 1));
        m_rows.insert(pre + common, newMid - oldMid, WbTreeRow());
        // The new rows are filled before endInsertRows(), because views may read them as soon as
        // it is called. They are copied and not moved, since the loop below still compares them
        // with `next`.
        for (qsizetype i = pre + common; i < pre + newMid; ++i)
            m_rows[i] = next.at(i);
        endInsertRows();
    }

    // One change notice per run of changed rows: the active row moving from
    // the top to the bottom of a long tree touches two rows, not all between.
    qsizetype first = -1;
    // The list now has newN rows. The loop goes one step past the last of them, so that a run
    // reaching the end is sent too.
    for (qsizetype i = 0; i <= newN; ++i) {
        if (i < newN && !m_rows.at(i).sameAs(next.at(i))) {
            // Moving is fine here because next[i] is not read again.
            m_rows[i] = std::move(next[i]);
            if (first < 0)
                first = i;
            continue;
        }
        if (first >= 0) {
            // If only rows 1 and 40 changed, this sends 1..1 and 40..40. The current row i is
            // unchanged, so the run ended at i - 1.
            Q_EMIT dataChanged(index(int(first)), index(int(i - 1)));
            first = -1;
        }
    }
    if (oldN != newN)
        Q_EMIT countChanged();
}

// Builds the complete list on each call. Without a root and with no loading under way, only the
// divider and the sections are left.
QList<WbTreeRow> WorkspaceTreeModel::treeRows(const WorkspaceStore &store, const WbTreeInputs &inputs)
{
    QList<WbTreeRow> rows;
    const WorkspaceNodePtr root = store.tree();
    // While the first listing is on its way the skeleton stands in for all.
    if (store.loading() && !root)
        return rows;
    const ActiveTab active = activeOf(inputs);

    if (root) {
        WbTreeRow row;
        row.kind = WbTreeRow::Root;
        row.key = QStringLiteral("root");
        row.title = root->name;
        row.secondLine = root->path;
        row.count = root->children ? int(root->children->size()) : 0;
        row.isDir = true;
        row.expanded = root->expanded;
        // Differs from nodeRow(): a root with an empty list of children does not show as loading.
        row.loading = root->loading && !root->children;
        row.icon = QStringLiteral("folder");
        row.accentIcon = true;
        const auto folder = store.activeFolder();
        // The menu is offered only when there is an active folder that is not built in.
        row.folderMenu = folder && !folder->builtin;
        row.node = root;
        rows << row;
        if (root->expanded && root->children)
            appendNodeRows(rows, *root->children, 1, active);
    }

    WbTreeRow divider;
    divider.kind = WbTreeRow::Divider;
    divider.key = QStringLiteral("divider");
    rows << divider;

    // Collects pointers to spare copies of the items; they are used only within this call, and
    // itemRow() copies what a row keeps. Within a group the store's order stays.
    QHash<QString, QList<const WorkspaceItem *>> byGroup;
    for (const WorkspaceItem &item : store.remoteItems())
        byGroup[workspaceGroupOf(item.kind)] << &item;
    for (const WbSection &section : wbSections()) {
        // value() gives an empty list for a group without items, so its section still appears,
        // with a count of 0.
        const QList<const WorkspaceItem *> items = byGroup.value(section.key);
        WbTreeRow row;
        row.kind = WbTreeRow::Section;
        row.key = QStringLiteral("section:") + section.key;
        row.title = section.label;
        row.icon = section.icon;
        row.count = int(items.size());
        row.expanded = inputs.expandedSections.contains(section.key);
        // For a section row this field carries the section's key and not the id of an item.
        row.itemId = section.key;
        rows << row;
        if (row.expanded)
            for (const WorkspaceItem *item : items)
                rows << itemRow(*item, active);
    }
    return rows;
}

// Collects hits on names and hits on contents apart, so that names come first whatever the order
// of the store. An entry that matches both ways is listed once, as a name hit.
QList<WbTreeRow> WorkspaceTreeModel::searchRows(const WorkspaceStore &store, const WbTreeInputs &inputs,
                                                const QString &query, int limit)
{
    QList<WbTreeRow> nameHits;
    QList<WbTreeRow> textHits;
    // An empty query is contained in every text and would match everything, so it gives no rows.
    if (query.isEmpty() || limit <= 0)
        return nameHits;
    const ActiveTab active = activeOf(inputs);
    // Only name hits end the search early. Text hits, though held to the limit as well, must not,
    // because a later name hit outranks them.
    const auto full = [&] { return nameHits.size() >= limit; };

    for (const WorkspaceItem &item : store.remoteItems()) {
        if (full())
            break;
        if (item.title.contains(query, Qt::CaseInsensitive))
            nameHits << itemRow(item, active);
        else if (textHits.size() < limit && item.content && item.content->contains(query, Qt::CaseInsensitive))
            textHits << itemRow(item, active);
    }

    // Texts are only those already cached: search never reads a file.
    QSet<QString> cachedHits;
    // A cheap filter for the file loop: a path whose length equals no matching key is dropped
    // without being normalised. It holds only as long as _norm() leaves the length of a path
    // unchanged.
    QSet<qsizetype> cachedLengths;
    for (const auto &[key, text] : store.textCache())
        if (text.contains(query, Qt::CaseInsensitive)) {
            cachedHits.insert(key);
            cachedLengths.insert(key.size());
        }
    const auto fileRow = [&](const WorkspaceNodePtr &node) {
        WbTreeRow row = nodeRow(node, 0, active);
        // A flat list loses the folders around a file, so the relative path tells files of the
        // same name apart.
        row.secondLine = store._relative(node->path);
        return row;
    };
    if (!full()) {
        const QList<WorkspaceNodePtr> files = store.loadedFiles();
        for (const WorkspaceNodePtr &node : files) {
            if (full())
                break;
            if (node->name.contains(query, Qt::CaseInsensitive))
                nameHits << fileRow(node);
            else if (textHits.size() < limit && cachedLengths.contains(node->path.size())
                     && cachedHits.contains(WorkspaceStore::_norm(node->path)))
                textHits << fileRow(node);
        }
    }

    // With a limit of 50, 40 name hits and 30 text hits make 70 rows; the cut keeps all 40 names
    // and the first 10 texts.
    nameHits += textHits;
    if (nameHits.size() > limit)
        nameHits.resize(limit);
    return nameHits;
}

} // namespace bm

#include "moc_workspace_tree_model.cpp"

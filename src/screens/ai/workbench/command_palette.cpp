/*
 * Holds a fixed list of commands, narrows it by the typed query and tracks one highlighted row. A
 * new query replaces the rows in a reset; keys and taps move the highlight or end in a signal with
 * a command id, or in one without an answer. The raw highlight index is read through
 * `highlighted()`, which fits it to the rows there are, so the other methods work from that value.
 */
#include "screens/ai/workbench/command_palette.h"

#include <algorithm>

namespace bm {

const QList<PaletteCommand> &paletteCommands()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Entries of one group must stand together, because a header is decided by comparing a
    // row with the one above it. The id is what `chosen` carries to the receiver.
    static const QList<PaletteCommand> commands{
        {QStringLiteral("new"), QStringLiteral("新建代码文件"), QStringLiteral("文件"), {}, QStringLiteral("note_add")},
        {QStringLiteral("folder"),
         QStringLiteral("新建文件夹"),
         QStringLiteral("文件"),
         {},
         QStringLiteral("create_new_folder")},
        {QStringLiteral("save"), QStringLiteral("保存当前文件"), QStringLiteral("文件"), QStringLiteral("Ctrl+S"),
         QStringLiteral("check_box")},
        {QStringLiteral("sample"),
         QStringLiteral("载入示例工程：学习打卡网页"),
         QStringLiteral("工作区"),
         {},
         QStringLiteral("auto_awesome")},
        {QStringLiteral("dependencies"),
         QStringLiteral("安装当前工作区依赖"),
         QStringLiteral("工作区"),
         {},
         QStringLiteral("download")},
        {QStringLiteral("code"),
         QStringLiteral("打开程序目录"),
         QStringLiteral("工作区"),
         {},
         QStringLiteral("folder_open")},
        {QStringLiteral("run"), QStringLiteral("运行当前文件"), QStringLiteral("视图"), QStringLiteral("Ctrl+Enter"),
         QStringLiteral("play_arrow")},
        {QStringLiteral("terminal"),
         QStringLiteral("切换输出面板"),
         QStringLiteral("视图"),
         {},
         QStringLiteral("terminal")},
        {QStringLiteral("editor"), QStringLiteral("切换编辑器"), QStringLiteral("视图"), {}, QStringLiteral("code")},
        {QStringLiteral("context"),
         QStringLiteral("切换当前文件上下文"),
         QStringLiteral("对话"),
         {},
         QStringLiteral("link")},
        {QStringLiteral("explain"),
         QStringLiteral("解释当前文件"),
         QStringLiteral("阿澄"),
         {},
         QStringLiteral("auto_awesome")},
        {QStringLiteral("fix"),
         QStringLiteral("检查并修复当前文件"),
         QStringLiteral("阿澄"),
         {},
         QStringLiteral("build")},
        {QStringLiteral("test"),
         QStringLiteral("为当前文件生成测试"),
         QStringLiteral("阿澄"),
         {},
         QStringLiteral("verified")},
    };
    return commands;
}

QList<PaletteCommand> filterPaletteCommands(const QString &query)
{
    // " CTRL " becomes "ctrl" and finds the save and run entries by their shortcuts. Ids are not
    // searched, so "new" finds nothing.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return paletteCommands();
    QList<PaletteCommand> out;
    for (const PaletteCommand &c : paletteCommands())
        if (c.label.toLower().contains(q) || c.group.toLower().contains(q) || c.shortcut.toLower().contains(q))
            out << c;
    return out;
}

// Starts with the full list, which is also what the empty initial query gives, so `setQuery("")`
// has nothing to do.
CommandPaletteModel::CommandPaletteModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_filtered(paletteCommands())
{
}

int CommandPaletteModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_filtered.size());
}

QVariant CommandPaletteModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_filtered.size())
        return {};
    const PaletteCommand &c = m_filtered.at(index.row());
    switch (role) {
    case IdRole:
        return c.id;
    case Qt::DisplayRole:
    case LabelRole:
        return c.label;
    case GroupRole:
        return c.group;
    case ShortcutRole:
        return c.shortcut;
    case IconRole:
        return c.icon;
    case HeaderRole:
        // Decided on the filtered rows, so a group keeps its header when its first command is
        // filtered out: with "ctrl" both remaining rows carry one.
        return index.row() == 0 || m_filtered.at(index.row() - 1).group != c.group;
    case HighlightRole:
        return index.row() == highlighted();
    default:
        return {};
    }
}

QHash<int, QByteArray> CommandPaletteModel::roleNames() const
{
    return {{IdRole, "commandId"},         {LabelRole, "label"},   {GroupRole, "group"},
            {ShortcutRole, "shortcut"},    {IconRole, "iconName"}, {HeaderRole, "groupHeader"},
            {HighlightRole, "highlighted"}};
}

void CommandPaletteModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    // The rows are few: a reset keeps the view simple here.
    beginResetModel();
    m_filtered = filterPaletteCommands(query);
    // Set before the reset ends, so that a view reading the rows again finds the first one
    // highlighted.
    m_highlight = 0;
    endResetModel();
    Q_EMIT queryChanged();
    // Sent even when the index was 0 already, since another command may now be in that row.
    Q_EMIT highlightChanged();
}

int CommandPaletteModel::highlighted() const
{
    // Must come before the clamp, whose upper bound would otherwise be -1, below its lower one,
    // which std::clamp does not allow.
    if (m_filtered.isEmpty())
        return -1;
    return std::clamp(m_highlight, 0, int(m_filtered.size()) - 1);
}

QString CommandPaletteModel::highlightedId() const
{
    const int at = highlighted();
    return at < 0 ? QString() : m_filtered.at(at).id;
}

// An index out of range is held at the nearest end. The shown values before and after are
// compared, so a step against either end sends no signal.
void CommandPaletteModel::highlight(int index)
{
    if (m_filtered.isEmpty())
        return;
    const int before = highlighted();
    m_highlight = std::clamp(index, 0, int(m_filtered.size()) - 1);
    if (highlighted() == before)
        return;
    // One range covers the row that loses the highlight and the row that gains it, whichever way
    // it moved: from 5 to 2 it announces rows 2 to 5, with just the highlight role to read again.
    Q_EMIT dataChanged(this->index(std::min(before, m_highlight)), this->index(std::max(before, m_highlight)),
                       {HighlightRole});
    Q_EMIT highlightChanged();
}

void CommandPaletteModel::moveHighlight(int delta)
{
    if (m_filtered.isEmpty())
        return;
    // No wrapping: on the last of 13 rows, 12 + 1 is held at 12 and nothing changes.
    highlight(highlighted() + delta);
}

void CommandPaletteModel::choose(int index)
{
    // An index out of range is refused here, not clamped as in `highlight`, so that it cannot pick
    // a different command.
    if (index < 0 || index >= m_filtered.size())
        return;
    Q_EMIT chosen(m_filtered.at(index).id);
}

void CommandPaletteModel::submitHighlighted()
{
    if (!m_filtered.isEmpty())
        Q_EMIT chosen(highlightedId());
}

void CommandPaletteModel::dismiss()
{
    Q_EMIT dismissed();
}

// An arrow at either end, or Enter without a match, still counts as taken although nothing
// happens.
bool CommandPaletteModel::handleKey(int key, bool composing)
{
    switch (key) {
    case Qt::Key_Escape:
        dismiss();
        return true;
    case Qt::Key_Down:
        moveHighlight(1);
        return true;
    case Qt::Key_Up:
        moveHighlight(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // While text is being composed, Enter belongs to the input method, which uses it to accept
        // that text, so no command may run.
        if (composing)
            return false;
        submitHighlighted();
        return true;
    default:
        return false;
    }
}

} // namespace bm

#include "moc_command_palette.cpp"

/*
 * Turns a reply's text into a list of rendered Markdown blocks for QML. A change of text or theme
 * ends in refresh, which runs the text through the clean-up and Markdown streams and compares the
 * result with the rows on show. Both streams keep state between calls, so they belong to this one
 * reply.
 */
#include "screens/ai/chat/reply_block_model.h"

#include "design/theme.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/chat/chat_screen_controller.h"

namespace bm {

ReplyBlockModel::ReplyBlockModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ReplyBlockModel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    refresh();
    Q_EMIT textChanged();
}

void ReplyBlockModel::setTokens(ThemeTokens *tokens)
{
    if (tokens == m_tokens)
        return;
    // The old theme's signal is dropped first, otherwise it would keep refreshing a reply that no
    // longer uses its colours.
    disconnect(m_tokensWatch);
    m_tokens = tokens;
    if (tokens)
        m_tokensWatch = connect(tokens, &ThemeTokens::changed, this, &ReplyBlockModel::refresh);
    refresh();
    Q_EMIT tokensChanged();
}

int ReplyBlockModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ReplyBlockModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const MarkdownBlock &block = m_rows.at(index.row());
    switch (role) {
    case KindRole:
        return block.kind;
    case HtmlRole:
        return block.html;
    case CodeRole:
        return block.code;
    case LanguageRole:
        return block.language;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReplyBlockModel::roleNames() const
{
    return {{KindRole, "kind"}, {HtmlRole, "html"}, {CodeRole, "code"}, {LanguageRole, "language"}};
}

void ReplyBlockModel::refresh()
{
    const QList<MarkdownBlock> &blocks =
        m_stream.update(m_clean.format(m_text), ChatScreenController::styleFor(m_tokens));
    // m_rows still holds what the views were last told, so the change can be announced in steps.
    // With 5 old rows, 4 unchanged blocks and 6 new ones, row 4 is updated and row 5 inserted.
    const qsizetype old = m_rows.size();
    const qsizetype same = std::min(m_stream.unchangedBlocks(), old);
    const qsizetype common = std::min(old, blocks.size());
    // When no shared row changed, the range would be empty and nothing is signalled.
    if (same < common) {
        for (qsizetype i = same; i < common; ++i)
            m_rows[i] = blocks.at(i);
        Q_EMIT dataChanged(index(int(same)), index(int(common - 1)));
    }
    if (blocks.size() > old) {
        beginInsertRows({}, int(old), int(blocks.size() - 1));
        for (qsizetype i = old; i < blocks.size(); ++i)
            m_rows.append(blocks.at(i));
        endInsertRows();
        Q_EMIT countChanged();
    } else if (blocks.size() < old) {
        // With 5 old rows and 3 new blocks, rows 3 to 4 go.
        beginRemoveRows({}, int(blocks.size()), int(old - 1));
        m_rows.resize(blocks.size());
        endRemoveRows();
        Q_EMIT countChanged();
    }
}

} // namespace bm

#include "moc_reply_block_model.cpp"

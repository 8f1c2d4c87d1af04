#pragma once

#include "design/theme.h"
#include "screens/ai/chat/chat_text.h"
#include "widgets/markdown_renderer.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace bm {

// The blocks of one assistant reply, rendered from its display text after
// the maths clean-up, with the colours of `tokens`. While the reply streams
// in, each new text cleans and renders only what follows the finished
// blocks, and the model changes only the rows that changed: the view keeps
// the items of the blocks above the growing one.
class ReplyBlockModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bm::ThemeTokens *tokens READ tokens WRITE setTokens NOTIFY tokensChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        KindRole = Qt::UserRole + 1,
        HtmlRole,
        CodeRole,
        LanguageRole,
    };

    explicit ReplyBlockModel(QObject *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    ThemeTokens *tokens() const { return m_tokens; }
    void setTokens(ThemeTokens *tokens);
    int count() const { return int(m_rows.size()); }
    const QList<MarkdownBlock> &blocks() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void textChanged();
    void tokensChanged();
    void countChanged();

private:
    void refresh();

    QString m_text;
    QPointer<ThemeTokens> m_tokens;
    QMetaObject::Connection m_tokensWatch;
    chat_text::AiTextStream m_clean;
    MarkdownStream m_stream;
    QList<MarkdownBlock> m_rows;
};

} // namespace bm

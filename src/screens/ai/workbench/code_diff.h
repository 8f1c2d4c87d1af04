#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

#include <optional>

namespace bm {

// One row of a line diff.
struct CodeDiffLine {
    QString kind;               // "same", "add" or "remove"
    QString text;               // the line without its line feed
    std::optional<int> oldLine; // 1-based, for "same" and "remove"
    std::optional<int> newLine; // 1-based, for "same" and "add"

    bool operator==(const CodeDiffLine &) const = default;
};

// The rows that turn `before` into `after`, line by line (longest common
// subsequence; a changed line reads as its removal, then its addition).
// Above 4,000,000 line pairs it does not match at all: every old line is
// removed, then every new line added.
QList<CodeDiffLine> buildLineDiff(const QString &before, const QString &after);

// The rows of the diff panel: set `before`, `after` and `title`, bind to the
// rows and the counts.
class CodeDiffModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString before READ before WRITE setBefore NOTIFY beforeChanged)
    Q_PROPERTY(QString after READ after WRITE setAfter NOTIFY afterChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(int addedCount READ addedCount NOTIFY diffChanged)
    Q_PROPERTY(int removedCount READ removedCount NOTIFY diffChanged)
    Q_PROPERTY(bool unchanged READ unchanged NOTIFY diffChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, TextRole, OldLineRole, NewLineRole, MarkerRole };

    explicit CodeDiffModel(QObject *parent = nullptr);

    QString before() const { return m_before; }
    QString after() const { return m_after; }
    QString title() const { return m_title; }
    void setBefore(const QString &before);
    void setAfter(const QString &after);
    void setTitle(const QString &title);

    int addedCount() const { return m_added; }
    int removedCount() const { return m_removed; }
    // No line added or removed: the panel says the file did not change.
    bool unchanged() const { return m_added == 0 && m_removed == 0; }
    const QList<CodeDiffLine> &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void beforeChanged();
    void afterChanged();
    void titleChanged();
    void diffChanged();

private:
    void rebuild();

    QString m_before;
    QString m_after;
    QString m_title;
    QList<CodeDiffLine> m_lines;
    int m_added = 0;
    int m_removed = 0;
};

} // namespace bm

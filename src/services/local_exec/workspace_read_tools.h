#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The answer of one read tool: data on success, a code and a Chinese
// message on failure.
class WorkspaceReadResult
{
public:
    static WorkspaceReadResult ok(QByteArray orderedData);
    static WorkspaceReadResult error(QString code, QString message);

    bool isOk() const { return m_ok; }
    // The data, or none on failure. Its members as an object (sorted) and as
    // text in the order in which the tool wrote them.
    std::optional<QJsonObject> data() const;
    const QByteArray &dataJson() const { return m_data; }
    const std::optional<QString> &errorCode() const { return m_code; }
    const std::optional<QString> &errorMessage() const { return m_message; }

    // The members "ok", "data", "errorCode" and "errorMessage" in this
    // order, without those that are null.
    QByteArray toJson() const;

private:
    bool m_ok = false;
    QByteArray m_data;
    std::optional<QString> m_code;
    std::optional<QString> m_message;
};

// The assistant's read tools "fs.list" and "fs.read": strictly inside the
// workspace root, links resolved, never writing.
class WorkspaceReadTools
{
public:
    static constexpr qsizetype kMaxPathChars = 300;
    static constexpr qint64 kMaxReadBytes = 512 * 1024;
    static constexpr qsizetype kMaxContentChars = 20000;

    // Runs `tool` with `arguments` against the workspace `root` (a folder,
    // or a file whose folder is used). Never raises.
    static QCoro::Task<WorkspaceReadResult> execute(QString root, QString tool, QJsonObject arguments);
    // The same, synchronously.
    static WorkspaceReadResult executeNow(const QString &root, const QString &tool, const QJsonObject &arguments);

    // The reason why a requested path is refused, or none.
    static std::optional<QString> pathProblem(const QString &path, bool forRead);
    // A requested path trimmed, with "/" between parts and without empty
    // and "." parts; "." when nothing is left.
    static QString normalizePath(const QString &path);
};

} // namespace bm

#include "services/local_exec/workspace_read_tools.h"

#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "utils/json_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

const QString kInvalidPath = QStringLiteral("invalid_path");
const QString kWorkspaceUnavailable = QStringLiteral("workspace_unavailable");
const QString kPathNotFound = QStringLiteral("path_not_found");

// The text form of a JSON argument.
QString argumentText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::fromUtf8(jsonValueText(value));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral(".");
    }
}

int listLimit(const QJsonValue &value)
{
    if (!value.isDouble())
        return 100;
    const double limit = std::trunc(value.toDouble());
    return int(std::clamp(limit, 1.0, 200.0));
}

WorkspaceReadResult list(const QString &target, const QString &shownPath, int limit)
{
    QDir dir(target);
    if (!dir.isReadable())
        return WorkspaceReadResult::error(QStringLiteral("list_failed"), QStringLiteral("无法读取目录"));
    QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    struct Entry {
        QString name;
        QString type;
        std::optional<qint64> size;
    };
    QList<Entry> entries;
    entries.reserve(infos.size());
    for (const QFileInfo &info : std::as_const(infos)) {
        Entry e{localpath::lastPart(localpath::native(info.filePath())), QStringLiteral("link"), std::nullopt};
        if (info.isSymLink() || info.isJunction()) {
            // a link, whatever it points to
        } else if (info.isDir()) {
            e.type = QStringLiteral("dir");
        } else if (info.isFile()) {
            e.type = QStringLiteral("file");
            if (const std::optional<localfile::Stat> st = localfile::statOf(info.filePath()))
                e.size = st->size;
        }
        entries.append(e);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const bool aDir = a.type == QLatin1String("dir");
        const bool bDir = b.type == QLatin1String("dir");
        if (aDir != bDir)
            return aDir;
        return a.name.toLower() < b.name.toLower();
    });
    QByteArray items = "[";
    const qsizetype taken = std::min<qsizetype>(limit, entries.size());
    for (qsizetype i = 0; i < taken; ++i) {
        OrderedJsonWriter item;
        item.add(QStringLiteral("name"), entries[i].name).add(QStringLiteral("type"), entries[i].type);
        if (entries[i].type == QLatin1String("file"))
            item.add(QStringLiteral("size"), entries[i].size ? QJsonValue(*entries[i].size) : QJsonValue());
        items += (i ? "," : "") + item.toJson();
    }
    items += ']';
    OrderedJsonWriter data;
    data.add(QStringLiteral("path"), shownPath)
        .addRaw(QStringLiteral("entries"), items)
        .add(QStringLiteral("total"), qint64(entries.size()))
        .add(QStringLiteral("truncated"), taken < entries.size());
    return WorkspaceReadResult::ok(data.toJson());
}

WorkspaceReadResult read(const QString &target, const QString &shownPath)
{
    const localfile::ReadResult file = localfile::readRegular(target, WorkspaceReadTools::kMaxReadBytes);
    if (file.status == localfile::ReadResult::NotRegular)
        return WorkspaceReadResult::error(QStringLiteral("not_a_file"), QStringLiteral("该路径不是文件"));
    if (file.status != localfile::ReadResult::Ok)
        return WorkspaceReadResult::error(QStringLiteral("read_failed"), QStringLiteral("读取文件失败"));
    bool truncated = file.size > file.bytes.size();
    if (file.bytes.contains('\0'))
        return WorkspaceReadResult::error(QStringLiteral("binary_file"), QStringLiteral("该文件不是文本文件"));
    QString content = QString::fromUtf8(file.bytes);
    if (content.size() > WorkspaceReadTools::kMaxContentChars) {
        qsizetype keep = WorkspaceReadTools::kMaxContentChars;
        // Never end on half of a surrogate pair.
        if (content.at(keep - 1).isHighSurrogate())
            --keep;
        content.truncate(keep);
        truncated = true;
    }
    OrderedJsonWriter data;
    data.add(QStringLiteral("path"), shownPath)
        .add(QStringLiteral("content"), content)
        .add(QStringLiteral("size"), qint64(file.size))
        .add(QStringLiteral("truncated"), truncated);
    return WorkspaceReadResult::ok(data.toJson());
}

} // namespace

WorkspaceReadResult WorkspaceReadResult::ok(QByteArray orderedData)
{
    WorkspaceReadResult r;
    r.m_ok = true;
    r.m_data = std::move(orderedData);
    return r;
}

WorkspaceReadResult WorkspaceReadResult::error(QString code, QString message)
{
    WorkspaceReadResult r;
    r.m_code = std::move(code);
    r.m_message = std::move(message);
    return r;
}

std::optional<QJsonObject> WorkspaceReadResult::data() const
{
    if (!m_ok)
        return std::nullopt;
    return QJsonDocument::fromJson(m_data).object();
}

QByteArray WorkspaceReadResult::toJson() const
{
    OrderedJsonWriter w;
    w.add(QStringLiteral("ok"), m_ok);
    if (m_ok)
        w.addRaw(QStringLiteral("data"), m_data);
    w.addOpt(QStringLiteral("errorCode"), m_code).addOpt(QStringLiteral("errorMessage"), m_message);
    return w.toJson();
}

std::optional<QString> WorkspaceReadTools::pathProblem(const QString &path, bool forRead)
{
    QString p = path.trimmed();
    if (p.size() > kMaxPathChars)
        return QStringLiteral("路径过长");
    if (p.isEmpty() && forRead)
        return QStringLiteral("路径不能为空");
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.contains(QLatin1Char(':')) || p.startsWith(QLatin1Char('/')) || p.startsWith(QLatin1Char('~')))
        return QStringLiteral("只允许工作区内的相对路径");
    if (std::any_of(p.begin(), p.end(), [](QChar c) { return c.unicode() < 32; }))
        return QStringLiteral("路径包含非法字符");
    if (p.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("路径不能越出工作区");
    return std::nullopt;
}

QString WorkspaceReadTools::normalizePath(const QString &path)
{
    QString p = path.trimmed();
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    parts.removeAll(QStringLiteral("."));
    return parts.isEmpty() ? QStringLiteral(".") : parts.join(QLatin1Char('/'));
}

WorkspaceReadResult WorkspaceReadTools::executeNow(const QString &rootText, const QString &tool,
                                                   const QJsonObject &arguments)
{
    const bool isList = tool == QLatin1String("fs.list");
    const bool isRead = tool == QLatin1String("fs.read");
    if (!isList && !isRead)
        return WorkspaceReadResult::error(QStringLiteral("unsupported_tool"), QStringLiteral("不支持的本地工具"));

    const QJsonValue pathArg = arguments.value(QStringLiteral("path"));
    const QString requested = pathArg.isUndefined() || pathArg.isNull() ? QStringLiteral(".") : argumentText(pathArg);
    if (const std::optional<QString> problem = pathProblem(requested, isRead))
        return WorkspaceReadResult::error(kInvalidPath, *problem);

    QString root = rootText.trimmed();
    if (root.isEmpty())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("还没有选择工作区"));
    const QFileInfo rootInfo(root);
    if (rootInfo.isFile())
        root = rootInfo.absolutePath();
    if (!QFileInfo(root).isDir())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("工作区目录不存在"));
    const QString resolvedRoot = localpath::resolved(root);
    if (resolvedRoot.isEmpty())
        return WorkspaceReadResult::error(kWorkspaceUnavailable, QStringLiteral("无法访问工作区"));

    const QString normalized = normalizePath(requested);
    const QString target = normalized == QLatin1String(".") ? resolvedRoot : localpath::join(resolvedRoot, normalized);
    const QFileInfo targetInfo(target);
    const bool isDir = targetInfo.isDir();
    if (!isDir && !targetInfo.exists())
        return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("文件或目录不存在"));
    const QString resolvedTarget = localpath::resolved(target);
    if (resolvedTarget.isEmpty())
        return WorkspaceReadResult::error(kPathNotFound, QStringLiteral("无法解析文件路径"));
    if (!localpath::isSameOrInside(resolvedRoot, resolvedTarget)) {
        return WorkspaceReadResult::error(QStringLiteral("path_outside_workspace"),
                                          QStringLiteral("只能读取当前工作区内的文件"));
    }
    if (isList) {
        if (!isDir)
            return WorkspaceReadResult::error(QStringLiteral("not_a_directory"), QStringLiteral("该路径不是目录"));
        return list(resolvedTarget, normalized, listLimit(arguments.value(QStringLiteral("limit"))));
    }
    if (!targetInfo.isFile())
        return WorkspaceReadResult::error(QStringLiteral("not_a_file"), QStringLiteral("该路径不是文件"));
    return read(resolvedTarget, normalized);
}

QCoro::Task<WorkspaceReadResult> WorkspaceReadTools::execute(QString root, QString tool, QJsonObject arguments)
{
    co_return executeNow(root, tool, arguments);
}

} // namespace bm

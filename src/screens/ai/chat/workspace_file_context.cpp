/*
 * Builds the text that carries the open file and its workspace into a chat request, and sorts
 * requests by their wording. The request tests look for keywords anywhere in the text, except the
 * preview test, which needs a whole phrase. relativeWorkspaceTarget yields a file name of the kind
 * editInstructionFor puts into its instruction. Apart from constant patterns and phrases, built on
 * first use, nothing here keeps state.
 */
#include "screens/ai/chat/workspace_file_context.h"

#include "utils/workspace_context_compressor.h"

#include <QRegularExpression>

namespace bm {

QString WorkspaceFileContext::promptBlockFor(const QString &query) const
{
    const WorkspaceContextCompression sent = compressWorkspaceContext(content, query);
    // Names past the first 30 are dropped without a mark: with 45 known files the block lists 30.
    const QString files = fileNames.mid(0, kListedFiles).join(QStringLiteral(", "));
    QString block = QStringLiteral("<workspace_file>\n");
    if (!workspaceName.isEmpty())
        block += QStringLiteral("workspace: ") + workspaceName + u'\n';
    if (!workspaceRoot.isEmpty())
        block += QStringLiteral("workspaceRoot: ") + workspaceRoot + u'\n';
    block += QStringLiteral("root: ") + path + u'\n';
    if (!files.isEmpty())
        block += QStringLiteral("files: ") + files + u'\n';
    // Both lengths are given only when the compressor reports that it shortened the text;
    // otherwise the block has no note line.
    if (sent.compressed)
        block += QStringLiteral("note: context compressed %1→%2 chars; omitted parts are marked; do not ask the "
                                "user to paste.\n")
                     .arg(sent.sourceLength)
                     .arg(sent.text.size());
    block +=
        QStringLiteral("instruction: 当前文件内容已提供，不要要求用户粘贴或重新整理。生成完整可运行项目时多文件使用"
                       "独立代码块；修改当前文件时使用原文件名输出完整替换代码。代码围栏标注语言与文件名，例如 "
                       "```html index.html。\n");
    block += QStringLiteral("--- content ---\n");
    block += sent.text;
    block += QStringLiteral("\n--- end content ---\n</workspace_file>");
    return block;
}

bool isWorkspaceFileEditPrompt(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("修改|修复|改成|改一下|改下|整合|完整版本|补全|完善|优化|调整|"
                                                      "改版|重做|升级|美化|简陋|检查当前文件|检查这个文件|"
                                                      "登录页|页面"));
    return re.match(text).hasMatch();
}

bool isWorkspaceGenerationPrompt(const QString &text)
{
    if (text.isEmpty())
        return false;
    // The single characters 帮 and 做 are enough by themselves, so this test is much wider than the
    // edit test it falls back on.
    if (text.contains(u'帮') || text.contains(QStringLiteral("生成")) || text.contains(u'做'))
        return true;
    return isWorkspaceFileEditPrompt(text);
}

bool wantsLocalWorkspaceRead(const QString &text)
{
    static const QRegularExpression generating(
        QStringLiteral("生成|创建|新建|实现|开发|搭建|改造|重构|修复|写代码|写一个|做一个|新增|添加|删除|优化|修改|"
                       "build|create|generate|implement|develop|refactor|fix|add\\b|remove\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression reading(
        QStringLiteral("读取|查看|看看|看一下|打开|列出|目录|文件|代码|内容|分析|解释|结构|readme|pubspec|"
                       "package\\.json|requirements|项目结构|read\\b|list\\b|show\\b|open\\b|explain\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    const QString lower = text.toLower();
    // Generation words win over reading words: "修改文件" holds both 修改 and 文件 and gives false, while
    // "查看文件" goes on to the second pattern and gives true.
    if (generating.match(lower).hasMatch())
        return false;
    return reading.match(lower).hasMatch();
}

bool isPreviewCommand(const QString &text)
{
    QString rest;
    rest.reserve(text.size());
    for (const QChar ch : text) {
        if (ch.isSpace())
            continue;
        switch (ch.unicode()) {
        case u'。':
        case u'！':
        case u'!':
        case u'？':
        case u'?':
        case u'~':
        case u'～':
            continue;
        default:
            rest.append(ch);
        }
    }
    // The comparison is exact after the stripping: "打开 预览！" becomes "打开预览" and matches, while
    // "打开预览吧" keeps its last character and does not.
    static const QStringList phrases{QStringLiteral("打开预览"), QStringLiteral("打开网页预览"),
                                     QStringLiteral("预览网页"), QStringLiteral("演示网页"),
                                     QStringLiteral("帮我打开预览")};
    return phrases.contains(rest);
}

std::optional<QString> relativeWorkspaceTarget(const WorkspaceFileContext &context)
{
    QString root = context.workspaceRoot;
    root.replace(u'\\', u'/');
    while (root.endsWith(u'/'))
        root.chop(1);
    QString file = context.path;
    file.replace(u'\\', u'/');
    if (root.isEmpty())
        return std::nullopt;
    if (file.compare(root, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    // With root "C:\work\" and path "c:/work/src/a.py" the prefix is "C:/work/" and the result
    // "src/a.py". The closing slash keeps "C:/work2/a.py" from counting as inside the workspace.
    const QString prefix = root + u'/';
    if (file.startsWith(prefix, Qt::CaseInsensitive))
        return file.mid(prefix.size());
    if (context.name.contains(u'.'))
        return context.name;
    return std::nullopt;
}

QString editInstructionFor(const QString &target)
{
    return QStringLiteral("\n\n修改目标：当前打开文件 `") + target
        + QStringLiteral("`。请直接给出该文件的完整替换代码（不是片段），并在代码围栏标注语言与准确文件名 `") + target
        + QStringLiteral("`；不要新建文件，不要改名。");
}

} // namespace bm

#include "moc_workspace_file_context.cpp"

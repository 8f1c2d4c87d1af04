/*
 * Recovers workspace details from the text of a stored prompt. Two multiline patterns find the
 * root and name lines, and a separate function cuts off the attached file block. The functions
 * share no changing state and can be called in any order; only the root lookup also consults the
 * file system.
 */
#include "screens/ai/chat/prompt_workspace.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace bm {

namespace {

// The trimmed capture of the first line matching `pattern`, or none.
std::optional<QString> firstLineCapture(const QString &text, const QRegularExpression &pattern)
{
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).trimmed();
}

const QRegularExpression &workspaceNamePattern()
{
    // The colon must follow the word directly, so a "workspaceRoot:" line is not taken for a name.
    static const QRegularExpression re(QStringLiteral("^workspace:[ \\t]*(.+)$"), QRegularExpression::MultilineOption);
    return re;
}

const QRegularExpression &workspaceRootPattern()
{
    static const QRegularExpression re(QStringLiteral("^(?:workspaceRoot|root):[ \\t]*(.+)$"),
                                       QRegularExpression::MultilineOption);
    return re;
}

} // namespace

QString stripAttachedWorkspaceContext(const QString &prompt)
{
    static const QString open = QStringLiteral("\n\n<workspace_file>\n");
    static const QString close = QStringLiteral("</workspace_file>");
    // Searching for the last opening tag leaves an earlier mention in the user's own text alone.
    // The block is cut only if nothing but white space follows its closing tag.
    const qsizetype at = prompt.lastIndexOf(open);
    if (at >= 0) {
        const qsizetype closing = prompt.indexOf(close, at);
        if (closing >= 0 && QStringView(prompt).mid(closing + close.size()).trimmed().isEmpty())
            return prompt.left(at);
    }
    static const QString legacy = QStringLiteral("\n\nInstance of 'WorkspaceFileContext'.promptBlock");
    const qsizetype marker = prompt.lastIndexOf(legacy);
    if (marker >= 0 && QStringView(prompt).mid(marker + legacy.size()).trimmed().isEmpty())
        return prompt.left(marker);
    return prompt;
}

std::optional<QString> workspaceRootFromPrompt(const QString &prompt)
{
    const std::optional<QString> candidate = firstLineCapture(prompt, workspaceRootPattern());
    // A line of "root:" and two blanks still matches, because the pattern gives one blank back to
    // the capture, which then trims to nothing.
    if (!candidate || candidate->isEmpty())
        return std::nullopt;
    const QFileInfo info(*candidate);
    if (info.isDir())
        return *candidate;
    if (info.isFile())
        return info.absolutePath();
    // A path that is not on this machine is returned as written; whether it may be used is not
    // decided here.
    return *candidate;
}

std::optional<QString> workspaceNameFromPrompt(const QString &prompt)
{
    return firstLineCapture(prompt, workspaceNamePattern());
}

} // namespace bm

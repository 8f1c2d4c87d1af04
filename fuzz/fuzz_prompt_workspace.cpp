// libFuzzer target: what a stored prompt says about its workspace.
// Stripping the attached file block only ever cuts the prompt's end, at a
// blank line; a root or name read from a prompt is one trimmed line that a
// "workspaceRoot:", "root:" or "workspace:" line of the prompt gave.

#include "screens/ai/chat/prompt_workspace.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace bm;

namespace {

bool isOneTrimmedLine(const QString &text)
{
    return !text.contains(QLatin1Char('\n')) && text == text.trimmed();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString prompt = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const QString stripped = stripAttachedWorkspaceContext(prompt);
    if (!prompt.startsWith(stripped))
        qFatal("invariant: stripping changed more than the prompt's end");
    if (stripped.size() != prompt.size() && !QStringView(prompt).mid(stripped.size()).startsWith(u"\n\n"))
        qFatal("invariant: a cut that does not start at a blank line");

    if (const std::optional<QString> root = workspaceRootFromPrompt(prompt)) {
        if (root->isEmpty())
            qFatal("invariant: an empty root was read");
        if (root->contains(QLatin1Char('\n')))
            qFatal("invariant: a root spans lines");
        if (!prompt.contains(QStringLiteral("root:")) && !prompt.contains(QStringLiteral("workspaceRoot:")))
            qFatal("invariant: a root from a prompt without a root line");
    }
    if (const std::optional<QString> name = workspaceNameFromPrompt(prompt)) {
        if (!isOneTrimmedLine(*name))
            qFatal("invariant: a workspace name that is not one trimmed line");
        if (!prompt.contains(QStringLiteral("workspace:")))
            qFatal("invariant: a name from a prompt without a workspace line");
    }
    return 0;
}

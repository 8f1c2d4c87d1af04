#pragma once

// What a stored user prompt says about its workspace: the file block the
// send appended, and the folder and name given by its "workspaceRoot:",
// "root:" and "workspace:" lines. Plain text rules over Qt Core, so the
// fuzz target links them alone.

#include <QString>

#include <optional>

namespace bm {

// A stored user prompt without the workspace file block (or the marker that
// earlier versions stored in its place) that the send appended.
QString stripAttachedWorkspaceContext(const QString &prompt);
// The workspace folder named by a prompt's "workspaceRoot:" or "root:" line:
// the folder itself, the folder of a named file, or the text as written.
std::optional<QString> workspaceRootFromPrompt(const QString &prompt);
// The workspace name of a prompt's "workspace:" line, trimmed.
std::optional<QString> workspaceNameFromPrompt(const QString &prompt);

} // namespace bm

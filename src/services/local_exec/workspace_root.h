#pragma once

#include <QString>

namespace bm {

// The default workspace folder: the first of the documents folder's
// "BrenmoorWorkspace", a folder of the app's own (the temporary folder's
// "brenmoor-workspace" on Windows) and the program folder's "workspace"
// that exists or can be made, and that belongs to the user.
namespace workspaceroot {

// Folders from which the default workspace folder is chosen.
struct Folders {
    QString documents; // "" when it cannot be determined
    QString temp;
    QString appData;
    QString program;
};

Folders systemFolders();
// The chosen folder (native separators), or "" when none can be made.
QString choose(const Folders &folders);

} // namespace workspaceroot
} // namespace bm

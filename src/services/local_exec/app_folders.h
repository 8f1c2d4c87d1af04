#pragma once

#include <QString>
#include <QStringList>

namespace bm::appfolders {

// The app's own folders as the system names them: its data and local data
// folders, its cache folder and its configuration folder.
QStringList systemFolders();

// Refuses writes into the app's own folders (settings, caches, the Python
// environments), whatever folder the user made the workspace: a home folder
// chosen as workspace contains them.
class WriteGuard
{
public:
    WriteGuard() = default;
    // `folders` are never written into; `allowed` is a folder of the user's
    // inside them that stays writable (the default workspace folder, made in
    // the app's data folder where there is no documents folder). `allowed`
    // counts only when none of `folders` lies inside it.
    WriteGuard(const QStringList &folders, const QString &allowed);

    // Whether writing, making or replacing something at `path` would touch
    // one of the folders: `path` is taken both as the system resolves it
    // (links and ".." of its existing part followed) and as its cleaned text
    // (as a folder is made), and refused when either lies inside them.
    bool refuses(const QString &path) const;

private:
    QStringList m_folders; // each in both of its forms
    QStringList m_allowed;
};

} // namespace bm::appfolders

#pragma once

#include <QString>

// The Python environments of workspace folders. Many systems refuse
// "pip install" into their own Python, so outside Windows every folder that
// installs Python dependencies gets a virtual environment of its own, made
// with "python3 -m venv" on its first install and used by its later
// installs and by the runs of its scripts.
//
// The environments live in the app's own data folder (a folder only this
// user can open), one per workspace folder under a name derived from the
// folder's path, never inside the workspace: files that a reply saves into
// a workspace cannot stand in for the environment's interpreter, its
// packages or its pip settings (pip reads a pip.conf from the environment).
// An environment is used only when it carries the mark written after we
// made it; anything else at its place is made again.
namespace bm::pythonenv {

// Whether this platform uses per-folder environments.
bool enabled();

// Where the environment of `folder` lives under `root`.
QString envFolder(const QString &root, const QString &folder);
// The interpreter of the environment at `envFolder` when we made it and it
// is whole (a directory of its own, not a link, with its interpreter); ""
// otherwise.
QString readyInterpreter(const QString &envFolder);
// Makes `root` (only this user may open it). False when it cannot.
bool prepareRoot(const QString &root);
// Clears what is at `envFolder` when it is not a directory (a link, a file),
// so that making the environment never writes through it.
void clearNonDirectory(const QString &envFolder);
// Records that we made the environment of `folder` at `envFolder`.
bool markMade(const QString &envFolder, const QString &folder);
// The interpreter for a script in `scriptFolder`: that of the environment of
// the folder or of the nearest folder above it that has one; "" for none.
QString interpreterForScript(const QString &root, const QString &scriptFolder);

// Removing environments (about 26 MB each). Only a real directory of this
// user directly under `root` that carries our mark is ever removed, and
// nothing is followed through a link while it is.
//
// Moves the environment of `folder` out of use (renamed within `root`) so
// that the next install makes a new one; returns where it went, "" when
// there is none of ours. Quick: no listing.
QString retire(const QString &root, const QString &folder);
// Removes the tree at `path` (what retire moved aside) without following
// any link. Lists the tree: runs on a worker thread.
bool removeTree(const QString &path);
// Removes what retire moved aside and was not removed yet, and each
// environment whose folder no longer exists. Lists `root`: runs on a worker
// thread.
void removeUnused(const QString &root);

} // namespace bm::pythonenv

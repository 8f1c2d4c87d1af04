#pragma once

#include <QString>
#include <QStringList>

namespace bm {

// Where the programs that the app starts for the user are looked up. A
// folder of the user's workspace holds files that came from anywhere (a
// download, a reply of the assistant), so a program is never taken from it:
// an empty or relative search path entry (which names the folder the program
// runs in), and any entry inside one of the `excluded` folders (compared
// once links are resolved), are left out. The same entries make the search
// path that the started program itself gets, so that what it starts by name
// (a "#!/usr/bin/env node" line) is found by the same rules.
namespace programsearch {

// The entries of `pathVariable` (PATH's form: ':'-separated, ';' on
// Windows) that may be searched, in their order, each once.
QStringList searchFolders(const QString &pathVariable, const QStringList &excluded);
// The absolute path of `program`: an absolute path (the app's own choice,
// such as a Python environment's interpreter) when it names a regular
// executable file, or a plain name found in `folders` as a regular
// executable file whose resolved path is not inside an excluded folder
// either; "" when there is none. A relative path with a folder part is never
// looked up.
QString find(const QString &program, const QStringList &folders, const QStringList &excluded);
// PATH's value for `folders`.
QString joined(const QStringList &folders);

} // namespace programsearch
} // namespace bm

#pragma once

// Which lines of a pip requirements file ask for more than a named package
// from the package index. An automatic install runs the file only when it
// holds none: an option line ("--no-binary :all:" would bring back source
// builds that run the package's setup code, "-r"/"-e"/"--index-url" fetch
// from elsewhere), a local path or archive, or a direct URL is for the user
// to look at and install by hand.

#include <QString>
#include <QStringList>

namespace bm::requirements {

// The lines (continuations joined, comments removed, trimmed) that an
// automatic install must not run, in file order. Blank and comment lines
// are never listed.
QStringList linesNeedingReview(const QString &text);

// True for one logical line (comment already removed) that names a package
// by name, with optional extras, version specifiers and environment markers.
bool isPlainRequirement(const QString &line);

} // namespace bm::requirements

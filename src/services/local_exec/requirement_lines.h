#pragma once

// Which lines of a pip requirements file ask for more than a named package
// from the package index. An automatic install passes pip only the package
// names read here, as arguments, and only when the file holds nothing else:
// an option line ("--no-binary :all:" would bring back source builds that
// run the package's setup code, "-r"/"-e"/"--index-url" fetch from
// elsewhere), a local path or archive, or a direct URL is for the user to
// look at and install by hand.
//
// Lines are read exactly as pip reads them: split wherever Python's
// str.splitlines() splits (also at form feed, vertical tab, \x1c-\x1e,
// \x85, U+2028 and U+2029); a line ending in "\" goes on in the next one
// unless the line is a comment (a "#" first, after optional blanks);
// backslashes at both ends of a continued part are dropped; a "#" at the
// start or after a blank starts a comment; blanks are Python's.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace bm::requirements {

// What a requirements file asks for.
struct Reading {
    // The lines that name index packages, in file order.
    QStringList packages;
    // The lines an automatic install must not run, in file order.
    QStringList needingReview;
};

// The logical lines as pip yields them: continuations joined, comments
// removed, trimmed, blank ones dropped.
QStringList logicalLines(const QString &text);

Reading read(const QString &text);

// The lines (continuations joined, comments removed, trimmed) that an
// automatic install must not run, in file order. Blank and comment lines
// are never listed.
QStringList linesNeedingReview(const QString &text);

// True for one logical line (comment already removed) that names a package
// by name, with optional extras, version specifiers and environment markers.
bool isPlainRequirement(const QString &line);

// Whether pip decodes these bytes to the same text as strict UTF-8 does:
// valid UTF-8 (a byte-order mark of another encoding is not) and no coding
// declaration for another encoding in the first two lines.
bool decodesAsUtf8(const QByteArray &bytes);

// Python's str.isspace() and the line ends of str.splitlines().
bool isPythonSpace(char32_t c);
bool isPythonLineBreak(char32_t c);

} // namespace bm::requirements

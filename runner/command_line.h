#pragma once

#include <QString>
#include <QStringList>

namespace bm {

// One argument as text. Arguments are taken as UTF-8; one that is not valid
// UTF-8 gives an empty string, never a string with replacement characters.
// A null argument gives an empty string.
QString TextFromUtf8(const char *text);

// The program's arguments without the program name, each through
// TextFromUtf8. The app receives this list unchanged: nothing here (and
// nothing in the runner) interprets an argument.
QStringList CommandLineArguments(int argc, const char *const *argv);

} // namespace bm

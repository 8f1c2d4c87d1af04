#pragma once

#include "services/local_exec/local_code_file.h"

#include <QList>
#include <QString>

#include <optional>

namespace bm::locallisting {

// At most this many entries of one folder are listed for the explorer.
inline constexpr qsizetype kMaxEntries = 5000;

// One level of `directory`: folders first, then files, each by lower-cased
// name; links and other entries skipped. Only the first kMaxEntries in that
// order are kept while the folder is walked, so a folder of hundreds of
// thousands of entries costs little memory. None when it is not a readable
// folder. Runs on any thread.
std::optional<QList<LocalEntry>> list(const QString &directory);

} // namespace bm::locallisting

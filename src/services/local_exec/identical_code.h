#pragma once

#include "services/local_exec/local_code_file.h"

#include <QString>

#include <optional>

namespace bm::identicalcode {

// Whether the identical-file search leaves the sub-folder `dir` (a path)
// named `name` alone: folders that hold other people's code or tools'
// copies, never the user's own work — "node_modules", ".git", Python's
// "__pycache__", ".pytest_cache", ".mypy_cache" and ".ruff_cache", and a
// Python virtual environment (a folder holding "pyvenv.cfg", whatever its
// name). Names compare as the platform compares them.
bool isSkippedFolder(const QString &dir, const QString &name);

struct Search {
    std::optional<LocalCodeFile> file; // the identical file, when one was found
    qsizetype entriesSeen = 0;         // files and folders looked at
    qsizetype foldersSkipped = 0;      // folders left alone (isSkippedFolder)
};

// Looks under `root` (an absolute, cleaned path), links neither listed nor
// followed and the skipped folders not entered, for the newest file with
// the extension `ext` whose text is exactly `code`. Only files of the
// block's length in UTF-8 are read. `name` of the result is its path
// relative to `root` with "/" between parts. Touches nothing but the disk:
// safe on any thread.
Search find(const QString &root, const QString &ext, const QString &code);

} // namespace bm::identicalcode

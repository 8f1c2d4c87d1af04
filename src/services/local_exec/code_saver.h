#pragma once

#include "services/local_exec/app_folders.h"
#include "services/local_exec/code_extract.h"
#include "services/local_exec/local_code_file.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// Saves generated code into a workspace folder without ever writing outside
// it (links resolved on both sides, checked before and after the folders
// are made).
class CodeSaver
{
public:
    CodeSaver() = delete;

    // Saves `block` into `folder` (`defaultRoot` when none): under
    // `overwriteName` when that is a usable file name (replacing the file
    // there), else as an identical file already saved (found on a worker
    // thread, outside package, tool and environment folders: see
    // identicalcode::find), else under the block's name or
    // "acheng_generated" at the first free name. A file that `guard`
    // refuses (inside the app's own folders) is never written. Raises
    // LocalExecError with "本机工作区不可写" or "代码文件路径不安全".
    static QCoro::Task<LocalCodeFile> save(QString defaultRoot, ExtractedCode block, std::optional<QString> folder,
                                           std::optional<QString> overwriteName, appfolders::WriteGuard guard = {});
};

} // namespace bm

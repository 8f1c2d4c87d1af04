#pragma once

#include <QStringList>

#include <functional>

namespace bm {

// The drive letters C to Z, in order, whose root folder ("C:\") exists
// according to `rootExists`, each written as "C:".
QStringList driveLetterNames(const std::function<bool(const QString &root)> &rootExists);

// The places a folder picker starts from: on Windows the drive letters; on
// Linux the root "/" followed by the mounted removable media (under /media,
// /run/media and /mnt), in path order.
QStringList systemDrives();

} // namespace bm

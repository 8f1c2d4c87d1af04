/*
 * Answers where the user's folders are through one process-wide object, which asks QStandardPaths
 * unless another has been installed in its place.
 */
#include "platform/standard_folders.h"

#include <QStandardPaths>

namespace bm {

namespace {
StandardFolders *g_folders = nullptr;
} // namespace

StandardFolders &StandardFolders::instance()
{
    static SystemStandardFolders system;
    return g_folders ? *g_folders : system;
}

void StandardFolders::setInstance(StandardFolders *folders)
{
    // Not owned: the object must outlive its time as the installed one. References handed out
    // earlier still point to the previous object.
    g_folders = folders;
}

QString SystemStandardFolders::downloads() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

QString SystemStandardFolders::documents() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString SystemStandardFolders::temporary() const
{
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString SystemStandardFolders::applicationSupport() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

} // namespace bm

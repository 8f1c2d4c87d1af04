#include "utils/private_temp.h"

#include "platform/standard_folders.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

namespace bm {

namespace {

// One folder per temporary folder asked for (tests change it), each
// removed at exit.
struct Folders {
    QMutex mutex;
    QHash<QString, std::shared_ptr<QTemporaryDir>> made;
};

Folders &folders()
{
    static Folders all;
    return all;
}

} // namespace

QString privateTempFolder()
{
    QString base = StandardFolders::instance().temporary();
    if (base.isEmpty())
        base = QDir::tempPath();
    Folders &all = folders();
    QMutexLocker lock(&all.mutex);
    if (const auto found = all.made.constFind(base);
        found != all.made.constEnd() && QDir(found.value()->path()).exists())
        return found.value()->path();
    // mkdtemp: a new folder under a random name, mode 0700, never one that
    // was there before.
    auto dir = std::make_shared<QTemporaryDir>(base + QStringLiteral("/brenmoor-XXXXXX"));
    if (!dir->isValid())
        return {};
    QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    all.made.insert(base, dir);
    return dir->path();
}

std::unique_ptr<QTemporaryFile> newPrivateFile(const QString &folder, const QString &nameTemplate)
{
    if (folder.isEmpty())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(folder + QLatin1Char('/') + nameTemplate);
    file->setAutoRemove(false);
    // O_CREAT | O_EXCL under a random name, mode 0600.
    if (!file->open())
        return nullptr;
    return file;
}

} // namespace bm

/*
 * Holds the logic behind the new-folder and new-file dialogs and the delayed loading placeholder.
 * Both dialogs follow one path: create() starts createTask(), which sets the busy flag, awaits the
 * store or the creator, and then either closes or shows an error. A wait can outlast the dialog,
 * so members are touched afterwards only once the guard shows that it still exists. The location
 * helpers hide the difference between Windows drive letters and mount roots.
 */
#include "screens/ai/workbench/workbench_explorer_dialogs.h"

#include "platform/file_dialogs.h"
#include "screens/ai/workspace_store.h"
#include "utils/clock.h"
#include "utils/guard.h"

#include <QDebug>

namespace bm {

namespace {

void runDetached(QCoro::Task<void> task)
{
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Workbench dialog failed:" << e.what();
        }
    }(std::move(task));
}

bool driveLetters()
{
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

} // namespace

QString wbDriveLocation(const QString &drive)
{
    return driveLetters() ? drive + QLatin1Char('\\') : drive;
}

QString wbDriveOf(const QStringList &drives, const QString &location)
{
    QString best;
    for (const QString &drive : drives) {
        const QString root = wbDriveLocation(drive);
        // Off Windows a root matches itself or a path below it; the added slash keeps "/data" from
        // claiming "/data2/x". With "/" and "/data" as chips, "/data/x" lies on "/data", the
        // longer root. No match gives an empty string.
        const bool onIt = driveLetters()
            ? location.startsWith(drive, Qt::CaseInsensitive)
            : (location == root || location.startsWith(root.endsWith(u'/') ? root : root + u'/'));
        if (onIt && root.size() > wbDriveLocation(best).size())
            best = drive;
    }
    return best;
}

QString wbLocationLabel()
{
    return driveLetters() ? QStringLiteral("位置（可选任意盘符）") : QStringLiteral("位置（可选任意磁盘或挂载点）");
}

// ---- new folder

WbNewFolderDialog::WbNewFolderDialog(WorkspaceStore *store, QStringList drives, QString defaultRoot, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_drives(std::move(drives))
{
    // Falls back from the default root to the first drive; with neither, the location stays empty
    // and locationText() says that none is chosen.
    if (!defaultRoot.isEmpty())
        m_location = defaultRoot;
    else if (!m_drives.isEmpty())
        m_location = wbDriveLocation(m_drives.first());
}

void WbNewFolderDialog::setName(const QString &name)
{
    // left() counts UTF-16 units, so a character outside the basic plane uses two of the 20.
    const QString limited = name.left(kMaxName);
    if (limited == m_name)
        return;
    m_name = limited;
    Q_EMIT changed();
}

void WbNewFolderDialog::pickDrive(const QString &drive)
{
    m_location = wbDriveLocation(drive);
    m_error.clear();
    Q_EMIT changed();
}

void WbNewFolderDialog::chooseLocation()
{
    runDetached(chooseLocationTask());
}

QCoro::Task<void> WbNewFolderDialog::chooseLocationTask()
{
    auto alive = guard(this);
    const std::optional<QString> chosen =
        co_await FileDialogs::instance().chooseFolder(QStringLiteral("选择文件夹位置"), m_location);
    if (!alive || !chosen || chosen->isEmpty())
        co_return;
    m_location = *chosen;
    m_error.clear();
    Q_EMIT changed();
}

void WbNewFolderDialog::create()
{
    // The pointer is passed as a parameter so that the coroutine's frame holds it rather than the
    // temporary lambda.
    [](QPointer<WbNewFolderDialog> self) -> QCoro::Task<void> {
        if (self)
            co_await self->createTask();
    }(this);
}

QCoro::Task<bool> WbNewFolderDialog::createTask()
{
    if (m_busy || !m_store)
        co_return false;
    auto alive = guard(this);
    m_busy = true;
    Q_EMIT changed();
    const bool created = co_await m_store->createFolder(m_name, m_location);
    // The folder may exist by now although the dialog is gone, so the result is still returned.
    if (!alive)
        co_return created;
    m_busy = false;
    if (created) {
        Q_EMIT closed();
        co_return true;
    }
    m_error = QStringLiteral("名称为空或该位置不可写");
    Q_EMIT changed();
    co_return false;
}

void WbNewFolderDialog::cancel()
{
    Q_EMIT closed();
}

// ---- new file

WbNewFileDialog::WbNewFileDialog(QString folder, Creator creator, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_creator(std::move(creator))
{
}

void WbNewFileDialog::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    Q_EMIT changed();
}

void WbNewFileDialog::create()
{
    [](QPointer<WbNewFileDialog> self) -> QCoro::Task<void> {
        if (self)
            co_await self->createTask();
    }(this);
}

QCoro::Task<void> WbNewFileDialog::createTask()
{
    if (m_busy || !m_creator)
        co_return;
    auto alive = guard(this);
    m_busy = true;
    Q_EMIT changed();
    // The copy lives in this frame, so the creator and its captures outlast the wait even when the
    // dialog, and m_creator with it, is destroyed.
    Creator creator = m_creator;
    const std::optional<LocalCodeFile> created = co_await creator(m_name, m_folder);
    if (!alive)
        co_return;
    m_busy = false;
    if (!created) {
        m_error = QStringLiteral("文件名无效、类型不支持或文件已存在");
        Q_EMIT changed();
        co_return;
    }
    close(created);
}

void WbNewFileDialog::cancel()
{
    close(std::nullopt);
}

void WbNewFileDialog::close(std::optional<LocalCodeFile> created)
{
    // onClosed is emptied before the call, so it runs at most once, even if the callback leads
    // back into close().
    if (auto done = std::exchange(onClosed, nullptr))
        done(std::move(created));
}

// ---- skeleton

WbTreeSkeletonState::WbTreeSkeletonState(QObject *parent)
    : QObject(parent)
{
    m_timer = Clock::instance().createTimer(this);
    m_timer->setSingleShot(true);
    // With `this` as the context, destroying the placeholder within the delay drops the
    // connection, and nothing is shown.
    connect(m_timer, &Timer::timeout, this, [this] {
        m_shown = true;
        Q_EMIT shownChanged();
    });
    m_timer->start(kDelayMs);
}

} // namespace bm

#include "moc_workbench_explorer_dialogs.cpp"

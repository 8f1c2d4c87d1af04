/*
 * Joins consent, runs, installs, file access and preview behind one object and decides what must
 * hold before each of them is used. Operations that write, run or install first await init(),
 * which sets up the default folder once and otherwise checks for a change of account. They then
 * test that the service still exists, and after that the write guard or the consent, before they
 * pass the work on. Plain reads and single lookups go straight to LocalFiles. Changes in the
 * consent and run parts come out through the service's own changed signal.
 */
#include "services/local_exec/local_exec.h"

#include "services/local_exec/code_saver.h"
#include "services/local_exec/exec_consent.h"
#include "services/local_exec/preview_server.h"
#include "services/local_exec/python_envs.h"
#include "utils/storage_util.h"

#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace bm {

// m_installs is built from m_runs and m_account, so both must stay declared before it in the
// class: members are initialised in declaration order.
LocalExec::LocalExec(QObject *parent)
    : QObject(parent)
    , m_account(new ExecConsent(this))
    , m_runs(new ExecRuns(this))
    , m_installs(m_runs, m_account)
    , m_preview(new PreviewServer(this))
    , m_folders(&workspaceroot::systemFolders)
{
    // The parts' signals are passed on as this object's own, so a listener needs to connect only
    // once.
    connect(m_account, &ExecConsent::changed, this, &LocalExec::changed);
    connect(m_runs, &ExecRuns::changed, this, &LocalExec::changed);
    // Consent and install signatures belong to the signed-in account: read
    // them again at every change of account (sign-in, sign-out, a cleared
    // session), so that nothing granted by one account reaches another.
    m_accountListener = StorageUtil::addAccountListener([this](const std::optional<QString> &) { accountChanged(); });
}

LocalExec::~LocalExec()
{
    // The registered listener captures this, so it has to be removed before the object is gone.
    StorageUtil::removeAccountListener(m_accountListener);
}

LocalExec &LocalExec::instance()
{
    // It is never deleted, so code that runs late at exit can still use it. The language makes the
    // first call initialise it just once, even with several threads.
    static LocalExec *service = new LocalExec; // lives as long as the process
    return *service;
}

void LocalExec::setAccountSource(AccountSource source)
{
    m_account->setAccountSource(std::move(source));
}

void LocalExec::setStandardFolders(std::function<StandardFolders()> folders)
{
    // The default folder is chosen from these at the first init and not again, so a replacement
    // has to come before it to count there. writeGuard() asks for them at each call.
    m_folders = std::move(folders);
}

LocalExec::StandardFolders LocalExec::systemStandardFolders()
{
    return workspaceroot::systemFolders();
}

void LocalExec::accountChanged()
{
    // Before the first init nothing was read; init reads for the account
    // signed in then.
    if (m_initialized)
        m_account->followAccount();
}

void LocalExec::setWorkspaceFolders(const QStringList &folders)
{
    // The user's list is kept apart from the default folder, so init can call this again once that
    // folder is known.
    m_workspaceFolders = folders;
    m_runs->setWorkspaceFolders(m_workspaceFolders + QStringList{m_defaultRoot});
}

bool LocalExec::consent() const
{
    return m_account->granted();
}

QStringList LocalExec::runningKeys() const
{
    // A QSet has no fixed order; sorting gives the same list for the same keys, whatever order the
    // set yields.
    QStringList keys(running().begin(), running().end());
    keys.sort();
    return keys;
}

QVariant LocalExec::exitCodeOf(const QString &key) const
{
    // An unknown key gives an empty optional, so it looks the same as a run that has no exit code
    // yet.
    const std::optional<int> code = exitCodes().value(key);
    return code ? QVariant(*code) : QVariant();
}

QList<std::pair<QString, QString>> LocalExec::installSignatures() const
{
    return m_account->signatures();
}

// ---- set-up and consent ----

namespace {

// Where the workspace folders' Python environments live: the app's data
// folder's "python_envs"; "" where there are none.
QString pythonEnvRootIn(const LocalExec::StandardFolders &folders)
{
    // Testing appData first matters: with an empty one the result would be "/python_envs" at the
    // root of the disk.
    if (!pythonenv::enabled() || folders.appData.isEmpty())
        return {};
    return folders.appData + QStringLiteral("/python_envs");
}

} // namespace

QString LocalExec::pythonEnvRoot() const
{
    // After the first init the stored root is used, so runs, installs and removals agree on one
    // place even if m_folders gives something else later.
    return m_rootChosen ? m_runs->pythonEnvRoot() : pythonEnvRootIn(m_folders());
}

// Built anew for each call, because the default folder and the environments' root can change when
// init runs. Callers therefore await init before asking for it.
appfolders::WriteGuard LocalExec::writeGuard() const
{
    // The app's own folders, the data folder it was given and the
    // environments' folder; the default workspace folder stays writable
    // when it was made inside the data folder.
    return appfolders::WriteGuard(appfolders::systemFolders() << m_folders().appData << pythonEnvRoot(), m_defaultRoot);
}

QCoro::Task<void> LocalExec::init()
{
    // Since most operations pass through here, a changed account is also noticed at their next
    // call, not just through the listener.
    if (m_initialized) {
        m_account->followAccount();
        co_return;
    }
    // There is no co_await in this function, so the set-up runs in one go and a second caller on
    // the same thread cannot meet it half done.
    m_account->load();
    if (!m_rootChosen) {
        const StandardFolders folders = m_folders();
        m_defaultRoot = workspaceroot::choose(folders);
        m_runs->setPythonEnvRoot(pythonEnvRootIn(folders));
        // Set after the root was stored, because pythonEnvRoot() reads the stored value from then
        // on.
        m_rootChosen = true;
        // The same list is handed over again so that the default folder, empty until now, joins
        // the folders from which no program is taken.
        setWorkspaceFolders(m_workspaceFolders);
        // Environments of folders that are gone, and what an earlier removal
        // left, go on a worker thread.
        if (!m_runs->pythonEnvRoot().isEmpty())
            m_envSweep = QtConcurrent::run(&pythonenv::removeUnused, m_runs->pythonEnvRoot());
    }
    m_initialized = true;
    Q_EMIT changed();
}

QCoro::Task<void> LocalExec::grant()
{
    // The part's task is returned as it is; its changed signal reaches listeners through the
    // connection made in the constructor.
    return m_account->store(true);
}

QCoro::Task<void> LocalExec::revoke()
{
    return m_account->store(false);
}

// ---- guarded file access ----

QCoro::Task<std::optional<QString>> LocalExec::readText(QString path, QString insideFolder)
{
    // Reading needs neither the default folder nor the write guard, so it does not wait for init.
    return LocalFiles::readText(std::move(path), std::move(insideFolder));
}

QCoro::Task<bool> LocalExec::writeText(QString path, QString newText, QString expectedText)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // The order matters: writeGuard() reads members, so the check that the service still exists
    // must come first.
    if (!alive || writeGuard().refuses(path))
        co_return false;
    co_return co_await LocalFiles::writeText(std::move(path), std::move(newText), std::move(expectedText));
}

QCoro::Task<std::optional<LocalCodeFile>> LocalExec::findFile(QString path)
{
    return LocalFiles::findFile(std::move(path));
}

QCoro::Task<std::optional<QList<LocalEntry>>> LocalExec::listEntries(QString directory)
{
    return LocalFiles::listEntries(std::move(directory));
}

QCoro::Task<QList<LocalCodeFile>> LocalExec::listCode(QString folder)
{
    co_await init();
    co_return co_await LocalFiles::listCode(std::move(folder));
}

QCoro::Task<std::optional<LocalCodeFile>> LocalExec::createTextFile(QString name, QString folder, QString content)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // The guard has to see the full target, so folder and trimmed name are joined first: " a.py "
    // in "D:/w" is checked as "D:/w/a.py".
    if (!alive || writeGuard().refuses(folder + QLatin1Char('/') + name.trimmed()))
        co_return std::nullopt;
    co_return co_await LocalFiles::createTextFile(std::move(name), std::move(folder), std::move(content));
}

QCoro::Task<bool> LocalExec::isDirectory(QString path)
{
    return LocalFiles::isDirectory(std::move(path));
}

QCoro::Task<bool> LocalExec::createDir(QString path)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive || writeGuard().refuses(path))
        co_return false;
    co_return co_await LocalFiles::createDir(std::move(path));
}

QStringList LocalExec::drives() const
{
    return LocalFiles::drives();
}

QCoro::Task<void> LocalExec::reveal(QString path)
{
    return LocalFiles::reveal(std::move(path));
}

// ---- code saving ----

QCoro::Task<LocalCodeFile> LocalExec::saveCode(ExtractedCode block, std::optional<QString> folder,
                                               std::optional<QString> overwriteName)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // The result type has no empty value to report failure with, so a service that is gone is
    // reported by the error that callers of saveCode already handle.
    if (!alive)
        throw LocalExecError(QStringLiteral("本机工作区不可写"));
    const QString root = m_defaultRoot;
    // The guard is handed over instead of being asked here, because the file's final path is not
    // known at this point.
    co_return co_await CodeSaver::save(root, std::move(block), std::move(folder), std::move(overwriteName),
                                       writeGuard());
}

// ---- runs and installs ----

QCoro::Task<void> LocalExec::run(LocalCodeFile file)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // Consent is read after init, which may just have loaded it for another account; an answer
    // taken earlier could belong to the previous one.
    if (!alive || !consent())
        co_return;
    co_await m_runs->runScript(std::move(file));
}

void LocalExec::clearOutput(std::optional<QString> key)
{
    m_runs->clear(std::move(key));
}

QList<LocalDependencyInstall> LocalExec::dependencyInstalls(const QString &folder) const
{
    return DependencyInstalls::plansFor(folder);
}

QString LocalExec::dependencyOutputKey(const QString &folder)
{
    return DependencyInstalls::outputKey(folder);
}

QString LocalExec::dependencyInstallSummary(const QString &folder) const
{
    // The root is worked out even before init, so the summary can be shown without waiting for the
    // set-up.
    return DependencyInstalls::summary(folder, pythonEnvRoot());
}

QCoro::Task<bool> LocalExec::installDependencies(QString folder)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // Without consent the result is false, the same value a caller gets when the service is gone.
    if (!alive || !consent())
        co_return false;
    co_return co_await m_installs.install(std::move(folder));
}

QCoro::Task<QString> LocalExec::autoInstallDependencies(QString folder)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // Here the missing consent has its own word, so a caller can tell it from an install that was
    // tried and failed.
    if (!alive || !consent())
        co_return QStringLiteral("unauthorized");
    co_return co_await m_installs.autoInstall(std::move(folder));
}

QCoro::Task<void> LocalExec::forgetFolder(QString folder)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    const QString root = alive ? pythonEnvRoot() : QString();
    // An environment in use by an install stays; it goes at a later start
    // when its folder is gone by then.
    if (root.isEmpty() || folder.isEmpty() || running().contains(DependencyInstalls::outputKey(folder)))
        co_return;
    // Only the removal of the tree goes to a worker thread. No member is used after that await, so
    // no further check of the service is needed.
    const QString retired = pythonenv::retire(root, folder);
    if (!retired.isEmpty())
        co_await QtConcurrent::run(&pythonenv::removeTree, retired);
}

QCoro::Task<void> LocalExec::pythonEnvsSwept()
{
    // The future is copied into the coroutine, so the wait does not depend on the member while it
    // is suspended.
    const QFuture<void> sweep = m_envSweep;
    co_await sweep;
}

// ---- preview ----

QCoro::Task<QUrl> LocalExec::preview(QString path)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    // An empty URL also stands for a missing page, so callers need just one test for "nothing to
    // show".
    if (!alive)
        co_return QUrl();
    PreviewServer *server = m_preview;
    const QUrl url = co_await server->preview(path);
    co_return url;
}

QCoro::Task<void> LocalExec::stopPreview()
{
    // Stopping does not call init: a server can only have been started through preview(), which
    // has done so.
    PreviewServer *server = m_preview;
    co_await server->stopPreview();
}

bool LocalExec::isPreviewPath(const QString &path)
{
    return PreviewServer::isPreviewPath(path);
}

quint16 LocalExec::previewPort() const
{
    return m_preview->port();
}

QString LocalExec::previewRoot() const
{
    return m_preview->previewRoot();
}

} // namespace bm

#include "moc_local_exec.cpp"

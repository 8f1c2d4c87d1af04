#include "services/local_exec/local_exec.h"

#include "platform/desktop_services.h"
#include "platform/drives.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/local_text_names.h"
#include "services/local_exec/preview_server.h"
#include "utils/json_reader.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace bm {

namespace {

const QString kConsentPrefix = QStringLiteral("local_exec_consent_v1:");
const QString kSignaturesPrefix = QStringLiteral("local_exec_dependency_installs_v1:");

// The top-level member names of a JSON object text, in the order in which
// they are written (QJsonObject sorts them). `json` must be a valid object.
QStringList memberOrder(const QByteArray &json)
{
    QStringList keys;
    int depth = 0;
    bool expectKey = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            const qsizetype start = i;
            for (++i; i < json.size() && json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\')
                    ++i;
            }
            if (depth == 1 && expectKey) {
                const QByteArray token = '[' + json.mid(start, i - start + 1) + ']';
                const QString key = QJsonDocument::fromJson(token).array().at(0).toString();
                if (!keys.contains(key))
                    keys << key;
            }
            expectKey = false;
        } else if (c == '{' || c == '[') {
            ++depth;
            expectKey = depth == 1 && c == '{';
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            expectKey = true;
        }
    }
    return keys;
}

bool writableOwnFolder(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isDir() || !info.isWritable())
        return false;
#ifdef Q_OS_UNIX
    // Never a folder that someone else made for us to write into.
    return info.ownerId() == ::geteuid();
#else
    return true;
#endif
}

// Creates `path` with its missing parents; the folder itself is private to
// the user on Linux. An existing folder counts when it is the user's own.
bool ensureFolder(const QString &path)
{
    if (QFileInfo::exists(path))
        return writableOwnFolder(path);
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return writableOwnFolder(path);
}

QString absolutePath(const QString &path)
{
    return localpath::native(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

} // namespace

LocalExecError::LocalExecError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

LocalExec::LocalExec(QObject *parent)
    : QObject(parent)
    , m_preview(new PreviewServer(this))
    , m_accountSource(&StorageUtil::authenticatedUserId)
    , m_folders(&LocalExec::systemStandardFolders)
{
    // Consent and install signatures belong to the signed-in account: read
    // them again at every change of account (sign-in, sign-out, a cleared
    // session), so that nothing granted by one account reaches another.
    m_accountListener = StorageUtil::addAccountListener([this](const std::optional<QString> &) { accountChanged(); });
}

LocalExec::~LocalExec()
{
    StorageUtil::removeAccountListener(m_accountListener);
}

LocalExec &LocalExec::instance()
{
    static LocalExec *service = new LocalExec;  // lives as long as the process
    return *service;
}

void LocalExec::setAccountSource(AccountSource source)
{
    m_accountSource = std::move(source);
}

void LocalExec::setStandardFolders(std::function<StandardFolders()> folders)
{
    m_folders = std::move(folders);
}

LocalExec::StandardFolders LocalExec::systemStandardFolders()
{
    StandardFolders f;
    f.documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    f.temp = QDir::tempPath();
    f.appData = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    f.program = QCoreApplication::applicationDirPath();
    return f;
}

void LocalExec::accountChanged()
{
    // Before the first init nothing was read; init reads for the account
    // signed in then.
    if (m_initialized)
        switchAccountIfChanged();
}

bool LocalExec::switchAccountIfChanged()
{
    const QString account = currentAccount();
    if (account == m_account)
        return false;
    m_account = account;
    m_consent = false;
    m_signatures.clear();
    m_signatureOrder.clear();
    readAccountState();
    Q_EMIT changed();
    return true;
}

QString LocalExec::currentAccount() const
{
    const std::optional<QString> id = m_accountSource ? m_accountSource() : std::nullopt;
    return id ? *id : QStringLiteral("anon");
}

QString LocalExec::consentKey() const
{
    return kConsentPrefix + currentAccount();
}

QString LocalExec::signaturesKey() const
{
    return kSignaturesPrefix + currentAccount();
}

QStringList LocalExec::runningKeys() const
{
    QStringList keys(m_running.begin(), m_running.end());
    keys.sort();
    return keys;
}

QVariant LocalExec::exitCodeOf(const QString &key) const
{
    const std::optional<int> code = m_exitCodes.value(key);
    return code ? QVariant(*code) : QVariant();
}

QList<std::pair<QString, QString>> LocalExec::installSignatures() const
{
    QList<std::pair<QString, QString>> list;
    for (const QString &key : m_signatureOrder)
        list.append({key, m_signatures.value(key)});
    return list;
}

const QStringList &LocalExec::editableExtensions()
{
    static const QStringList list{
        QStringLiteral(".txt"),  QStringLiteral(".md"),   QStringLiteral(".py"),   QStringLiteral(".js"),
        QStringLiteral(".json"), QStringLiteral(".csv"),  QStringLiteral(".bat"),  QStringLiteral(".cmd"),
        QStringLiteral(".ps1"),  QStringLiteral(".java"), QStringLiteral(".html"), QStringLiteral(".htm"),
        QStringLiteral(".css"),  QStringLiteral(".xml"),  QStringLiteral(".yaml"), QStringLiteral(".yml"),
        QStringLiteral(".log"),  QStringLiteral(".sh"),   QStringLiteral(".qml")};
    return list;
}

// ---- set-up and consent ----

void LocalExec::readAccountState()
{
    PreferenceStore &prefs = PreferenceStore::shared();
    m_consent = prefs.boolOr(consentKey(), false);
    const std::optional<QString> stored = prefs.getString(signaturesKey());
    if (!stored)
        return;
    const QByteArray json = stored->toUtf8();
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    if (!doc.isObject())
        return;
    const QJsonObject object = doc.object();
    m_signatures.clear();
    m_signatureOrder.clear();
    for (const QString &key : memberOrder(json)) {
        const QJsonValue value = object.value(key);
        setSignature(key, value.isString() ? value.toString() : QString());
    }
}

QString LocalExec::chooseDefaultRoot() const
{
    const StandardFolders f = m_folders();
    QStringList candidates;
    if (!f.documents.isEmpty())
        candidates << f.documents + QStringLiteral("/BrenmoorWorkspace");
#ifdef Q_OS_WIN
    candidates << f.temp + QStringLiteral("/brenmoor-workspace");
#else
    // The temporary folder is shared by every user here: the app's own data
    // folder takes its place.
    if (!f.appData.isEmpty())
        candidates << f.appData + QStringLiteral("/workspace");
#endif
    candidates << f.program + QStringLiteral("/workspace");
    for (const QString &candidate : std::as_const(candidates)) {
        if (ensureFolder(candidate))
            return localpath::native(candidate);
    }
    return {};
}

QCoro::Task<void> LocalExec::init()
{
    if (m_initialized) {
        switchAccountIfChanged();
        co_return;
    }
    m_account = currentAccount();
    readAccountState();
    if (!m_rootChosen) {
        m_defaultRoot = chooseDefaultRoot();
        m_rootChosen = true;
    }
    m_initialized = true;
    Q_EMIT changed();
}

QCoro::Task<void> LocalExec::storeConsent(bool value)
{
    auto alive = QPointer<LocalExec>(this);
    m_consent = value;
    try {
        co_await PreferenceStore::shared().setBool(consentKey(), value);
    } catch (const std::exception &e) {
        qDebug() << "LocalExec consent not stored:" << e.what();
    }
    if (alive)
        Q_EMIT changed();
}

QCoro::Task<void> LocalExec::grant()
{
    return storeConsent(true);
}

QCoro::Task<void> LocalExec::revoke()
{
    return storeConsent(false);
}

// ---- guarded file access ----

QCoro::Task<std::optional<QString>> LocalExec::readText(QString path)
{
    const localfile::ReadResult read = localfile::readRegular(path, kMaxTextBytes, true);
    if (read.status != localfile::ReadResult::Ok || read.size > kMaxTextBytes || read.bytes.size() > kMaxTextBytes)
        co_return std::nullopt;
    // A byte-order mark stays in the text, so a rewrite keeps it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(read.bytes);
    if (decoder.hasError())
        co_return std::nullopt;
    co_return text;
}

QCoro::Task<bool> LocalExec::writeText(QString path, QString newText, QString expectedText)
{
    if (!QFileInfo(path).isFile())
        co_return false;
    const std::optional<QString> current = co_await readText(path);
    if (!current || *current != expectedText)
        co_return false;
    const QByteArray bytes = newText.toUtf8();
    if (bytes.size() > kMaxTextBytes)
        co_return false;
    co_return !localfile::replaceAtomically(path, bytes).has_value();
}

QCoro::Task<std::optional<LocalCodeFile>> LocalExec::findFile(QString path)
{
    if (!QFileInfo(path).isFile())
        co_return std::nullopt;
    const std::optional<localfile::Stat> st = localfile::statOf(path);
    if (!st)
        co_return std::nullopt;
    const QString name = localpath::lastPart(path);
    co_return LocalCodeFile{name, path, localpath::extensionOf(name), st->size, st->modifiedMs()};
}

QCoro::Task<std::optional<QList<LocalEntry>>> LocalExec::listEntries(QString directory)
{
    const QString folder = absolutePath(directory);
    const QFileInfo folderInfo(folder);
    if (!folderInfo.isDir())
        co_return std::nullopt;
    QDir dir(folder);
    if (!dir.isReadable())
        co_return std::nullopt;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    QList<LocalEntry> entries;
    for (const QFileInfo &info : infos) {
        if (info.isSymLink() || info.isJunction())
            continue;
        const QString path = localpath::native(info.filePath());
        const QString name = localpath::lastPart(path);
        if (name.isEmpty())
            continue;
        if (info.isDir())
            entries.append(LocalEntry{name, path, true, QString(), 0});
        else if (info.isFile())
            entries.append(LocalEntry{name, path, false, localpath::extensionOf(name), info.size()});
    }
    std::sort(entries.begin(), entries.end(), [](const LocalEntry &a, const LocalEntry &b) {
        if (a.isDir != b.isDir)
            return a.isDir;
        return a.name.toLower() < b.name.toLower();
    });
    co_return entries;
}

QCoro::Task<QList<LocalCodeFile>> LocalExec::listCode(QString folder)
{
    co_await init();
    QList<LocalCodeFile> files;
    if (folder.isEmpty())
        co_return files;
    const QString root = absolutePath(folder);
    if (!QFileInfo(root).isDir())
        co_return files;
    // Links are neither listed nor followed; a folder that cannot be read
    // is passed over.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() || info.isJunction() || !info.isFile())
            continue;
        const QString ext = localpath::extensionOf(info.fileName());
        if (!editableExtensions().contains(ext))
            continue;
        const QString path = localpath::native(info.filePath());
        const std::optional<localfile::Stat> st = localfile::statOf(path);
        if (!st)
            continue;
        files.append(LocalCodeFile{localpath::relativeName(root, path), path, ext, st->size, st->modifiedMs()});
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const LocalCodeFile &a, const LocalCodeFile &b) { return a.modifiedMs > b.modifiedMs; });
    co_return files;
}

QCoro::Task<std::optional<LocalCodeFile>> LocalExec::createTextFile(QString name, QString folder, QString content)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive || folder.isEmpty())
        co_return std::nullopt;
    const QString trimmed = name.trimmed();
    if (!localtext::isAcceptableNewFileName(trimmed))
        co_return std::nullopt;
    const QString ext = localpath::extensionOf(trimmed);
    if (!editableExtensions().contains(ext))
        co_return std::nullopt;
    const QByteArray bytes = content.toUtf8();
    if (bytes.size() > kMaxTextBytes)
        co_return std::nullopt;
    const QString path = folder + localpath::kSeparator + trimmed;
    if (localfile::createExclusive(path, bytes) != localfile::CreateStatus::Created)
        co_return std::nullopt;
    const std::optional<localfile::Stat> st = localfile::statOf(path);
    if (!st)
        co_return std::nullopt;
    co_return LocalCodeFile{trimmed, path, ext, st->size, st->modifiedMs()};
}

QCoro::Task<bool> LocalExec::isDirectory(QString path)
{
    co_return QFileInfo(path).isDir();
}

QCoro::Task<bool> LocalExec::createDir(QString path)
{
    co_return !path.isEmpty() && QDir().mkpath(path) && QFileInfo(path).isDir();
}

QStringList LocalExec::drives() const
{
    return systemDrives();
}

QCoro::Task<void> LocalExec::reveal(QString path)
{
    DesktopServices::instance().revealFile(path);
    co_return;
}

// ---- preview

QCoro::Task<QUrl> LocalExec::preview(QString path)
{
    auto alive = QPointer<LocalExec>(this);
    co_await init();
    if (!alive)
        co_return QUrl();
    PreviewServer *server = m_preview;
    const QUrl url = co_await server->preview(path);
    co_return url;
}

QCoro::Task<void> LocalExec::stopPreview()
{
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

/*
 * Carries an update from the server's answer to the start of the installer. A check result is held
 * in m_offer; accepting it clears the offer and either raises the invalid-link alert or puts a
 * DownloadProgressState in m_download. A change to any of these three members is followed by
 * dialogsChanged, which refreshes the QML properties and the button list. runDownload() drives the
 * progress object through fetch(), the signature check and the launch, holding it by QPointer so
 * that closing the dialog stops the launch, though not the transfer.
 */
#include "services/version_check_service.h"

#include "utils/error_messages.h"

#include <QHash>

#include "api/api_client.h"
#include "api/version_api.h"
#include "platform/desktop_services.h"
#include "platform/process_launcher.h"
#include "platform/signature_verifier.h"
#include "platform/standard_folders.h"
#include "utils/clock.h"
#include "utils/file_helpers.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJSEngine>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <memory>

#ifndef BM_UPDATE_PUBLISHER
#define BM_UPDATE_PUBLISHER "Brenmoor"
#endif

namespace bm {

namespace {

// Empty until init() runs, which currentVersion() shows as "v0.0.0". The update check does not
// depend on it: it sends kBuildNumber directly.
QString g_version;
qint64 g_buildNumber = 0;

// A failed step of the download, with the text the dialog shows.
class DownloadFailure : public std::runtime_error
{
public:
    // toStdString() encodes as UTF-8 and runDownload() decodes what() as UTF-8, so the Chinese
    // texts survive the trip through the exception.
    explicit DownloadFailure(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

// ---- the check's answer -----------------------------------------------------

QString formatFileSize(qint64 bytes)
{
    // The unit is chosen before rounding, so values just under a limit keep the smaller unit:
    // 1048575 bytes gives "1024.0 KB", 1048576 gives "1.0 MB".
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return oneDecimal(double(bytes) / 1024) + QStringLiteral(" KB");
    return oneDecimal(double(bytes) / (1024 * 1024)) + QStringLiteral(" MB");
}

QString formatMegabytes(qint64 bytes)
{
    return oneDecimal(double(bytes) / 1024 / 1024);
}

QString installerFileName(const QString &url)
{
    // Taking only the path drops a query, and decoding comes before the split:
    // "/dl/My%20App.exe?v=2" gives "My App.exe", and an encoded slash also separates segments. A
    // path ending in "/" leaves an empty name for plainFileName() to handle.
    const QString path = QUrl(url).path(QUrl::FullyDecoded);
    return plainFileName(path.section(QLatin1Char('/'), -1), QStringLiteral("Brenmoor-Setup.exe"));
}

// ---- the progress dialog ------------------------------------------------------

DownloadProgressState::DownloadProgressState(QString url, QString fileName, QObject *parent)
    : QObject(parent)
    , m_url(std::move(url))
    , m_fileName(std::move(fileName))
{
}

QString DownloadProgressState::percentText() const
{
    // Rounds to the nearest whole number, so 0.996 already reads "100%" while bytes are still
    // arriving.
    return QString::number(std::lround(m_progress * 100)) + QLatin1Char('%');
}

void DownloadProgressState::close()
{
    if (m_failed)
        Q_EMIT closeRequested();
}

void DownloadProgressState::openInBrowser()
{
    if (!m_failed)
        return;
    // The service's closeDownload() runs inside this signal, but it only schedules the deletion,
    // so m_url can still be read on the next line.
    Q_EMIT closeRequested();
    DesktopServices::instance().openUrl(QUrl(m_url));
}

void DownloadProgressState::setStatus(const QString &status)
{
    m_status = status;
    Q_EMIT changed();
}

void DownloadProgressState::report(qint64 received, qint64 total)
{
    // Qt reports a total of -1 when the server sends no length; progress and status then stay as
    // they were.
    if (total <= 0)
        return;
    // 5242880 of 20971520 bytes gives 0.25 and "已下载 5.0MB / 20.0MB". The clamp keeps the value in
    // range if more arrives than was announced.
    m_progress = std::clamp(double(received) / double(total), 0.0, 1.0);
    m_status = QStringLiteral("已下载 ") + formatMegabytes(received) + QStringLiteral("MB / ") + formatMegabytes(total)
        + QStringLiteral("MB");
    Q_EMIT changed();
}

void DownloadProgressState::complete()
{
    // Means only that the transfer ended. The signature check comes afterwards and can still call
    // fail() on this object.
    m_downloading = false;
    m_status = QStringLiteral("下载完成，正在准备安装...");
    Q_EMIT changed();
}

void DownloadProgressState::fail(const QString &error)
{
    // This flag unlocks close() and openInBrowser() and makes the service list their two buttons.
    m_failed = true;
    m_errorDetail = error;
    m_status = QStringLiteral("下载失败");
    Q_EMIT changed();
}

// ---- the checker --------------------------------------------------------------

VersionCheckService::VersionCheckService()
    : m_api(new VersionApi(ApiClient::shared()))
{
    // Opening or closing any dialog can change the buttons, so one signal feeds the other. A
    // download that fails changes the buttons without opening or closing anything; startDownload()
    // connects that case separately.
    connect(this, &VersionCheckService::dialogsChanged, this, &VersionCheckService::dialogActionsChanged);
}

QStringList VersionCheckService::dialogActionsFor(bool offerShown, bool offerForced, bool invalidLinkShown,
                                                  bool downloadFailed)
{
    // The order of the tests is the priority: an offer hides the buttons of an alert or a failed
    // download. A running download matches none of them and has no buttons.
    if (offerShown)
        return offerForced ? QStringList{QStringLiteral("now")}
                           : QStringList{QStringLiteral("later"), QStringLiteral("now")};
    if (invalidLinkShown)
        return {QStringLiteral("ok")};
    if (downloadFailed)
        return {QStringLiteral("close"), QStringLiteral("browser")};
    return {};
}

QStringList VersionCheckService::dialogActions() const
{
    return dialogActionsFor(offerShown(), offerForced(), invalidLinkShown(), m_download && m_download->failed());
}

QString VersionCheckService::dialogActionLabel(const QString &key)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("later"), QStringLiteral("稍后再说")},
        {QStringLiteral("now"), QStringLiteral("立即更新")},
        {QStringLiteral("ok"), QStringLiteral("确定")},
        {QStringLiteral("close"), QStringLiteral("关闭")},
        {QStringLiteral("browser"), QStringLiteral("浏览器下载")},
    };
    // An unknown key gives an empty label.
    return labels.value(key);
}

bool VersionCheckService::dialogActionIsMain(const QString &key)
{
    return key == QLatin1String("now") || key == QLatin1String("ok");
}

void VersionCheckService::runDialogAction(const QString &key)
{
    // A late click on a button that has since gone stops here. The check also guarantees that
    // m_download is set below, since "close" and "browser" are listed only for an existing, failed
    // download.
    if (!dialogActions().contains(key))
        return;
    if (key == QLatin1String("later"))
        later();
    else if (key == QLatin1String("now"))
        updateNow();
    else if (key == QLatin1String("ok"))
        closeInvalidLink();
    else if (key == QLatin1String("close"))
        m_download->close();
    else if (key == QLatin1String("browser"))
        m_download->openInBrowser();
}

VersionCheckService::~VersionCheckService()
{
    delete m_api;
}

VersionCheckService *VersionCheckService::instance()
{
    static VersionCheckService *service = [] {
        auto *s = new VersionCheckService;
        // Without this the QML engine could take ownership of the object and delete it while C++
        // code still uses the pointer.
        QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
        return s;
    }();
    return service;
}

VersionCheckService *VersionCheckService::create(QQmlEngine *, QJSEngine *)
{
    // Hands QML the same object C++ uses, so an offer made through showUpdateDialog() appears in
    // the bindings.
    return instance();
}

QCoro::Task<void> VersionCheckService::init()
{
    g_version = QString::fromLatin1(kVersion);
    g_buildNumber = kBuildNumber;
    qDebug().noquote() << QStringLiteral("当前版本: v%1 (build %2)").arg(g_version).arg(g_buildNumber);
    co_return;
}

QString VersionCheckService::currentVersion()
{
    return g_version.isEmpty() ? QStringLiteral("v0.0.0") : QStringLiteral("v") + g_version;
}

QString VersionCheckService::updatePublisher()
{
    return QString::fromUtf8(BM_UPDATE_PUBLISHER);
}

QCoro::Task<VersionCheckResult> VersionCheckService::checkForUpdate()
{
    auto checking = checkForUpdateOutcome();
    const UpdateCheckOutcome outcome = co_await std::move(checking);
    // The failure text is dropped here; callers that must tell an error from "no update" use
    // checkForUpdateOutcome().
    co_return outcome.result;
}

QCoro::Task<UpdateCheckOutcome> VersionCheckService::checkForUpdateOutcome()
{
    UpdateCheckOutcome outcome;
    try {
        auto call = m_api->checkUpdate(kBuildNumber);
        const ApiResponse<VersionCheckResult> response = co_await std::move(call);
        // An answer without data leaves the default result and no failure text, so it does not
        // count as an error.
        if (response.data)
            outcome.result = *response.data;
    } catch (const std::exception &e) {
        qDebug().noquote() << QStringLiteral("版本检查失败: ") + QString::fromUtf8(e.what());
        outcome.failure = friendlyErrorMessage(e, QStringLiteral("无法连接更新服务，请稍后重试"));
    }
    co_return outcome;
}

QCoro::Task<bool> VersionCheckService::checkAndOffer(QObject *context)
{
    auto checking = checkForUpdate();
    const VersionCheckResult result = co_await std::move(checking);
    if (result.hasUpdate)
        showUpdateDialog(context, result);
    // True means an update was found, not that it was offered: showUpdateDialog() ignores it while
    // another update dialog is open.
    co_return result.hasUpdate;
}

void VersionCheckService::showUpdateDialog(QObject *, const VersionCheckResult &result)
{
    VersionCheckService *self = instance();
    if (!result.hasUpdate || self->m_offer || self->m_invalidLink || self->m_download)
        return;
    self->m_offer = result;
    Q_EMIT self->dialogsChanged();
}

QString VersionCheckService::offerTitle() const
{
    return m_offer ? QStringLiteral("发现新版本 ") + m_offer->version : QString();
}

QString VersionCheckService::offerChangelog() const
{
    return m_offer ? m_offer->changelog : QString();
}

QString VersionCheckService::offerSizeText() const
{
    // A missing, zero or negative size gives an empty text instead of "0 B".
    if (!m_offer || !m_offer->fileSize || *m_offer->fileSize <= 0)
        return {};
    return QStringLiteral("安装包大小: ") + formatFileSize(*m_offer->fileSize);
}

void VersionCheckService::later()
{
    // A forced offer stays open. offerBarrierTapped() relies on this test too, so a tap beside the
    // dialog cannot dismiss a forced one.
    if (!m_offer || m_offer->forceUpdate)
        return;
    m_offer.reset();
    Q_EMIT dialogsChanged();
}

void VersionCheckService::offerBarrierTapped()
{
    later();
}

void VersionCheckService::updateNow()
{
    if (!m_offer)
        return;
    // Copied first, because reset() destroys the offer that holds the link.
    const QString url = m_offer->downloadUrl;
    m_offer.reset();
    if (url.isEmpty()) {
        m_invalidLink = true;
        Q_EMIT dialogsChanged();
        return;
    }
    Q_EMIT dialogsChanged();
    startDownload(ApiClient::resolveUrl(url));
}

void VersionCheckService::closeInvalidLink()
{
    if (!m_invalidLink)
        return;
    m_invalidLink = false;
    Q_EMIT dialogsChanged();
}

void VersionCheckService::startDownload(const QString &url)
{
    if (m_download)
        return;
    auto *dialog = new DownloadProgressState(url, installerFileName(url), this);
    connect(dialog, &DownloadProgressState::closeRequested, this, [this, dialog] { closeDownload(dialog); });
    // A dialog that closeAll() has detached lives until the event loop deletes it and may still
    // emit changed; the comparison keeps it from touching the buttons.
    connect(dialog, &DownloadProgressState::changed, this, [this, dialog] {
        if (m_download == dialog)
            Q_EMIT dialogActionsChanged();
    });
    // Must be set before runDownload(). A QCoro task runs at once up to its first suspension, so a
    // missing verifier calls fail() before that call returns, and the handler above would ignore
    // it if m_download were not yet this dialog.
    m_download = dialog;
    Q_EMIT dialogsChanged();
    // Nobody awaits this task, so runDownload() has to show its errors through the dialog itself.
    runDownload(dialog);
}

void VersionCheckService::closeDownload(DownloadProgressState *dialog)
{
    if (m_download != dialog)
        return;
    m_download = nullptr;
    Q_EMIT dialogsChanged();
    // Deferred because the call can come from the dialog's own close() or openInBrowser(), which
    // are still running on the object.
    dialog->deleteLater();
}

void VersionCheckService::closeAll()
{
    // Noted before the members are cleared, so that one signal covers everything closed and none
    // is sent when nothing was open.
    const bool any = m_offer || m_invalidLink || m_download;
    m_offer.reset();
    m_invalidLink = false;
    if (DownloadProgressState *dialog = m_download) {
        m_download = nullptr;
        dialog->deleteLater();
    }
    if (any)
        Q_EMIT dialogsChanged();
}

// Checks the preconditions, fetches the file, verifies it and starts it. Any step inside the try
// block ends the run by throwing, and the catch turns the exception into the dialog's failed
// state.
QCoro::Task<void> VersionCheckService::runDownload(QPointer<DownloadProgressState> dialog)
{
    QString path;
    try {
        // Nothing downloaded is run unverified: without a verifier the
        // installer is not even fetched, the browser takes over.
        SignatureVerifier &verifier = SignatureVerifier::instance();
        if (!verifier.isAvailable())
            throw DownloadFailure(UnavailableSignatureVerifier::kUnavailableText);
        // Only a web address is fetched; anything else (a local file, a
        // resource) would be copied and run as if downloaded.
        const QUrl url(dialog->url());
        if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
            throw DownloadFailure(QStringLiteral("下载链接无效"));

        const StandardFolders &folders = StandardFolders::instance();
        QString folder = folders.downloads();
        if (folder.isEmpty())
            folder = folders.applicationSupport();
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw DownloadFailure(QStringLiteral("找不到可以保存安装包的文件夹"));
        // The name is only free at this moment; fetch() opens the file with NewOnly and fails if
        // it has been taken since.
        path = unusedFilePath(folder, dialog->fileName());

        dialog->setStatus(QStringLiteral("正在下载..."));
        auto fetching = fetch(dialog->url(), path, dialog);
        co_await std::move(fetching);
        // The dialog can be deleted during any wait, so the pointer is tested again after each one
        // before it is used.
        if (!dialog)
            co_return;
        dialog->complete();

        // Runs after fetch() has flushed and closed the file, so the verifier reads the complete
        // installer.
        const SignatureCheck check = verifier.verify(path, updatePublisher());
        if (!check.trusted)
            throw DownloadFailure(check.error.isEmpty() ? QStringLiteral("安装包签名校验失败") : check.error);
    } catch (const std::exception &e) {
        const QString text = QString::fromUtf8(e.what());
        qDebug().noquote() << QStringLiteral("下载 APK 失败: ") + text;
        if (dialog)
            dialog->fail(text);
        co_return;
    }

    auto closing = Clock::instance().sleep(kCloseDelayMs);
    co_await std::move(closing);
    if (!dialog)
        co_return; // closed meanwhile: nothing is started unseen
    // From here on the dialog is only waiting for deletion and must not be used.
    closeDownload(dialog);
    // Once the installer has started, the app quits after kExitDelayMs. If it cannot be started,
    // the app stays open and shows the file in its folder.
    if (ProcessLauncher::instance().startDetached(path, {})) {
        auto exiting = Clock::instance().sleep(kExitDelayMs);
        co_await std::move(exiting);
        ProcessLauncher::instance().exitApp(0);
    } else {
        DesktopServices::instance().revealFile(path);
    }
}

// Writes the URL's content to a new file at `path`, throwing DownloadFailure on any error. `url`
// may be bound to a temporary of the caller, so it must not be read after the first co_await;
// `path` and `dialog` do not have that limit.
QCoro::Task<void> VersionCheckService::fetch(const QString &url, const QString &path,
                                             QPointer<DownloadProgressState> dialog)
{
    QFile file(path);
    // NewOnly: never replaces a file that appeared since the name was chosen.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw DownloadFailure(QStringLiteral("无法创建安装包文件：") + file.errorString());

    // Created on the first download and kept for later ones; the service owns it as parent.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(url)};
    // Follows redirects except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The coroutine resumes from the reply's own finished signal, where Qt forbids deleting it
    // directly; the deleter therefore defers, also when an exception leaves the function.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(m_network->get(request),
                                                                    [](QNetworkReply *r) { r->deleteLater(); });
    struct Watch {
        bool stalled = false;
        bool writeFailed = false;
    };
    auto watch = std::make_shared<Watch>();
    Timer *stall = Clock::instance().createTimer(reply.get());
    stall->setSingleShot(true);
    QNetworkReply *raw = reply.get();
    QObject::connect(stall, &Timer::timeout, raw, [raw, watch] {
        watch->stalled = true;
        raw->abort();
    });
    QObject::connect(raw, &QNetworkReply::readyRead, raw, [raw, watch, stall, &file] {
        const QByteArray chunk = raw->readAll();
        // A short write, such as on a full disk, aborts the transfer. The early return keeps the
        // stall timer from being started again.
        if (file.write(chunk) != chunk.size()) {
            watch->writeFailed = true;
            raw->abort();
            return;
        }
        // Each chunk restarts the wait, so the limit applies to the silence between chunks, not to
        // the whole download.
        stall->start(kStallTimeoutMs);
    });
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [dialog](qint64 received, qint64 total) {
        if (dialog)
            dialog->report(received, total);
    });
    // Covers the time before the first chunk, including connecting.
    stall->start(kStallTimeoutMs);

    co_await raw;
    stall->stop();
    // The reply outlives this function, while the readyRead handler refers to the local `file`;
    // cutting the connections keeps it from running after that file is gone.
    QObject::disconnect(raw, nullptr, nullptr, nullptr);

    // The two flags are tested before raw->error() because abort() sets a general "canceled" error
    // that would hide the real cause.
    if (watch->stalled)
        throw DownloadFailure(QStringLiteral("下载超时：%1 秒内没有收到数据").arg(kStallTimeoutMs / 1000));
    if (watch->writeFailed)
        throw DownloadFailure(QStringLiteral("无法写入安装包：") + file.errorString());
    if (raw->error() != QNetworkReply::NoError)
        throw DownloadFailure(raw->errorString());
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Catches answers Qt does not treat as errors, such as 304. A reply without a status code
    // reads as 0 and fails too.
    if (status < 200 || status > 299)
        throw DownloadFailure(QStringLiteral("服务器返回了 HTTP %1").arg(status));
    // Picks up bytes not yet taken by the readyRead handler. flush() brings out write errors here,
    // before the file goes to the verifier.
    const QByteArray rest = raw->readAll();
    if (file.write(rest) != rest.size() || !file.flush())
        throw DownloadFailure(QStringLiteral("无法写入安装包：") + file.errorString());
    file.close();
}

} // namespace bm

#include "moc_version_check_service.cpp"

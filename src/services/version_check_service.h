#pragma once

#include "models/version_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

class QNetworkAccessManager;
class QQmlEngine;
class QJSEngine;

namespace bm {

class VersionApi;

// A check's answer, or why there is none: a check that failed (no answer,
// or the server refused) carries the reason for the user in `failure`.
struct UpdateCheckOutcome {
    VersionCheckResult result;
    std::optional<QString> failure;
};

// "1023 B", "1.0 KB", "1.0 MB".
QString formatFileSize(qint64 bytes);
// Bytes as megabytes with one decimal ("12.5").
QString formatMegabytes(qint64 bytes);
// The installer's file name for a download URL: the last segment of its
// path as a plain file name, "Brenmoor-Setup.exe" when it has none.
QString installerFileName(const QString &url);

// The progress dialog of one installer download.
class DownloadProgressState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the update checker")
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QString fileName READ fileName CONSTANT)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool downloading READ downloading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString errorDetail READ errorDetail NOTIFY changed)
    Q_PROPERTY(bool hasErrorDetail READ hasErrorDetail NOTIFY changed)

public:
    DownloadProgressState(QString url, QString fileName, QObject *parent = nullptr);

    QString url() const { return m_url; }
    QString fileName() const { return m_fileName; }
    double progress() const { return m_progress; }
    QString percentText() const;
    QString statusText() const { return m_status; }
    bool downloading() const { return m_downloading; }
    bool failed() const { return m_failed; }
    QString errorDetail() const { return m_errorDetail.value_or(QString()); }
    bool hasErrorDetail() const { return m_errorDetail.has_value(); }

    // The two actions of the failed state: "关闭" and "浏览器下载". Both do
    // nothing while the download runs.
    Q_INVOKABLE void close();
    Q_INVOKABLE void openInBrowser();

    void setStatus(const QString &status);
    // A progress report; ignored when the total size is unknown.
    void report(qint64 received, qint64 total);
    void complete();
    void fail(const QString &error);

Q_SIGNALS:
    void changed();
    void closeRequested();

private:
    QString m_url;
    QString m_fileName;
    double m_progress = 0;
    QString m_status = QStringLiteral("准备下载...");
    bool m_downloading = true;
    bool m_failed = false;
    std::optional<QString> m_errorDetail;
};

// The update checker: asks the server for a newer build, offers it, and
// downloads, verifies and starts the installer. One per process; the
// window's UpdateDialogLayer draws its dialogs.
class VersionCheckService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool offerShown READ offerShown NOTIFY dialogsChanged)
    Q_PROPERTY(QString offerTitle READ offerTitle NOTIFY dialogsChanged)
    Q_PROPERTY(QString offerChangelog READ offerChangelog NOTIFY dialogsChanged)
    Q_PROPERTY(QString offerSizeText READ offerSizeText NOTIFY dialogsChanged)
    Q_PROPERTY(bool offerForced READ offerForced NOTIFY dialogsChanged)
    Q_PROPERTY(bool invalidLinkShown READ invalidLinkShown NOTIFY dialogsChanged)
    Q_PROPERTY(bm::DownloadProgressState *download READ download NOTIFY dialogsChanged)
    // The buttons under the dialog shown, left to right, as keys (see
    // dialogActionsFor).
    Q_PROPERTY(QStringList dialogActions READ dialogActions NOTIFY dialogActionsChanged)

public:
    static constexpr const char *kVersion = "6.2.9";
    static constexpr qint64 kBuildNumber = 7029;
    // A download that receives nothing for this long fails.
    static constexpr qint64 kStallTimeoutMs = 30000;
    static constexpr qint64 kCloseDelayMs = 500;
    static constexpr qint64 kExitDelayMs = 800;

    static VersionCheckService *instance();
    static VersionCheckService *create(QQmlEngine *, QJSEngine *);

    // Fixes the current version and build number and prints them.
    static QCoro::Task<void> init();
    // "v" and the current version; "v0.0.0" before init().
    static QString currentVersion();
    // The publisher an installer's signature must name.
    static QString updatePublisher();

    // Never fails: any error gives the empty result.
    QCoro::Task<VersionCheckResult> checkForUpdate();
    // The same check, telling a failure from "no update" (the manual check
    // of the settings page reports it).
    QCoro::Task<UpdateCheckOutcome> checkForUpdateOutcome();
    // Offers `result` (which has an update). Ignored while another update
    // dialog is open.
    static void showUpdateDialog(QObject *context, const VersionCheckResult &result);
    // A check followed by the offer when there is an update; true when an
    // update was found.
    QCoro::Task<bool> checkAndOffer(QObject *context);

    bool offerShown() const { return m_offer.has_value(); }
    QString offerTitle() const;
    QString offerChangelog() const;
    QString offerSizeText() const;
    bool offerForced() const { return m_offer && m_offer->forceUpdate; }
    bool invalidLinkShown() const { return m_invalidLink; }
    DownloadProgressState *download() const { return m_download; }

    // The offer's actions: "稍后再说" (not offered when forced), "立即更新",
    // and a tap beside the dialog (closes an optional offer only).
    Q_INVOKABLE void later();
    Q_INVOKABLE void updateNow();
    Q_INVOKABLE void offerBarrierTapped();
    // "确定" of the invalid-link alert.
    Q_INVOKABLE void closeInvalidLink();

    // The dialog's buttons: "later" and "now" for the offer (only "now" when
    // it is forced), "ok" for the invalid-link alert, "close" and "browser"
    // for a failed download, none otherwise.
    static QStringList dialogActionsFor(bool offerShown, bool offerForced, bool invalidLinkShown, bool downloadFailed);
    QStringList dialogActions() const;
    // A button's text, and whether it is the dialog's main (bold) one.
    Q_INVOKABLE static QString dialogActionLabel(const QString &key);
    Q_INVOKABLE static bool dialogActionIsMain(const QString &key);
    // What a button does; an unknown key or one the dialog no longer shows
    // does nothing.
    Q_INVOKABLE void runDialogAction(const QString &key);

    // Shows the progress dialog for the absolute `url` and runs the download.
    void startDownload(const QString &url);
    // Closes every update dialog (a running download goes on unseen and
    // starts nothing).
    void closeAll();

Q_SIGNALS:
    void dialogsChanged();
    void dialogActionsChanged();

private:
    VersionCheckService();
    ~VersionCheckService() override;

    QCoro::Task<void> runDownload(QPointer<DownloadProgressState> dialog);
    QCoro::Task<void> fetch(const QString &url, const QString &path, QPointer<DownloadProgressState> dialog);
    void closeDownload(DownloadProgressState *dialog);

    VersionApi *m_api;
    QNetworkAccessManager *m_network = nullptr;
    std::optional<VersionCheckResult> m_offer;
    bool m_invalidLink = false;
    QPointer<DownloadProgressState> m_download;
};

} // namespace bm

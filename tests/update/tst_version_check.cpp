/*
 * Tests the update checker from the version query to the started installer. UpdateWorld puts a
 * fake server, a fake clock and recording platform doubles in place of the real ones; a test
 * scripts the server's answer, presses the update button through offerAndUpdate and reads the
 * dialog state. Network traffic runs in real time and needs the event loop, hence the QTRY macros,
 * while the service's own delays pass only when a test advances the clock. The checker is a single
 * shared instance, so each world must leave it idle for the next test.
 */
#include "platform/desktop_services.h"
#include "platform/process_launcher.h"
#include "platform/signature_verifier.h"
#include "platform/standard_folders.h"
#include "services/version_check_service.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;

namespace {

const QString kCheckPath = QStringLiteral("/api/version/check");
const QString kFilePath = QStringLiteral("/api/files/Brenmoor-Setup-6.3.0.exe");

// Gives an empty array for a file that cannot be opened, so a comparison with the expected content
// fails instead of the read.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The update checker against the fake server, with a temporary downloads
// folder and platform doubles that verify, start and open nothing real.
class UpdateWorld
{
public:
    UpdateWorld()
    {
        // Neither folder is created here. The service makes the one it needs when it saves a
        // download.
        folders.downloadsPath = dir.filePath(QStringLiteral("Downloads"));
        folders.applicationSupportPath = dir.filePath(QStringLiteral("Support"));
        // The doubles are registered by address and stay members of this object, so the destructor
        // has to unregister them before they are destroyed.
        StandardFolders::setInstance(&folders);
        SignatureVerifier::setInstance(&verifier);
        ProcessLauncher::setInstance(&launcher);
        DesktopServices::setInstance(&desktop);
    }
    ~UpdateWorld()
    {
        // Closed dialogs start nothing: let every pending wait run out.
        VersionCheckService::instance()->closeAll();
        env.api.dropAll();
        QTest::qWait(50);
        // Lets timers that are still pending fire while the doubles are registered, so a late
        // start or exit would reach the recorder and not the real system.
        clock.advance(VersionCheckService::kCloseDelayMs + VersionCheckService::kExitDelayMs);
        DesktopServices::setInstance(nullptr);
        ProcessLauncher::setInstance(nullptr);
        SignatureVerifier::setInstance(nullptr);
        StandardFolders::setInstance(nullptr);
    }

    // Offers an update whose installer lies at `path` and presses "立即更新".
    DownloadProgressState *offerAndUpdate(const QString &path = kFilePath)
    {
        VersionCheckResult result;
        result.hasUpdate = true;
        result.version = QStringLiteral("6.3.0");
        result.downloadUrl = path;
        VersionCheckService::showUpdateDialog(nullptr, result);
        VersionCheckService::instance()->updateNow();
        return VersionCheckService::instance()->download();
    }

    // Starts the download of an installer that the server sends without a
    // size, `first` and then nothing until the test writes more.
    FakeResponder openInstallerStream(const QByteArray &first)
    {
        // The handler runs later, from the event loop, so the responder is passed out through
        // shared storage that both the handler and this method hold.
        auto stream = std::make_shared<FakeResponder>();
        env.api.on("GET", kFilePath, [stream, first](const FakeRequest &, FakeResponder r) {
            *stream = r;
            stream->startStream(200, "application/octet-stream");
            stream->writeChunk(first);
        });
        offerAndUpdate();
        // QTRY_VERIFY contains a plain `return;`, which does not compile in a function that
        // returns a value, so it sits in a lambda. On failure only the lambda is left, and the
        // code after it still runs.
        [&] { QTRY_VERIFY(stream->isOpen()); }();
        // Gives the first chunk time to reach the client before a test looks at the dialog or
        // moves the clock.
        QTest::qWait(50);
        return *stream;
    }

    // Members are destroyed in reverse order, so being declared first makes the clock the last to
    // go.
    FakeClock clock; // outlives the requests that the server still holds
    SessionEnv env;
    QTemporaryDir dir;
    FixedStandardFolders folders;
    FakeSignatureVerifier verifier;
    RecordingProcessLauncher launcher;
    RecordingDesktopServices desktop;
};

} // namespace

class VersionCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order of declaration. This one has to stay first, as it
    // expects the version from before init() has run.
    void versionIsFixedByInit();
    void checkSendsItsQueryAndReadsTheAnswer_data();
    void checkSendsItsQueryAndReadsTheAnswer();
    void fileSizesAreFormatted_data();
    void fileSizesAreFormatted();
    void offerShowsItsLinesAndForcedOffersCannotBeDismissed_data();
    void offerShowsItsLinesAndForcedOffersCannotBeDismissed();
    void emptyLinkShowsTheInvalidLinkAlert();
    void verifiedInstallerIsStartedAndTheAppEnds();
    void unknownSizeShowsNoProgressUntilDone();
    void unverifiedInstallerIsNeverStarted();
    void withoutAVerifierNothingIsDownloaded();
    void stalledDownloadTimesOut();
    void failedDownloadsOfferTheBrowser_data();
    void failedDownloadsOfferTheBrowser();
    void onlyWebLinksAreFetched();
    void installerThatCannotStartIsShownInTheFolder();
    void downloadNeverReplacesAFileAndFallsBackToSupportFolder();
    void installerNamesArePlainFileNames_data();
    void installerNamesArePlainFileNames();
    void dialogButtonsFollowTheDialogShown_data();
    void dialogButtonsFollowTheDialogShown();
};

void VersionCheckTest::versionIsFixedByInit()
{
    // The placeholder that is reported until init() has finished.
    QCOMPARE(VersionCheckService::currentVersion(), QStringLiteral("v0.0.0"));
    bm::test::waitFor(VersionCheckService::init());
    QCOMPARE(VersionCheckService::currentVersion(), QStringLiteral("v6.2.9"));
}

void VersionCheckTest::checkSendsItsQueryAndReadsTheAnswer_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<bool>("hasUpdate");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<QString>("version");
    // A plain number stands in for the optional size, because the table column holds a qint64.
    QTest::addColumn<qint64>("size"); // -1: none

    const QJsonObject full{{QStringLiteral("hasUpdate"), true},
                           {QStringLiteral("version"), QStringLiteral("6.3.0")},
                           {QStringLiteral("versionCode"), 7030},
                           {QStringLiteral("changelog"), QStringLiteral("修复若干问题")},
                           {QStringLiteral("downloadUrl"), QStringLiteral("/api/files/setup.exe")},
                           {QStringLiteral("forceUpdate"), true},
                           {QStringLiteral("fileSize"), 1048576}};
    // Copies the full answer and replaces one key, so a row differs from the good case in that key
    // alone.
    auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject o = full;
        o.insert(QString::fromLatin1(key), value);
        return QJsonValue(o);
    };
    QTest::newRow("update") << 200 << QJsonValue(full) << true << true << "6.3.0" << qint64(1048576);
    // Flags are lenient: a text "true" counts as false, but the other fields are still read.
    // Version, size and version code are strict, as the rows further down show.
    QTest::newRow("hasUpdate as text") << 200 << with("hasUpdate", QStringLiteral("true")) << false << true << "6.3.0"
                                       << qint64(1048576);
    QTest::newRow("forceUpdate as text") << 200 << with("forceUpdate", QStringLiteral("true")) << true << false
                                         << "6.3.0" << qint64(1048576);
    // A null is treated like a missing key: the version is empty, the size unset, and the update
    // still counts.
    QTest::newRow("nulls") << 200
                           << QJsonValue(QJsonObject{{QStringLiteral("hasUpdate"), true},
                                                     {QStringLiteral("version"), QJsonValue()},
                                                     {QStringLiteral("versionCode"), QJsonValue()},
                                                     {QStringLiteral("fileSize"), QJsonValue()}})
                           << true << false << "" << qint64(-1);
    // A key of the wrong type fails the whole check: no update.
    QTest::newRow("version as number") << 200 << with("version", 630) << false << false << "" << qint64(-1);
    QTest::newRow("size as text") << 200 << with("fileSize", QStringLiteral("1024")) << false << false << ""
                                  << qint64(-1);
    QTest::newRow("versionCode as text") << 200 << with("versionCode", QStringLiteral("x")) << false << false << ""
                                         << qint64(-1);
    QTest::newRow("data is a list") << 200 << QJsonValue(QJsonArray{1}) << false << false << "" << qint64(-1);
    QTest::newRow("no data") << 200 << QJsonValue() << false << false << "" << qint64(-1);
    // The data is a complete update, so this row shows that an error code alone is enough to
    // discard it.
    QTest::newRow("refused") << 500 << QJsonValue(full) << false << false << "" << qint64(-1);
}

void VersionCheckTest::checkSendsItsQueryAndReadsTheAnswer()
{
    QFETCH(int, code);
    QFETCH(QJsonValue, data);
    QFETCH(bool, hasUpdate);
    QFETCH(bool, forced);
    QFETCH(QString, version);
    QFETCH(qint64, size);
    UpdateWorld world;
    world.env.api.replyEnvelope("GET", kCheckPath, data, code);
    // Waits for the reply, so the request is on record when last() reads it.
    const VersionCheckResult result = bm::test::waitFor(VersionCheckService::instance()->checkForUpdate());

    const FakeRequest request = world.env.api.last();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, kCheckPath);
    // Compares the whole query string, so the order of the parameters counts too.
    QCOMPARE(request.query.toString(), QStringLiteral("platform=windows&versionCode=7029"));
    QCOMPARE(result.hasUpdate, hasUpdate);
    QCOMPARE(result.forceUpdate, forced);
    QCOMPARE(result.version, version);
    // No real size is negative, so -1 can only mean that none was given.
    QCOMPARE(result.fileSize.value_or(-1), size);

    // Only a real update is offered.
    VersionCheckService::showUpdateDialog(nullptr, result);
    QCOMPARE(VersionCheckService::instance()->offerShown(), hasUpdate);
}

void VersionCheckTest::fileSizesAreFormatted_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << "0 B";
    QTest::newRow("1023") << qint64(1023) << "1023 B";
    QTest::newRow("1024") << qint64(1024) << "1.0 KB";
    QTest::newRow("1536") << qint64(1536) << "1.5 KB";
    // The unit is chosen before rounding: 1048575 is below one megabyte, and 1048575 / 1024 =
    // 1023.999 is then rounded to 1024.0.
    QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
    QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
    // 85 * 1048576 = 89128960.
    QTest::newRow("85 MB") << qint64(89128960) << "85.0 MB";
}

void VersionCheckTest::fileSizesAreFormatted()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(formatFileSize(bytes), text);
}

void VersionCheckTest::offerShowsItsLinesAndForcedOffersCannotBeDismissed_data()
{
    QTest::addColumn<bool>("forced");
    QTest::addColumn<qint64>("size"); // -1: none
    QTest::addColumn<QString>("sizeText");
    QTest::newRow("optional, 1023 bytes") << false << qint64(1023) << QStringLiteral("安装包大小: 1023 B");
    // A size of 0 hides the line just as a missing size does, although formatFileSize would give
    // "0 B" for it.
    QTest::newRow("optional, size 0") << false << qint64(0) << QString();
    QTest::newRow("forced, 1 MB") << true << qint64(1048576) << QStringLiteral("安装包大小: 1.0 MB");
    QTest::newRow("forced, no size") << true << qint64(-1) << QString();
}

void VersionCheckTest::offerShowsItsLinesAndForcedOffersCannotBeDismissed()
{
    QFETCH(bool, forced);
    QFETCH(qint64, size);
    QFETCH(QString, sizeText);
    UpdateWorld world;
    VersionCheckService *checker = VersionCheckService::instance();
    VersionCheckResult result;
    result.hasUpdate = true;
    result.version = QStringLiteral("6.3.0");
    result.changelog = QStringLiteral("新功能");
    result.forceUpdate = forced;
    // Leaves the optional unset for -1, which is a different case from a size of 0.
    if (size >= 0)
        result.fileSize = size;
    VersionCheckService::showUpdateDialog(nullptr, result);
    QCOMPARE(checker->offerTitle(), QStringLiteral("发现新版本 6.3.0"));
    QCOMPARE(checker->offerChangelog(), QStringLiteral("新功能"));
    QCOMPARE(checker->offerSizeText(), sizeText);
    QCOMPARE(checker->offerForced(), forced);

    // A forced offer has to survive both a tap beside the dialog and the call behind its "later"
    // button. An optional one is gone after the two.
    checker->offerBarrierTapped();
    checker->later();
    QCOMPARE(checker->offerShown(), forced);
}

void VersionCheckTest::emptyLinkShowsTheInvalidLinkAlert()
{
    UpdateWorld world;
    VersionCheckService *checker = VersionCheckService::instance();
    // With an empty link no download state exists, so the result is null. The offer closes and the
    // alert takes its place.
    QVERIFY(!world.offerAndUpdate(QString()));
    QVERIFY(checker->invalidLinkShown());
    QVERIFY(!checker->offerShown());
    checker->closeInvalidLink();
    QVERIFY(!checker->invalidLinkShown());
    // An empty link is caught before any request goes out.
    QCOMPARE(world.env.api.requests().size(), 0);
}

void VersionCheckTest::verifiedInstallerIsStartedAndTheAppEnds()
{
    UpdateWorld world;
    // Signs in first, so that a token exists which could be sent. Without it the check for a
    // missing authorization header would prove nothing.
    world.env.signIn(3, QStringLiteral("secret-token"), QStringLiteral("r"));
    const QByteArray installer(300 * 1024, 'x');
    world.env.api.on("GET", kFilePath,
                     [&](const FakeRequest &, FakeResponder r) { r.send(200, installer, "application/octet-stream"); });
    // A QPointer turns null when its object is deleted, so the later checks can tell that the
    // dialog has gone without reading freed memory.
    QPointer<DownloadProgressState> dialog =
        world.offerAndUpdate(QStringLiteral("/api/files/Brenmoor-Setup-6.3.0.exe"));
    QVERIFY(dialog);
    // The relative link has become an absolute one on the fake server.
    QCOMPARE(dialog->url(), world.env.api.url(kFilePath));
    QCOMPARE(dialog->fileName(), QStringLiteral("Brenmoor-Setup-6.3.0.exe"));

    // Waits in real time for the transfer. The start of the installer hangs on the fake clock, so
    // it cannot slip in before the checks below.
    QTRY_VERIFY(!dialog->downloading());
    QCOMPARE(dialog->statusText(), QStringLiteral("下载完成，正在准备安装..."));
    QCOMPARE(dialog->progress(), 1.0);
    QCOMPARE(dialog->percentText(), QStringLiteral("100%"));
    const QString path = QDir(world.folders.downloadsPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0.exe"));
    QCOMPARE(readFile(path), installer);
    // By the time `downloading` turns false the signature has been checked once, against the saved
    // file and the expected publisher.
    QCOMPARE(world.verifier.checked.size(), 1);
    QCOMPARE(world.verifier.checked.first().first, path);
    QCOMPARE(world.verifier.checked.first().second, VersionCheckService::updatePublisher());
    // The installer host gets no bearer token.
    QVERIFY(world.env.api.requestsTo(kFilePath).first().header("authorization").isEmpty());

    // The finished dialog stays for 500 ms: at 499 nothing has started, and one more millisecond
    // closes it and starts the installer.
    world.clock.advance(499);
    QVERIFY(dialog);
    QVERIFY(world.launcher.started.isEmpty());
    world.clock.advance(1);
    QTRY_VERIFY(!VersionCheckService::instance()->download());
    QCOMPARE(world.launcher.started.size(), 1);
    QCOMPARE(world.launcher.started.first().program, path);
    QVERIFY(world.launcher.started.first().arguments.isEmpty());
    // The second wait begins when the installer starts. The app ends with code 0 after 800 ms
    // more, 1300 ms after the download was done.
    world.clock.advance(799);
    QVERIFY(world.launcher.exitCodes.isEmpty());
    world.clock.advance(1);
    QTRY_COMPARE(world.launcher.exitCodes, QList<int>{0});
}

void VersionCheckTest::unknownSizeShowsNoProgressUntilDone()
{
    UpdateWorld world;
    FakeResponder stream = world.openInstallerStream(QByteArray(4096, 'a'));
    QPointer<DownloadProgressState> dialog = VersionCheckService::instance()->download();
    QCOMPARE(dialog->statusText(), QStringLiteral("正在下载..."));
    // 4096 bytes have arrived, but without a total there is no share to work out, so progress
    // stays at 0 and the status text carries no percentage.
    QCOMPARE(dialog->progress(), 0.0);
    QVERIFY(dialog->downloading());
    stream.writeChunk(QByteArray(4096, 'b'));
    stream.endStream();
    QTRY_VERIFY(!dialog->downloading());
    QVERIFY(!dialog->failed());
    // Both chunks of 4096 bytes must be in the file, 8192 in all.
    QCOMPARE(readFile(QDir(world.folders.downloadsPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0.exe"))).size(),
             8192);
}

void VersionCheckTest::unverifiedInstallerIsNeverStarted()
{
    UpdateWorld world;
    // The second field is the reason, and the dialog shows it unchanged as its error detail.
    world.verifier.result = {false, QStringLiteral("签名发布者不匹配")};
    world.env.api.on("GET", kFilePath, [](const FakeRequest &, FakeResponder r) {
        r.send(200, "MZ-not-ours", "application/octet-stream");
    });
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate();
    QTRY_VERIFY(dialog->failed());
    QCOMPARE(dialog->statusText(), QStringLiteral("下载失败"));
    QCOMPARE(dialog->errorDetail(), QStringLiteral("签名发布者不匹配"));
    // Far beyond the 1300 ms that a good installer needs for start and exit, so nothing can still
    // be waiting.
    world.clock.advance(5000);
    QVERIFY(world.launcher.started.isEmpty());
    QVERIFY(world.launcher.exitCodes.isEmpty());
    // The file stays where it was written.
    QVERIFY(QFile::exists(QDir(world.folders.downloadsPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0.exe"))));
    // The failed dialog stays open until the user picks an action.
    QVERIFY(VersionCheckService::instance()->download());
}

void VersionCheckTest::withoutAVerifierNothingIsDownloaded()
{
    UpdateWorld world;
    // Overrides what the world has registered, so the platform's default is used. The next check
    // stops the test on a platform that does have a verifier.
    SignatureVerifier::setInstance(nullptr); // this platform's own: none
    QVERIFY(!SignatureVerifier::instance().isAvailable());
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate();
    QTRY_VERIFY(dialog->failed());
    QCOMPARE(dialog->errorDetail(), UnavailableSignatureVerifier::kUnavailableText);
    // Availability is tested before the request, so not even a part of the file is fetched.
    QCOMPARE(world.env.api.countTo(kFilePath), 0);

    // Allowed now that the download has failed. It hands over the absolute URL and closes the
    // dialog.
    dialog->openInBrowser();
    QTRY_VERIFY(!VersionCheckService::instance()->download());
    QCOMPARE(world.desktop.openedUrls, QList<QUrl>{QUrl(world.env.api.url(kFilePath))});
    QVERIFY(world.launcher.started.isEmpty());
}

void VersionCheckTest::stalledDownloadTimesOut()
{
    UpdateWorld world;
    FakeResponder stream = world.openInstallerStream(QByteArray(1024, 'a'));
    QPointer<DownloadProgressState> dialog = VersionCheckService::instance()->download();
    // One millisecond before the timeout, so the wait must still be running.
    world.clock.advance(VersionCheckService::kStallTimeoutMs - 1);
    QVERIFY(!dialog->failed());
    stream.writeChunk(QByteArray(1024, 'b')); // data arrives: the wait starts over
    // The new chunk has to be read before the clock moves. Otherwise the next advance would
    // complete the first wait, which lacks just one millisecond.
    QTest::qWait(50);
    // Together with the first advance this is almost twice the timeout, so the dialog is only
    // still running because the chunk restarted the wait.
    world.clock.advance(VersionCheckService::kStallTimeoutMs - 1);
    QVERIFY(!dialog->failed());
    world.clock.advance(1);
    QTRY_VERIFY(dialog->failed());
    QCOMPARE(dialog->statusText(), QStringLiteral("下载失败"));
    QVERIFY(dialog->errorDetail().contains(QStringLiteral("超时")));
    // The user is not locked in: close works now.
    dialog->close();
    QTRY_VERIFY(!VersionCheckService::instance()->download());
    QVERIFY(world.launcher.started.isEmpty());
}

void VersionCheckTest::failedDownloadsOfferTheBrowser_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("not found") << 404;
    QTest::newRow("server error") << 500;
    // 0 is no HTTP status. It tells the handler below to cut the connection without an answer.
    QTest::newRow("dropped") << 0;
}

void VersionCheckTest::failedDownloadsOfferTheBrowser()
{
    QFETCH(int, status);
    UpdateWorld world;
    world.env.api.on("GET", kFilePath, [status](const FakeRequest &, FakeResponder r) {
        if (status == 0)
            r.drop();
        else
            r.send(status, "nope", "text/plain");
    });
    // The event loop has not run since the start, so the download is certainly still under way
    // when the two actions are tried.
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate();
    // While it runs, neither action does anything.
    dialog->close();
    dialog->openInBrowser();
    QVERIFY(VersionCheckService::instance()->download());
    QTRY_VERIFY(dialog->failed());
    QVERIFY(dialog->hasErrorDetail());
    // An error reply has a body too, but it must not reach the signature check as if it were an
    // installer.
    QVERIFY(world.verifier.checked.isEmpty());
    QCOMPARE(VersionCheckService::instance()->dialogActions(), (QStringList{"close", "browser"}));
    VersionCheckService::instance()->runDialogAction(QStringLiteral("browser"));
    QTRY_VERIFY(!VersionCheckService::instance()->download());
    // Exactly one URL: the early openInBrowser() call, made while the download was running, opened
    // nothing.
    QCOMPARE(world.desktop.openedUrls.size(), 1);
}

void VersionCheckTest::onlyWebLinksAreFetched()
{
    UpdateWorld world;
    // "httpx" begins with the letters of "http", so comparing just the start of the link would let
    // it through. Unlike an empty link, this one does open the download dialog, which then fails.
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate(QStringLiteral("httpx://127.0.0.1/setup.exe"));
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->failed());
    QCOMPARE(dialog->errorDetail(), QStringLiteral("下载链接无效"));
    QCOMPARE(world.env.api.requests().size(), 0);
    QVERIFY(world.verifier.checked.isEmpty());
    QVERIFY(world.launcher.started.isEmpty());
}

void VersionCheckTest::installerThatCannotStartIsShownInTheFolder()
{
    UpdateWorld world;
    // The launcher still records the attempt, which is why `started` can be read below although
    // nothing was launched.
    world.launcher.startSucceeds = false;
    world.env.api.on("GET", kFilePath, [](const FakeRequest &, FakeResponder r) {
        r.send(200, "installer", "application/octet-stream");
    });
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate();
    QTRY_VERIFY(!dialog->downloading());
    world.clock.advance(VersionCheckService::kCloseDelayMs);
    QTRY_COMPARE(world.desktop.revealedPaths.size(), 1);
    QCOMPARE(world.desktop.revealedPaths.first(), world.launcher.started.first().program);
    world.clock.advance(5000);
    // The app ends only after a successful start. Here it must stay open, with the installer
    // revealed in its folder.
    QVERIFY(world.launcher.exitCodes.isEmpty());
}

void VersionCheckTest::downloadNeverReplacesAFileAndFallsBackToSupportFolder()
{
    UpdateWorld world;
    world.env.api.on("GET", kFilePath,
                     [](const FakeRequest &, FakeResponder r) { r.send(200, "new", "application/octet-stream"); });
    // Opening a QFile for writing does not create missing folders, and here the old file has to
    // exist before the service runs.
    QDir().mkpath(world.folders.downloadsPath);
    const QString existing = QDir(world.folders.downloadsPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0.exe"));
    {
        QFile old(existing);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QPointer<DownloadProgressState> dialog = world.offerAndUpdate();
    QTRY_VERIFY(!dialog->downloading());
    QCOMPARE(readFile(existing), QByteArray("old"));
    // The name in use gets a number before the extension, and the signature check must receive
    // this new path, not the one first planned.
    const QString second = QDir(world.folders.downloadsPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0 (1).exe"));
    QCOMPARE(readFile(second), QByteArray("new"));
    QCOMPARE(world.verifier.checked.first().first, second);
    // Ends the first dialog and its pending start, so the second offer begins from an idle
    // service.
    VersionCheckService::instance()->closeAll();

    // No downloads folder: the application-support folder takes it.
    world.folders.downloadsPath.clear();
    dialog = world.offerAndUpdate();
    QTRY_VERIFY(!dialog->downloading());
    QCOMPARE(readFile(QDir(world.folders.applicationSupportPath).filePath(QStringLiteral("Brenmoor-Setup-6.3.0.exe"))),
             QByteArray("new"));
}

void VersionCheckTest::installerNamesArePlainFileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "https://dl.example/r/Brenmoor-Setup-6.3.0.exe"
                           << "Brenmoor-Setup-6.3.0.exe";
    // Decoding comes first: the single segment becomes "../../evil.exe", and only the part after
    // its last slash is kept.
    QTest::newRow("encoded slashes") << "https://dl.example/r/..%2F..%2Fevil.exe"
                                     << "evil.exe";
    // Backslashes separate folders on Windows, so they are cut at like slashes.
    QTest::newRow("encoded backslashes") << "https://dl.example/r/..%5C..%5CWindows%5Cevil.exe"
                                         << "evil.exe";
    // Nothing usable is left of "..", so a fixed name is used, as for links without a file name.
    QTest::newRow("dots only") << "https://dl.example/r/.."
                               << "Brenmoor-Setup.exe";
    QTest::newRow("no segment") << "https://dl.example/"
                                << "Brenmoor-Setup.exe";
    QTest::newRow("no path") << "https://dl.example"
                             << "Brenmoor-Setup.exe";
    // Decodes to "a:b*?", a line break and ".exe". The characters that Windows forbids in names
    // and the control character are dropped.
    QTest::newRow("reserved characters") << "https://dl.example/a%3Ab%2A%3F%0A.exe"
                                         << "ab.exe";
    // The name comes from the URL's path. Cutting the whole link at its last slash would give "y".
    QTest::newRow("query ignored") << "https://dl.example/setup.exe?x=../../y"
                                   << "setup.exe";
    // Windows reserves NUL even with an extension, so an underscore in front makes it an ordinary
    // name.
    QTest::newRow("device name") << "https://dl.example/r/NUL.exe"
                                 << "_NUL.exe";
}

void VersionCheckTest::installerNamesArePlainFileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QCOMPARE(installerFileName(url), name);
}

void VersionCheckTest::dialogButtonsFollowTheDialogShown_data()
{
    QTest::addColumn<bool>("offer");
    QTest::addColumn<bool>("forced");
    QTest::addColumn<bool>("invalidLink");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("offer") << true << false << false << false << QStringList{"later", "now"};
    QTest::newRow("forced offer") << true << true << false << false << QStringList{"now"};
    QTest::newRow("invalid link") << false << false << true << false << QStringList{"ok"};
    QTest::newRow("failed download") << false << false << false << true << QStringList{"close", "browser"};
    // With all four flags off there are no buttons, so a running download can be neither closed
    // nor sent to the browser.
    QTest::newRow("running download") << false << false << false << false << QStringList{};
}

void VersionCheckTest::dialogButtonsFollowTheDialogShown()
{
    QFETCH(bool, offer);
    QFETCH(bool, forced);
    QFETCH(bool, invalidLink);
    QFETCH(bool, failed);
    QFETCH(QStringList, keys);
    // The choice depends on nothing but these four flags, so no world and no open dialog are
    // needed.
    QCOMPARE(VersionCheckService::dialogActionsFor(offer, forced, invalidLink, failed), keys);
    // Pairs each key with the label on its button. Keys are what runDialogAction() accepts, so
    // they must not change with the wording.
    const QHash<QString, QString> expected{{"later", "稍后再说"},
                                           {"now", "立即更新"},
                                           {"ok", "确定"},
                                           {"close", "关闭"},
                                           {"browser", "浏览器下载"}};
    for (const QString &key : keys)
        QCOMPARE(VersionCheckService::dialogActionLabel(key), expected.value(key));
    QCOMPARE(VersionCheckService::dialogActionIsMain(QStringLiteral("now")), true);
    QCOMPARE(VersionCheckService::dialogActionIsMain(QStringLiteral("later")), false);
}

// The moc include below is needed because a class with Q_OBJECT is defined in a .cpp file, and it
// has to follow the class.
QTEST_MAIN(VersionCheckTest)
#include "tst_version_check.moc"

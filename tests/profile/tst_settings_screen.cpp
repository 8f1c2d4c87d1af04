// The settings page's rules: the profile rows and their edit dialog (only a
// trimmed, non-empty value is sent; a refusal shows the server's reason),
// the reminder switches and when they plan the reminders again, the dark
// mode guard, swatches and font sizes, the background sheet with its size
// checks, upload and reset, and the manual update check telling a failure
// from "no update".

#include "api/transfer_count.h"
#include "platform/file_dialogs.h"
#include "providers/app_providers.h"
#include "providers/settings_provider.h"
#include "screens/profile/settings_screen_state.h"
#include "services/notification_service.h"
#include "services/version_check_service.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <QTest>
#include <algorithm>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

// Exercises the settings page's state object without any QML: a test calls its methods directly
// and reads the effects from its getters, the recorded requests, the toasts, the dialog stack and
// the notification hooks. SettingsWorld supplies the surroundings, with a fake API host, scripted
// file dialogs and a hook recorder, and puts shared settings back to known values. Tests script
// their replies before the call that needs them and then wait, since requests finish through the
// event loop. The paths below serve both for scripting replies and for counting requests.
const QString kProfile = u"/api/user/profile"_s;
const QString kBackgroundUpload = u"/api/user/background/upload"_s;
const QString kBackground = u"/api/user/background"_s;
const QString kVersion = u"/api/version/check"_s;

// Error toasts get " !" appended, so a single list comparison checks text, order and kind: a
// refusal reads "服务繁忙 !", a plain notice has no mark.
QStringList toastsOf(ToastOverlay &overlay)
{
    QStringList out;
    for (const ToastEntry &entry : overlay.toasts()->entries())
        out << entry.message + (entry.isError ? u" !"_s : QString());
    return out;
}

// Everything a settings test needs, built in member order and torn down in reverse. The destructor
// body runs while all members still exist, which lets it unhook the process-wide services from
// `dialogs` and `hooks` in time.
struct SettingsWorld {
    ScreenWorld world{u"/profile"_s};
    ToastOverlay overlay;
    ScriptedFileDialogs dialogs;
    QTemporaryDir folder;
    QStringList hooks;

    // By default the profile is fetched here, which already counts as one GET of the profile path.
    // Pass false when a test counts the page's own fetches or needs the rows to start empty.
    explicit SettingsWorld(bool loadProfile = true)
    {
        FileDialogs::setInstance(&dialogs);
        // The observer captures this object and the service outlives it, so the destructor has to
        // remove it again.
        NotificationService::instance().hookObserver = [this](const QString &hook) { hooks << hook; };
        world.api().replyEnvelope(
            "GET", kProfile,
            QJsonObject{{"id", 7}, {"nickname", "小澄"}, {"studyGoal", "考研上岸"}, {"dailyAvailableTime", 90}});
        // The parameter hides the method of the same name, hence the explicit this in the call.
        if (loadProfile)
            this->loadProfile();
        // The settings holder is shared by all tests in the process, so theme colour, font size
        // and background are put back here. Dark mode and the reminder switches are not, and tests
        // that depend on them set them first.
        SettingsNotifier *s = settings();
        bm::test::waitFor(s->setThemeColor(SettingsNotifier::kDefaultThemeColor));
        bm::test::waitFor(s->setFontSize(u"medium"_s));
        bm::test::waitFor(s->setBackgroundUrl(std::nullopt));
        world.router.pushPage(u"/settings"_s);
    }
    ~SettingsWorld()
    {
        // Dialogs go first, then up to ten seconds are allowed for running requests, because their
        // callbacks may still use the fake host and the observers. A timeout gives a warning and
        // does not fail the test.
        DialogStack::instance()->dismissAll();
        if (!QTest::qWaitFor([] { return transfersInFlight() == 0; }, 10000))
            qWarning("requests still in flight");
        NotificationService::instance().hookObserver = nullptr;
        FileDialogs::setInstance(nullptr);
    }
    static SettingsNotifier *settings() { return ProviderContainer::instance()->settingsProvider(); }
    void loadProfile() { bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile()); }
    // Writes `size` bytes of 'x' into the temporary folder and returns the path; the file is
    // flushed and closed when `f` goes out of scope. The content is no real image, so these tests
    // turn on the size and the server's answer. A size of 0 leaves an empty file.
    QString file(const QString &name, qsizetype size)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(size, 'x'));
        return path;
    }
};

} // namespace

// Slots that need the page build their own SettingsWorld first and the SettingsScreenState after
// it, so the state is destroyed while the services it uses still exist.
class TestSettingsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Opened straight by its route after sign-in, before anything loaded the
    // profile: the rows read "未设置" until the profile the page asks for lands.
    void profileRows()
    {
        // Without the world's own fetch, the single GET counted further down is the one the page
        // makes.
        SettingsWorld w(false);
        SettingsScreenState state;
        QCOMPARE(state.nicknameText(), u"未设置"_s);
        QCOMPARE(state.studyGoalText(), u"未设置"_s);
        QCOMPARE(state.dailyTimeText(), u"未设置"_s);
        state.openEdit(u"昵称"_s);
        QVERIFY(state.editOpen());
        // The placeholder "未设置" is display text and must not end up in the draft, or saving would
        // send it as a value.
        QCOMPARE(state.editDraft(), QString());
        state.cancelEdit();
        QVERIFY(!state.editOpen());

        QTRY_COMPARE(state.nicknameText(), u"小澄"_s);
        QCOMPARE(w.world.api().countTo(kProfile), 1);
        QCOMPARE(state.studyGoalText(), u"考研上岸"_s);
        QCOMPARE(state.dailyTimeText(), u"90分钟"_s);
        state.openEdit(u"每日可用时间"_s);
        // The row shows "90分钟" but the draft holds the bare number, so the unit never has to be
        // parsed back.
        QCOMPARE(state.editDraft(), u"90"_s);
        QVERIFY(state.editNumeric());
        // Opened while the previous edit is still open: the new label replaces both draft and
        // input mode, with no cancel in between.
        state.openEdit(u"学习目标"_s);
        QCOMPARE(state.editDraft(), u"考研上岸"_s);
        QVERIFY(!state.editNumeric());
    }

    void editSendsTheTrimmedValue_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("body"); // empty: nothing sent
        QTest::newRow("nickname") << u"昵称"_s << u"  新名字 "_s << QByteArray(R"({"nickname":"新名字"})");
        QTest::newRow("goal") << u"学习目标"_s << u"考研"_s << QByteArray(R"({"studyGoal":"考研"})");
        // The minutes go out as a JSON number, so " 60 " becomes 60 and not "60".
        QTest::newRow("minutes") << u"每日可用时间"_s << u" 60 "_s << QByteArray(R"({"dailyAvailableTime":60})");
        // Text that is no number still leads to a PUT, with an empty object as its body. That
        // differs from the next row, where nothing is sent at all.
        QTest::newRow("minutes not a number") << u"每日可用时间"_s << u"一小时"_s << QByteArray("{}");
        QTest::newRow("spaces only") << u"昵称"_s << u"   "_s << QByteArray();
    }

    void editSendsTheTrimmedValue()
    {
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(QByteArray, body);
        SettingsWorld w(false);
        // The profile cannot be had: the rows read "未设置" and an edit is sent anyway.
        w.world.api().replyEnvelope("GET", kProfile, QJsonValue(), 500, u"服务器繁忙"_s);
        SettingsScreenState state;
        // The failing fetch must be finished before the replies are swapped below; otherwise it
        // could pick up the good one and fill the rows too early.
        QTRY_COMPARE(w.world.api().countTo(kProfile), 1);
        ScreenWorld::settle();
        QCOMPARE(state.nicknameText(), u"未设置"_s);
        w.world.api().replyEnvelope("GET", kProfile, QJsonObject{{"id", 7}, {"nickname", "小澄"}});
        w.world.api().replyEnvelope("PUT", kProfile, QJsonObject{{"id", 7}});
        state.openEdit(label);
        state.saveEdit(text);
        // The dialog closes at once, without waiting for the server's answer.
        QVERIFY(!state.editOpen());
        // Absence cannot be waited for, so pending events are run before checking that neither a
        // PUT nor a haptic event happened.
        if (body.isEmpty()) {
            ScreenWorld::settle();
            QVERIFY(w.world.paths("PUT").isEmpty());
            QVERIFY(w.world.haptics.events.isEmpty());
            return;
        }
        QTRY_COMPARE(w.world.paths("PUT").size(), 1);
        const auto sent = w.world.api().requestsTo(kProfile);
        // The path receives both GET and PUT, so the PUT is searched for by method. The iterator
        // points into `sent`, which must stay alive while it is used.
        const auto put =
            std::find_if(sent.cbegin(), sent.cend(), [](const FakeRequest &r) { return r.method == "PUT"; });
        QVERIFY(put != sent.cend());
        // Compared byte for byte, so a body carrying further profile fields would fail.
        QCOMPARE(put->body, body);
        QCOMPARE(w.world.haptics.events, QStringList{u"selection"_s});
        // The shown values are refreshed afterwards; nothing is toasted.
        QTRY_COMPARE(w.world.paths("GET").count(kProfile), 2);
        QTRY_COMPARE(state.nicknameText(), u"小澄"_s);
        QVERIFY(toastsOf(w.overlay).isEmpty());
    }

    void refusedEditShowsTheReason()
    {
        SettingsWorld w;
        SettingsScreenState state;
        w.world.api().replyEnvelope("PUT", kProfile, QJsonValue(), 400, u"昵称长度需在 1-20 个字符之间"_s);
        state.openEdit(u"昵称"_s);
        state.saveEdit(u"一个非常非常非常非常非常非常非常长的昵称"_s);
        QTRY_COMPARE(toastsOf(w.overlay), QStringList{u"昵称长度需在 1-20 个字符之间 !"_s});
        // The row keeps the stored name; the refused text is not shown in its place.
        QCOMPARE(state.nicknameText(), u"小澄"_s);
    }

    void reminderSwitches_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QStringList>("hooks");
        // A change to the task or daily switch first cancels both kinds, and then what is still on
        // gets planned again. The expected lists keep that order.
        const QStringList cancels{u"cancelTaskReminders"_s, u"cancelDailySummary"_s};
        QTest::newRow("exam reminder plans nothing") << u"exam"_s << QStringList();
        // Turned off: the daily summary (still on) is planned again alone.
        QTest::newRow("task reminder off") << u"task"_s << (cancels + QStringList{u"scheduleDailySummary"_s});
        QTest::newRow("daily summary off") << u"daily"_s << (cancels + QStringList{u"scheduleTaskReminders"_s});
    }

    void reminderSwitches()
    {
        QFETCH(QString, which);
        QFETCH(QStringList, hooks);
        SettingsWorld w;
        SettingsNotifier *s = SettingsWorld::settings();
        // All three are switched on through the holder and not the page, so no hooks are recorded
        // yet and the list compared below belongs to the one switch turned off.
        bm::test::waitFor(s->setExamReminder(true));
        bm::test::waitFor(s->setTaskReminder(true));
        bm::test::waitFor(s->setDailySummary(true));
        SettingsScreenState state;
        if (which == u"exam"_s)
            state.setExamReminder(false);
        else if (which == u"task"_s)
            state.setTaskReminder(false);
        else
            state.setDailySummary(false);
        QTRY_COMPARE(w.hooks, hooks);
        QCOMPARE(state.examReminder(), which != u"exam"_s);
        QCOMPARE(state.taskReminder(), which != u"task"_s);
        QCOMPARE(state.dailySummary(), which != u"daily"_s);
    }

    void signedOutRemindersOnlyCancel()
    {
        SettingsWorld w;
        // Clearing the storage signs the user out. The switch may still be turned on then, but
        // after the two cancels nothing is scheduled.
        bm::test::waitFor(StorageUtil::clear());
        SettingsScreenState state;
        state.setTaskReminder(true);
        QTRY_COMPARE(w.hooks, (QStringList{u"cancelTaskReminders"_s, u"cancelDailySummary"_s}));
    }

    void darkModeKeepsTheFirstOfTwoQuickSwitches()
    {
        SettingsWorld w;
        SettingsNotifier *s = SettingsWorld::settings();
        // The guard reads the world's clock. Moving it on by a second before and after the reset
        // keeps earlier switches from blocking the ones tested here.
        w.world.clock.advance(1000);
        bm::test::waitFor(s->setDarkMode(false));
        w.world.clock.advance(1000);
        SettingsScreenState state;
        state.setDarkMode(true);
        QVERIFY(state.darkMode());
        // Counted from the accepted switch, the tap at 200 ms is ignored and the one at 500 ms is
        // taken.
        w.world.clock.advance(200);
        state.setDarkMode(false);
        QVERIFY(state.darkMode());
        w.world.clock.advance(300);
        state.setDarkMode(false);
        QVERIFY(!state.darkMode());
    }

    void swatchesAndFontSizes()
    {
        SettingsWorld w;
        SettingsScreenState state;
        QCOMPARE(state.swatchList().size(), 8);
        // The world's constructor stored the default colour, which is the first swatch.
        QCOMPARE(state.selectedSwatch(), 0);
        state.chooseSwatch(5);
        QTRY_COMPARE(SettingsWorld::settings()->themeColorArgb(), 0xFFE8E0FFu);
        QCOMPARE(state.selectedSwatch(), 5);
        // The selected one stores its colour again.
        state.chooseSwatch(5);
        // Haptic events tell whether a tap was acted on: two swatch taps make 2, the font size
        // already in use leaves it at 2, and "large" makes it 3.
        QCOMPARE(w.world.haptics.events.size(), 2);

        // The selected font size does not react.
        state.chooseFontSize(u"medium"_s);
        QCOMPARE(w.world.haptics.events.size(), 2);
        state.chooseFontSize(u"large"_s);
        QCOMPARE(state.fontSize(), u"large"_s);
        QCOMPARE(w.world.haptics.events.size(), 3);
    }

    // Swatch 5 is the pale 0xE8E0FF and needs black on top; the other seven take white.
    void contrastColours_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("contrast");
        for (int i = 0; i < 8; ++i)
            QTest::addRow("%s", qPrintable(settings::swatches().at(i).name))
                << i << QColor(i == 5 ? Qt::black : Qt::white);
    }

    void contrastColours()
    {
        QFETCH(int, index);
        QFETCH(QColor, contrast);
        QCOMPARE(settings::swatches().at(index).contrast(), contrast);
        QCOMPARE(settings::contrastColor(Qt::white), QColor(Qt::black));
        QCOMPARE(settings::contrastColor(QColor(0xFF, 0xFF, 0x00)), QColor(Qt::black));
    }

    void backgroundUpload_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QStringList>("toasts");
        // The limit is inclusive: 15 * 1024 * 1024 = 15728640 bytes still upload, and 15728641 are
        // turned down before the "正在上传背景..." toast appears.
        QTest::newRow("exactly 15 MiB") << qint64(15728640) << false
                                        << QStringList{u"正在上传背景..."_s, u"背景已更新"_s};
        QTest::newRow("one byte more") << qint64(15728641) << false << QStringList{u"图片大小超过 15MB 限制 !"_s};
        QTest::newRow("empty") << qint64(0) << false << QStringList{u"图片内容为空 !"_s};
        QTest::newRow("refused") << qint64(2048) << true << QStringList{u"正在上传背景..."_s, u"不支持的图片格式 !"_s};
    }

    void backgroundUpload()
    {
        QFETCH(qint64, size);
        QFETCH(bool, refuse);
        QFETCH(QStringList, toasts);
        SettingsWorld w;
        SettingsScreenState state;
        // The world has already fetched the profile, so the refresh after the upload is measured
        // as a difference.
        const int fetchesBefore = w.world.api().countTo(kProfile);
        // The scripted picker takes its answer from this queue, so the path must be there before
        // the upload starts.
        w.dialogs.answers << w.file(u"sea.jpg"_s, size);
        // The profile fetched afterwards carries the new background, as the server's does.
        w.world.api().replyEnvelope("GET", kProfile,
                                    QJsonObject{{"id", 7}, {"backgroundUrl", "/api/files/image/bg.jpg"}});
        if (refuse)
            w.world.api().replyEnvelope("POST", kBackgroundUpload, QJsonValue(), 400, u"不支持的图片格式"_s);
        else
            w.world.api().replyEnvelope("POST", kBackgroundUpload,
                                        QJsonObject{{"id", 7}, {"backgroundUrl", "/api/files/image/bg.jpg"}});
        bm::test::waitFor(state.runPickAndUploadBackground());
        QCOMPARE(toastsOf(w.overlay), toasts);
        const bool stored = toasts.contains(u"背景已更新"_s);
        QCOMPARE(state.hasBackground(), stored);
        QCOMPARE(state.backgroundSubtitle(), stored ? u"自定义背景图"_s : u"默认海面"_s);
        // A first toast starting with "正在" means the file passed the local checks, so one upload
        // is expected. Oversized and empty files must not reach the server.
        QCOMPARE(w.world.api().countTo(kBackgroundUpload), toasts.first().startsWith(u"正在"_s) ? 1 : 0);
        if (stored) {
            QCOMPARE(SettingsWorld::settings()->backgroundUrlText(), u"/api/files/image/bg.jpg"_s);
            // The part named "file" has to arrive with its full length.
            QCOMPARE(w.world.api().requestsTo(kBackgroundUpload).last().formPart(u"file"_s)->data.size(), size);
            QTRY_COMPARE(w.world.api().countTo(kProfile), fetchesBefore + 1);
        }
    }

    void backgroundSheetAndReset()
    {
        SettingsWorld w;
        SettingsScreenState state;
        // Without a background the sheet offers only the picker.
        state.openBackgroundSheet();
        QTRY_VERIFY(DialogStack::instance()->top());
        QCOMPARE(DialogStack::instance()->top()->items().size(), 1);
        QCOMPARE(ScreenWorld::openDialogText(), u"页面背景|背景将应用到首页、搭子、社区等页面"_s);
        // A tap outside closes the sheet without choosing anything.
        DialogStack::instance()->top()->barrierTapped();
        ScreenWorld::settle();

        bm::test::waitFor(SettingsWorld::settings()->setBackgroundUrl(u"/api/files/image/bg.jpg"_s));
        w.world.api().replyEnvelope("PUT", kBackground, QJsonObject{{"id", 7}});
        state.openBackgroundSheet();
        QTRY_VERIFY(DialogStack::instance()->top());
        QCOMPARE(DialogStack::instance()->top()->items().size(), 2);
        // Index 1 is the reset entry, which exists only while a background is set; the picker
        // stays at index 0.
        DialogStack::instance()->top()->choose(1);
        QTRY_COMPARE(toastsOf(w.overlay), QStringList{u"已恢复默认背景"_s});
        const QUrlQuery query = w.world.api().requestsTo(kBackground).last().query;
        // A missing parameter would also read as empty, so its presence is checked separately.
        QVERIFY(query.hasQueryItem(u"backgroundUrl"_s));
        QCOMPARE(query.queryItemValue(u"backgroundUrl"_s), QString());
        QVERIFY(!state.hasBackground());
    }

    void refusedResetKeepsTheBackground()
    {
        SettingsWorld w;
        SettingsScreenState state;
        bm::test::waitFor(SettingsWorld::settings()->setBackgroundUrl(u"/api/files/image/bg.jpg"_s));
        w.world.api().replyEnvelope("PUT", kBackground, QJsonValue(), 500, u"服务繁忙"_s);
        bm::test::waitFor(state.runResetBackground());
        QCOMPARE(toastsOf(w.overlay), QStringList{u"服务繁忙 !"_s});
        // The local background is dropped only after the server agrees, so a refusal leaves it in
        // place.
        QVERIFY(state.hasBackground());
    }

    void versionCheck_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("dialog");
        // Expected texts have the form "title|message". The three failures below share one title
        // and differ in the reason, and none may look like "no update".
        QTest::newRow("no update") << u"none"_s << u"当前已是最新版本|"_s + VersionCheckService::currentVersion();
        QTest::newRow("server error") << u"500"_s << u"检查更新失败|无法连接更新服务，请稍后重试"_s;
        QTest::newRow("connection dropped") << u"drop"_s << u"检查更新失败|网络连接失败，请检查网络设置"_s;
        QTest::newRow("refused") << u"refuse"_s << u"检查更新失败|版本服务维护中"_s;
    }

    void versionCheck()
    {
        QFETCH(QString, answer);
        QFETCH(QString, dialog);
        SettingsWorld w;
        SettingsScreenState state;
        if (answer == u"none"_s)
            w.world.api().replyEnvelope("GET", kVersion, QJsonObject{{"hasUpdate", false}});
        else if (answer == u"500"_s)
            w.world.api().replyStatus("GET", kVersion, 500);
        else if (answer == u"drop"_s)
            w.world.api().dropOn("GET", kVersion);
        else
            w.world.api().replyEnvelope("GET", kVersion, QJsonValue(), 503, u"版本服务维护中"_s);
        state.checkVersion();
        // The flag is set before checkVersion() returns, which is what lets the second call be
        // recognised as a repeat.
        QVERIFY(state.checkingVersion());
        // A second tap while checking starts nothing.
        state.checkVersion();
        QTRY_VERIFY(!state.checkingVersion());
        QCOMPARE(ScreenWorld::openDialogText(), dialog);
        // A lower bound on purpose: the test does not fix how many requests one check makes.
        QVERIFY(w.world.api().countTo(kVersion) >= 1);
        QVERIFY(!VersionCheckService::instance()->offerShown());
    }

    void helpAndLinks()
    {
        SettingsWorld w;
        SettingsScreenState state;
        state.showHelp();
        // The long text is checked by its beginning and its end, so entries in between can change
        // freely.
        QVERIFY(ScreenWorld::openDialogText().startsWith(u"帮助与反馈|常见问题\n\nQ: 如何上传课程文件？\nA: "_s));
        QVERIFY(ScreenWorld::openDialogText().contains(
            u"A: 在\"我的\"页面点击\"成就徽章\"，查看你的学习里程碑。\n\n如有其他问题，请联系开发团队。"_s));
        state.openAchievements();
        QCOMPARE(w.world.router.location(), u"/achievements"_s);
        w.world.router.pop();
        state.openAbout();
        QCOMPARE(w.world.router.location(), u"/about"_s);
        w.world.router.pop();
        state.openUiDemo();
        QCOMPARE(w.world.router.location(), u"/ui-demo"_s);
    }
};

QTEST_MAIN(TestSettingsScreen)
#include "tst_settings_screen.moc"

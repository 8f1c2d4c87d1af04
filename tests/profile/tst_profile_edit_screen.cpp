// The profile editor's rules against the fake server: the fields read once
// from the user holder, a save sending only what was typed (then closing
// with "保存成功"), refusals and failures shown in an alert with the page
// kept, the avatar upload with each of its alerts, and the goal row over
// the study profile and the goal form.

#include "api/transfer_count.h"
#include "platform/file_dialogs.h"
#include "providers/app_providers.h"
#include "screens/profile/profile_edit_screen_state.h"
#include "support/picture_bytes.h"
#include "support/screen_world.h"
#include "support/wait_for.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace bm;
using namespace bm::test;
using namespace Qt::StringLiterals;

namespace {

const QString kProfile = u"/api/user/profile"_s;
const QString kStudyProfile = u"/api/study-profile"_s;
const QString kAvatar = u"/api/user/avatar/upload"_s;

// Builds a new object at each call, so a test can change its copy without touching the reply given
// to others. The avatar is an explicit JSON null.
QJsonObject student()
{
    return QJsonObject{{"id", 7},
                       {"uid", "1234567"},
                       {"nickname", "小澄"},
                       {"phone", "13800138000"},
                       {"email", "old@example.com"},
                       {"dailyAvailableTime", 120},
                       {"avatarUrl", QJsonValue()}};
}

QStringList toastsOf(const ToastOverlay &overlay)
{
    // toasts() cannot be called on a const overlay, hence the cast; the entries are only read.
    QStringList out;
    for (const ToastEntry &entry : const_cast<ToastOverlay &>(overlay).toasts()->entries())
        out << entry.message;
    return out;
}

// The body of the profile update sent last.
QByteArray lastPutBody(ScreenWorld &world)
{
    // Fetches and updates share this path, so the list is searched from its end for the newest
    // PUT. Without one the result is empty, which differs from the "{}" of a save that sends no
    // keys.
    const QList<FakeRequest> sent = world.api().requestsTo(kProfile);
    for (auto it = sent.crbegin(); it != sent.crend(); ++it) {
        if (it->method == "PUT")
            return it->body;
    }
    return {};
}

// Called once to write the file and again for the expected upload, so it has to give the same
// bytes each time.
QByteArray pngBytes()
{
    return bm::test::pictureBytes(QSize(8, 8), Qt::darkMagenta);
}

// A world on the editor pushed over "/profile", with the student's profile
// loaded into the user holder.
struct EditWorld {
    ScreenWorld world{u"/profile"_s};
    ToastOverlay overlay;
    ScriptedFileDialogs dialogs;
    QTemporaryDir folder;

    // The replies are set before the fetch that needs them. Passing false leaves the user holder
    // empty, as when the page is opened before anything has loaded the profile.
    explicit EditWorld(bool loadProfile = true)
    {
        FileDialogs::setInstance(&dialogs);
        world.api().replyEnvelope("GET", kProfile, student());
        world.api().replyEnvelope("GET", kStudyProfile, QJsonValue());
        if (loadProfile)
            bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile());
        world.router.pushPage(u"/profile/edit"_s);
    }
    // Open sheets are closed first, then running requests get up to ten seconds to end while the
    // fake server still exists. The dialogs pointer is cleared last, before the member it points
    // to is destroyed.
    ~EditWorld()
    {
        SheetHost::instance()->dismissAll();
        if (!QTest::qWaitFor([] { return transfersInFlight() == 0; }, 10000))
            qWarning("requests still in flight");
        FileDialogs::setInstance(nullptr);
    }

    // Empty bytes give an existing file of length 0. The file disappears with the folder when the
    // EditWorld ends.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Counts the PUT requests to all paths. The tests subtract it from the requests to the profile
    // path to get the number of fetches.
    int puts() { return int(world.paths("PUT").size()); }
};

} // namespace

class TestProfileEditScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fieldsAreReadOnce()
    {
        EditWorld w;
        ProfileEditScreenState state;
        QCOMPARE(state.nickname(), u"小澄"_s);
        QCOMPARE(state.email(), u"old@example.com"_s);
        QCOMPARE(state.dailyTime(), u"120"_s);
        QCOMPARE(state.uidText(), u"1234567"_s);
        QCOMPARE(state.phoneText(), u"13800138000"_s);

        // A later profile changes the UID and phone shown, not the fields.
        QJsonObject changed = student();
        changed.insert("nickname", "别的名字");
        changed.insert("uid", "7654321");
        // With the key gone the page has to show "--" and not keep the old number.
        changed.remove("phone");
        w.world.api().replyEnvelope("GET", kProfile, changed);
        bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile());
        QCOMPARE(state.nickname(), u"小澄"_s);
        QCOMPARE(state.uidText(), u"7654321"_s);
        QCOMPARE(state.phoneText(), u"--"_s);
    }

    // Opened straight by its route after sign-in, before anything loaded the
    // profile: the page asks for it and reads the fields when it lands.
    void fieldsAreReadWhenTheFirstProfileLands()
    {
        EditWorld w(false);
        // Makes sure that no user is left over from an earlier test; otherwise the fields would be
        // filled at once and the wait below would prove nothing.
        QVERIFY(!ProviderContainer::instance()->userNotifier()->hasUser());
        ProfileEditScreenState state;
        // Created before the event loop runs again, so the signal sent when the profile lands is
        // not missed.
        QSignalSpy fields(&state, &ProfileEditScreenState::fieldsChanged);
        QCOMPARE(state.nickname(), QString());
        QCOMPARE(state.uidText(), u"--"_s);
        QTRY_COMPARE(state.nickname(), u"小澄"_s);
        QCOMPARE(state.email(), u"old@example.com"_s);
        QCOMPARE(state.dailyTime(), u"120"_s);
        QCOMPARE(state.uidText(), u"1234567"_s);
        QCOMPARE(state.phoneText(), u"13800138000"_s);
        // The three fields arrive with a single signal, and the next line shows that the page
        // asked for the profile only once.
        QCOMPARE(fields.size(), 1);
        QCOMPARE(w.world.api().countTo(kProfile), 1);

        // Read once: a later profile does not touch them.
        QJsonObject changed = student();
        changed.insert("nickname", "别的名字");
        w.world.api().replyEnvelope("GET", kProfile, changed);
        bm::test::waitFor(ProviderContainer::instance()->userNotifier()->fetchProfile());
        QCOMPARE(state.nickname(), u"小澄"_s);
    }

    void whatWasTypedBeforeTheProfileLandsStays()
    {
        EditWorld w(false);
        ProfileEditScreenState state;
        // Typing in one field is enough to keep the profile out of all three: email and daily time
        // stay empty below although the profile has values for them.
        state.setNickname(u"自己起的"_s);
        // The UID follows the profile, so its change tells that the profile has landed and the
        // fields can be judged.
        QTRY_COMPARE(state.uidText(), u"1234567"_s);
        QCOMPARE(state.nickname(), u"自己起的"_s);
        QCOMPARE(state.email(), QString());
        QCOMPARE(state.dailyTime(), QString());
    }

    void withoutAProfileTheFieldsStartEmpty()
    {
        EditWorld w(false);
        // The profile cannot be had: the page stays usable with empty fields.
        w.world.api().replyEnvelope("GET", kProfile, QJsonValue(), 500, u"服务器繁忙"_s);
        ProfileEditScreenState state;
        // Waits until the request has arrived and then lets the failure be handled, since the
        // fields are empty before the answer too.
        QTRY_COMPARE(w.world.api().countTo(kProfile), 1);
        ScreenWorld::settle();
        QCOMPARE(state.nickname(), QString());
        QCOMPARE(state.email(), QString());
        QCOMPARE(state.dailyTime(), QString());
        QCOMPARE(state.uidText(), u"--"_s);
        // Only what is typed is sent.
        w.world.api().replyEnvelope("PUT", kProfile, student());
        state.setEmail(u"new@example.com"_s);
        bm::test::waitFor(state.runSave());
        // The nickname and the daily time were not typed, so their keys are absent instead of
        // being sent as empty values that could overwrite stored ones.
        QCOMPARE(QJsonDocument::fromJson(lastPutBody(w.world)).object(), QJsonObject({{"email", "new@example.com"}}));
    }

    // The body is compared byte for byte, so the order of the keys counts: nickname,
    // dailyAvailableTime, email.
    void saveSendsOnlyTheGivenKeys_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("daily");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("nickname only") << u"新名字"_s << QString() << QString()
                                       << QByteArray(R"({"nickname":"新名字"})");
        // The spaces around the nickname are sent as typed, while "abc" is not a number and its
        // key is left out without stopping the save.
        QTest::newRow("untrimmed") << u" 空格 "_s << QString() << u"abc"_s << QByteArray(R"({"nickname":" 空格 "})");
        QTest::newRow("minutes as a number")
            << QString() << QString() << u"90"_s << QByteArray(R"({"dailyAvailableTime":90})");
        // Only whole minutes are sent: "1.5" is dropped, not cut to 1.
        QTest::newRow("fraction left out")
            << QString() << u"a@b.cn"_s << u"1.5"_s << QByteArray(R"({"email":"a@b.cn"})");
        QTest::newRow("all three in order")
            << u"甲"_s << u"a@b.cn"_s << u"45"_s
            << QByteArray(R"({"nickname":"甲","dailyAvailableTime":45,"email":"a@b.cn"})");
        // With nothing to send, the request still goes out with an empty object and counts as a
        // successful save.
        QTest::newRow("nothing") << QString() << QString() << QString() << QByteArray("{}");
    }

    void saveSendsOnlyTheGivenKeys()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, email);
        QFETCH(QString, daily);
        QFETCH(QByteArray, body);
        EditWorld w;
        ProfileEditScreenState state;
        state.setNickname(nickname);
        state.setEmail(email);
        state.setDailyTime(daily);
        w.world.api().replyEnvelope("PUT", kProfile, student());
        // The count for the path includes fetches and updates, so the updates are taken off. With
        // one fetch before, the end is 3 requests less 1 PUT, which makes 2.
        const int fetchesBefore = w.world.api().countTo(kProfile) - w.puts();
        // Runs the save to its end, unlike save(), which returns at once and is used where a
        // request has to stay open.
        bm::test::waitFor(state.runSave());
        QCOMPARE(lastPutBody(w.world), body);
        // Saved: the profile is fetched again, the page closes with the toast.
        QCOMPARE(w.world.router.location(), u"/profile"_s);
        QCOMPARE(toastsOf(w.overlay), QStringList{u"保存成功"_s});
        QCOMPARE(w.world.haptics.events.last(), u"light"_s);
        // Retried because the new fetch need not have reached the server when the save ends.
        QTRY_COMPARE(w.world.api().countTo(kProfile) - w.puts(), fetchesBefore + 1);
        QVERIFY(!state.saving());
    }

    // The dialog text is the title and the message joined by "|". A refusal shows the server's own
    // words, a lost connection a general text with "保存失败: " before it.
    void failedSavesKeepThePage_data()
    {
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("refused") << true << u"保存失败|邮箱格式不正确"_s;
        QTest::newRow("connection dropped") << false << u"保存失败|保存失败: 网络连接失败，请检查网络设置"_s;
    }

    void failedSavesKeepThePage()
    {
        QFETCH(bool, refuse);
        QFETCH(QString, dialog);
        EditWorld w;
        ProfileEditScreenState state;
        state.setEmail(u"bad"_s);
        if (refuse)
            w.world.api().replyEnvelope("PUT", kProfile, QJsonValue(), 400, u"邮箱格式不正确"_s);
        else
            w.world.api().dropOn("PUT", kProfile);
        bm::test::waitFor(state.runSave());
        QCOMPARE(ScreenWorld::openDialogText(), dialog);
        QCOMPARE(w.world.router.location(), u"/profile/edit"_s);
        // What was typed has to survive the failure, so that the user can correct it and save
        // again.
        QCOMPARE(state.email(), u"bad"_s);
        QVERIFY(!state.saving());
        QVERIFY(toastsOf(w.overlay).isEmpty());
    }

    void aSaveRunsOnceAtATime()
    {
        EditWorld w;
        ProfileEditScreenState state;
        // The server takes the request but holds back the answer, which keeps the first save
        // running for as long as the test needs.
        w.world.api().stall("PUT", kProfile);
        state.save();
        QTRY_VERIFY(state.saving());
        QTRY_COMPARE(w.puts(), 1);
        state.save();
        // Gives a second request the time to show up; without this the count below could be read
        // too early.
        ScreenWorld::settle();
        QCOMPARE(w.puts(), 1);
        QTRY_COMPARE(w.world.api().held().size(), 1);
        // Releasing the answer lets the first save finish, which closes the page and clears the
        // saving flag.
        w.world.api().held().first().sendEnvelope(student());
        QTRY_VERIFY(!state.saving());
        QCOMPARE(w.world.router.location(), u"/profile"_s);
    }

    // The first column chooses both what the file dialog returns and how the server answers. Only
    // the last three rows get as far as the server.
    void avatarUpload_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("cancelled") << u"cancel"_s << QString() << false;
        QTest::newRow("empty file") << u"empty"_s << u"提示|无法读取文件内容"_s << false;
        QTest::newRow("unreadable file") << u"missing"_s << u"上传失败|选择文件失败: 无法打开文件 gone.png"_s << false;
        QTest::newRow("refused") << u"refuse"_s << u"上传失败|不支持的图片格式"_s << false;
        // The answer has status 200 but null data. It counts as a failure, and the server's
        // message is shown.
        QTest::newRow("no data") << u"nodata"_s << u"上传失败|服务繁忙"_s << false;
        QTest::newRow("uploaded") << u"ok"_s << u"提示|头像已更新"_s << true;
    }

    void avatarUpload()
    {
        QFETCH(QString, how);
        QFETCH(QString, dialog);
        QFETCH(bool, uploaded);
        EditWorld w;
        ProfileEditScreenState state;
        // A cancelled dialog is an empty optional, and no alert follows. For "missing" the path is
        // handed over without the file ever being written.
        if (how == u"cancel"_s)
            w.dialogs.answers << std::nullopt;
        else if (how == u"empty"_s)
            w.dialogs.answers << w.file(u"empty.png"_s, {});
        else if (how == u"missing"_s)
            w.dialogs.answers << w.folder.filePath(u"gone.png"_s);
        else
            w.dialogs.answers << w.file(u"me.png"_s, pngBytes());
        QJsonObject answer = student();
        answer.insert("avatarUrl", "/api/files/image/avatar-7.png");
        if (how == u"refuse"_s)
            w.world.api().replyEnvelope("POST", kAvatar, QJsonValue(), 400, u"不支持的图片格式"_s);
        else if (how == u"nodata"_s)
            w.world.api().replyEnvelope("POST", kAvatar, QJsonValue(), 200, u"服务繁忙"_s);
        else
            w.world.api().replyEnvelope("POST", kAvatar, answer);
        const int fetchesBefore = w.world.api().countTo(kProfile);

        bm::test::waitFor(state.runPickAndUploadAvatar());
        QCOMPARE(ScreenWorld::openDialogText(), dialog);
        QVERIFY(!state.uploading());
        const bool sent = how == u"refuse"_s || how == u"nodata"_s || how == u"ok"_s;
        QCOMPARE(w.world.api().countTo(kAvatar), sent ? 1 : 0);
        if (sent) {
            // The picture goes out as the form part "file" with the name alone, not the local
            // path, and with its bytes unchanged.
            const auto part = w.world.api().requestsTo(kAvatar).last().formPart(u"file"_s);
            QVERIFY(part);
            QCOMPARE(part->fileName, u"me.png"_s);
            QCOMPARE(part->data, pngBytes());
        }
        // The URL is taken over as the server sent it, a path without a host. After a failure it
        // stays empty, as in the loaded profile.
        QCOMPARE(state.avatarUrl(), uploaded ? u"/api/files/image/avatar-7.png"_s : QString());
        if (uploaded)
            QTRY_COMPARE(w.world.api().countTo(kProfile), fetchesBefore + 1);
    }

    void aTapDuringAnUploadDoesNothing()
    {
        EditWorld w;
        ProfileEditScreenState state;
        // Two answers are queued, so a second dialog would have a file to return; that just one
        // was asked for shows that the second tap was ignored.
        w.dialogs.answers << w.file(u"me.png"_s, pngBytes()) << w.file(u"me.png"_s, pngBytes());
        w.world.api().stall("POST", kAvatar);
        state.pickAvatar();
        QTRY_VERIFY(state.uploading());
        QTRY_COMPARE(w.world.api().countTo(kAvatar), 1);
        state.pickAvatar();
        ScreenWorld::settle();
        QCOMPARE(w.dialogs.asked.size(), 1);
        QTRY_COMPARE(w.world.api().held().size(), 1);
        // Ends the held upload with an error, after which the page must be ready for another try.
        w.world.api().held().first().sendEnvelope(QJsonValue(), 500, u"稍后再试"_s);
        QTRY_VERIFY(!state.uploading());
        QCOMPARE(ScreenWorld::openDialogText(), u"上传失败|稍后再试"_s);
    }

    // Muted is expected only when there is no study profile at all, not whenever "未设定" is shown.
    void goalRow_data()
    {
        QTest::addColumn<QJsonValue>("profile");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("subjects");
        QTest::addColumn<bool>("muted");
        QTest::newRow("none") << QJsonValue() << u"未设定"_s << QString() << true;
        // The goal text wins over the label when both are present, and the subjects are joined
        // with "、".
        QTest::newRow("goal text first") << QJsonValue(
            QJsonObject{{"goalText", "考研上岸"}, {"goalLabel", "考研"}, {"subjects", QJsonArray{"数学", "英语"}}})
                                         << u"考研上岸"_s << u"科目：数学、英语"_s << false;
        QTest::newRow("label when text is null")
            << QJsonValue(QJsonObject{{"goalText", QJsonValue()}, {"goalLabel", "考研 · 北京大学"}})
            << u"考研 · 北京大学"_s << QString() << false;
        // Numbers in the label or among the subjects are shown as text instead of being dropped.
        QTest::newRow("number as text") << QJsonValue(
            QJsonObject{{"goalLabel", 408}, {"subjects", QJsonArray{408, "英语"}}})
                                        << u"408"_s << u"科目：408、英语"_s << false;
        // An empty goal text is still a given value, so the label is not used in its place. The
        // row shows "未设定" but is not muted, because a profile exists.
        QTest::newRow("empty goal") << QJsonValue(QJsonObject{{"goalText", ""}, {"goalLabel", "不读"}}) << u"未设定"_s
                                    << QString() << false;
    }

    void goalRow()
    {
        QFETCH(QJsonValue, profile);
        QFETCH(QString, goal);
        QFETCH(QString, subjects);
        QFETCH(bool, muted);
        EditWorld w;
        w.world.api().replyEnvelope("GET", kStudyProfile, profile);
        ProfileEditScreenState state;
        // Created right after the state and before the event loop runs, so the signal for the
        // first answer is counted.
        QSignalSpy changed(&state, &ProfileEditScreenState::changed);
        QTRY_COMPARE(w.world.api().countTo(kStudyProfile), 1);
        // The row starts as "未设定", muted: wait for the answer itself.
        QTRY_VERIFY(changed.count() > 0);
        QTRY_COMPARE(state.goalMuted(), muted);
        QCOMPARE(state.goalText(), goal);
        QCOMPARE(state.subjectsText(), subjects);
    }

    void goalFormRefetchesOnlyWhenSaved()
    {
        EditWorld w;
        // The sheet host is shared by the process, so the presenter attached here is detached
        // again at the end of the test.
        SheetHost::instance()->attachPresenter();
        w.world.api().replyEnvelope("GET", kStudyProfile, QJsonObject{{"goalLabel", "考研"}});
        ProfileEditScreenState state;
        QTRY_COMPARE(state.goalText(), u"考研"_s);
        const int profileFetches = w.world.api().countTo(kProfile);

        // Closed without saving: nothing is fetched again.
        state.openGoalForm();
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        // A study profile was loaded before, so the form opens with values to edit.
        QVERIFY(SheetHost::instance()->top()->properties().value(u"hasInitial"_s).toBool());
        SheetHost::instance()->top()->dismiss();
        ScreenWorld::settle();
        QCOMPARE(w.world.api().countTo(kStudyProfile), 1);

        // Saved: the study profile and the user's profile are read again.
        w.world.api().replyEnvelope("GET", kStudyProfile, QJsonObject{{"goalLabel", "考证"}});
        state.openGoalForm();
        QTRY_COMPARE(SheetHost::instance()->count(), 1);
        // Closing with true is the form's report that it was saved; the dismissal above gives no
        // such result and must not cause a fetch.
        SheetHost::instance()->top()->close(true);
        QTRY_COMPARE(state.goalText(), u"考证"_s);
        QTRY_COMPARE(w.world.api().countTo(kProfile), profileFetches + 1);
        SheetHost::instance()->detachPresenter();
    }
};

QTEST_MAIN(TestProfileEditScreen)
#include "tst_profile_edit_screen.moc"

// The stand-in's user area as the profile editor and the settings page use
// it: a profile update keeps only the keys sent, a bad value is refused in
// Chinese and keeps nothing of the request, the avatar and the background
// are kept and served back, and the background can be cleared. The study
// profile carries its goal's label.

#include "api/agent_api.h"
#include "api/user_api.h"
#include "standin_env.h"
#include "support/picture_bytes.h"
#include "support/wait_for.h"
#include "utils/api_error.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

using namespace bm;
using bm::test::StandInEnv;
using namespace Qt::StringLiterals;

namespace {

UserModel profileOf(QCoro::Task<ApiResponse<UserModel>> call)
{
    ApiResponse<UserModel> answer = bm::test::waitFor(std::move(call));
    if (!answer.data)
        qFatal("no profile: %s", qPrintable(answer.message));
    return *answer.data;
}

QByteArray png()
{
    return bm::test::pictureBytes(QSize(4, 4), Qt::darkCyan);
}

// The bytes served at a server path, fetched without a token.
QByteArray served(StandInEnv &env, const QString &path)
{
    QNetworkAccessManager network;
    // The profile's picture addresses are paths on the server, so the base has to be put before
    // them.
    QNetworkReply *reply = network.get(QNetworkRequest(QUrl(env.service.usageBase() + path)));
    // After ten seconds the request is aborted, which gives the reply an error and so an empty
    // result; the comparison with the picture then fails instead of hanging.
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000))
        reply->abort();
    const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    delete reply;
    return body;
}

} // namespace

class TestUserArea : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateKeepsOnlyTheKeysSent()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const UserModel before = profileOf(UserApi().getProfile());
        ProfileUpdate update;
        update.nickname = u"新昵称"_s;
        const UserModel after = profileOf(UserApi().updateProfile(update));
        QCOMPARE(after.nickname.value_or(QString()), u"新昵称"_s);
        QCOMPARE(after.email, before.email);
        QCOMPARE(after.studyGoal, before.studyGoal);
        QCOMPARE(after.dailyAvailableTime, before.dailyAvailableTime);

        // Clears the nickname from the first update. Were it sent again, finding it unchanged
        // below would not show that the server keeps keys that were left out.
        update = {};
        update.dailyAvailableTime = 90;
        update.email = u"me@example.com"_s;
        const UserModel again = profileOf(UserApi().updateProfile(update));
        QCOMPARE(again.nickname.value_or(QString()), u"新昵称"_s);
        QCOMPARE(again.dailyAvailableTime.value_or(0), 90);
        QCOMPARE(again.email.value_or(QString()), u"me@example.com"_s);
        // Nothing sent changes nothing.
        QCOMPARE(profileOf(UserApi().updateProfile({})).nickname, again.nickname);
    }

    void badValuesAreRefused_data()
    {
        QTest::addColumn<QString>("nickname");
        QTest::addColumn<QString>("email");
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("message");
        // Each row spoils one field and leaves the others good, so the expected message shows
        // which check refused the request.
        QTest::newRow("email without @") << u"好名字"_s << u"not-an-email"_s << qint64(60) << u"邮箱格式不正确"_s;
        QTest::newRow("email without domain") << u"好名字"_s << u"a@b"_s << qint64(60) << u"邮箱格式不正确"_s;
        // Three spaces would fit the range of 1 to 20 by raw length; the refusal shows that blanks
        // at the ends do not count.
        QTest::newRow("blank nickname") << u"   "_s << u"ok@example.com"_s << qint64(60)
                                        << u"昵称长度需在 1-20 个字符之间"_s;
        // This row lies above the upper bound of 1440 and the next one below 0.
        QTest::newRow("too many minutes")
            << u"好名字"_s << u"ok@example.com"_s << qint64(2000) << u"每日可用时间需在 0-1440 分钟之间"_s;
        QTest::newRow("negative minutes")
            << u"好名字"_s << u"ok@example.com"_s << qint64(-5) << u"每日可用时间需在 0-1440 分钟之间"_s;
    }

    void badValuesAreRefused()
    {
        QFETCH(QString, nickname);
        QFETCH(QString, email);
        QFETCH(qint64, minutes);
        QFETCH(QString, message);
        StandInEnv env;
        bm::test::signInStudent();
        const UserModel before = profileOf(UserApi().getProfile());
        ProfileUpdate update;
        update.nickname = nickname;
        update.email = email;
        update.dailyAvailableTime = minutes;
        try {
            bm::test::waitFor(UserApi().updateProfile(update));
            // Reached only if the update went through, since a refusal jumps to the handler.
            QFAIL("a bad value was accepted");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
            QCOMPARE(e.serverMessage(), message);
        }
        // None of the request was kept, not even its good keys.
        const UserModel after = profileOf(UserApi().getProfile());
        // Compared with the profile read before the update, so the test does not depend on the
        // demo's actual values.
        QCOMPARE(after.nickname, before.nickname);
        QCOMPARE(after.email, before.email);
        QCOMPARE(after.dailyAvailableTime, before.dailyAvailableTime);
    }

    void avatarAndBackgroundAreServedBack()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const QByteArray picture = png();
        const UserModel withAvatar = profileOf(UserApi().uploadAvatar(u"me.png"_s, picture));
        QVERIFY(withAvatar.avatarUrl);
        // The same bytes must come back, so the server may not scale or re-encode what it was
        // sent.
        QCOMPARE(served(env, *withAvatar.avatarUrl), picture);
        QCOMPARE(profileOf(UserApi().getProfile()).avatarUrl, withAvatar.avatarUrl);

        const UserModel withBackground = profileOf(UserApi().uploadBackground(u"sea.png"_s, picture));
        QVERIFY(withBackground.backgroundUrl);
        // Both uploads have the same content and still need addresses of their own; a store that
        // named files by content alone would fail here.
        QVERIFY(withBackground.backgroundUrl != withAvatar.avatarUrl);
        QCOMPARE(served(env, *withBackground.backgroundUrl), picture);

        // Called without a picture, this clears the background; the avatar has to survive it.
        const UserModel cleared = profileOf(UserApi().updateBackground());
        QVERIFY(!cleared.backgroundUrl);
        QCOMPARE(cleared.avatarUrl, withAvatar.avatarUrl);
    }

    void uploadsThatAreNoPicturesAreRefused()
    {
        StandInEnv env;
        bm::test::signInStudent();
        try {
            // Neither the file name nor the content is that of a picture, so the test does not
            // tell which of them the server goes by.
            bm::test::waitFor(UserApi().uploadAvatar(u"notes.txt"_s, QByteArrayLiteral("plain text")));
            QFAIL("a text file was taken as an avatar");
        } catch (const ApiError &e) {
            QVERIFY(e.isRefused());
            QCOMPARE(e.serverMessage(), u"不支持的图片格式"_s);
        }
        // This also relies on the demo student starting without an avatar.
        QVERIFY(!profileOf(UserApi().getProfile()).avatarUrl);
    }

    void studyProfileCarriesItsGoalLabel()
    {
        StandInEnv env;
        bm::test::signInStudent();
        const ApiResponse<StudyProfile> answer = bm::test::waitFor(AgentApi().studyProfile());
        // On failure this leaves the test, so the lines below never read from an empty answer.
        QVERIFY(answer.data);
        QCOMPARE(answer.data->goalLine(), u"考研 · 清华大学 · 计算机科学与技术"_s);
        QCOMPARE(answer.data->subjects.size(), 3);
    }
};

QTEST_MAIN(TestUserArea)
#include "tst_user_area.moc"

/*
 * Checks that each account, user, admin and version call sends exactly the expected request and
 * turns the answer into its type. A table of cases pairs a call with the method, path, query and
 * body it must produce; endpoint() runs one case per row against a fresh SessionEnv whose server
 * gives the canned answer. The remaining tests cover uploads, refusals with null data, and data of
 * the wrong shape, which must end in a ParseError. The canned JSON values at the top are shared by
 * these tests, so changing one affects both the answers and the checks on them.
 */
#include "api/admin_api.h"
#include "api/auth_api.h"
#include "api/user_api.h"
#include "api/version_api.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QTest>

#include <functional>

using namespace bm;
using namespace bm::test;

namespace {

// isUser() compares against these two values, so both places must change together.
const QJsonObject kUser{{QStringLiteral("id"), 9}, {QStringLiteral("nickname"), QStringLiteral("小澄")}};
const QJsonObject kAuth{{QStringLiteral("userId"), 9},
                        {QStringLiteral("token"), QStringLiteral("t")},
                        {QStringLiteral("refreshToken"), QStringLiteral("r")},
                        {QStringLiteral("expiresIn"), 7200}};
// Also used as the wrong shape where a list is expected, just as kList is where a map or record is
// expected.
const QJsonObject kMap{{QStringLiteral("totalUsers"), 3}};
const QJsonArray kList{QJsonObject{{QStringLiteral("device"), QStringLiteral("PC")}}};

// Awaits a call and checks that its data came through the converter.
template<class T>
std::function<void()> check(std::function<QCoro::Task<ApiResponse<T>>()> call,
                            std::function<bool(const T &)> dataOk = {})
{
    // Nothing is sent yet: the call is started when the returned function runs, after endpoint()
    // has set up its server. Both functions are captured by value because the arguments are gone
    // by then.
    return [call, dataOk] {
        const ApiResponse<T> response = bm::test::waitFor(call()); // raises on a refusal
        // Without a predicate it is enough that the call finishes. A failing QVERIFY leaves only
        // this lambda, so the caller has to ask QtTest whether the test has failed.
        if (dataOk)
            QVERIFY(response.data && dataOk(*response.data));
    };
}

bool isUser(const UserModel &u)
{
    // The nickname is optional; comparing an empty optional with a string is false, so a missing
    // nickname fails too.
    return u.id == 9 && u.nickname == QStringLiteral("小澄");
}

// One call together with the request it must cause and the data the server answers with.
struct Case {
    const char *name;
    std::function<void()> run;
    QByteArray method;
    QString path;
    QString query;     // as received, decoded
    QByteArray body;   // exact; empty for none
    QJsonValue answer; // the envelope's data
};

// The list is built anew on each call, and endpoint() finds its case by position. The order must
// therefore be the same every time, so nothing here may depend on changing state.
QList<Case> cases()
{
    using Raw = QJsonValue;
    // Bodies are compared byte for byte, so the key order in these texts counts. QJsonObject would
    // sort the keys and put "password" before "phone"; the calls must keep the order written here.
    // Rows that call without arguments, such as getLoginRecords() with limit=20 or getApiUsage()
    // with days=7, also fix the default values.
    return {
        {"login",
         check<AuthResponse>([] { return AuthApi().login(QStringLiteral("138"), QStringLiteral("pw")); },
                             [](const AuthResponse &a) { return a.userId == 9 && a.token == "t"; }),
         "POST", "/api/auth/login", "", R"({"phone":"138","password":"pw"})", kAuth},
        {"register with nickname", check<AuthResponse>([] {
             // The underscore is needed because `register` is a reserved word in C++.
             return AuthApi().register_(QStringLiteral("138"), QStringLiteral("pw"), QStringLiteral("1234"),
                                        QStringLiteral("阿明"));
         }),
         "POST", "/api/auth/register", "",
         R"({"phone":"138","password":"pw","verificationCode":"1234","nickname":"阿明"})", kAuth},
        {"register without nickname", check<AuthResponse>([] {
             // Leaving out the nickname still sends the key, with null as its value.
             return AuthApi().register_(QStringLiteral("138"), QStringLiteral("pw"), QStringLiteral("1234"));
         }),
         "POST", "/api/auth/register", "",
         R"({"phone":"138","password":"pw","verificationCode":"1234","nickname":null})", kAuth},
        {"sendSmsCode", check<Raw>([] { return AuthApi().sendSmsCode(QStringLiteral("+86 138")); }), "POST",
         "/api/auth/sms-code", "phone=+86 138&type=register", "", QJsonValue()},
        {"resetPassword",
         check<Raw>([] { return AuthApi().resetPassword(QStringLiteral("RC-1"), QStringLiteral("new")); }), "POST",
         "/api/auth/password-reset", "", R"({"code":"RC-1","newPassword":"new"})", QJsonValue()},

        {"getProfile", check<UserModel>([] { return UserApi().getProfile(); }, isUser), "GET", "/api/user/profile", "",
         "", kUser},
        {"updateProfile, one field",
         check<UserModel>([] { return UserApi().updateProfile({.dailyAvailableTime = 120}); }, isUser), "PUT",
         "/api/user/profile", "", R"({"dailyAvailableTime":120})", kUser},
        {"updateProfile, all fields", check<UserModel>([] {
             // An empty study goal that was set is sent as "", while a field that was not set is
             // left out, as the one-field row shows.
             return UserApi().updateProfile({.nickname = QStringLiteral("n"),
                                             .studyGoal = QString(),
                                             .dailyAvailableTime = 30,
                                             .email = QStringLiteral("e@x.cn")});
         }),
         "PUT", "/api/user/profile", "", R"({"nickname":"n","studyGoal":"","dailyAvailableTime":30,"email":"e@x.cn"})",
         kUser},
        {"updateProfile, nothing", check<UserModel>([] { return UserApi().updateProfile({}); }), "PUT",
         "/api/user/profile", "", "{}", kUser},
        {"getProfileSummary",
         check<QJsonObject>([] { return UserApi().getProfileSummary(); },
                            [](const QJsonObject &o) { return o == kMap; }),
         "GET", "/api/user/profile-summary", "", "", kMap},
        {"deleteAccount", check<Raw>([] { return UserApi().deleteAccount(); }), "DELETE", "/api/user", "", "",
         QJsonValue(QStringLiteral("anything"))},
        {"getLoginRecords",
         check<QJsonArray>([] { return UserApi().getLoginRecords(); }, [](const QJsonArray &a) { return a == kList; }),
         "GET", "/api/user/login-records", "limit=20", "", kList},
        {"changePassword",
         check<Raw>([] { return UserApi().changePassword(QStringLiteral("o"), QStringLiteral("n")); }), "POST",
         "/api/user/password", "", R"({"oldPassword":"o","newPassword":"n"})", QJsonValue()},
        {"logoutAllDevices", check<Raw>([] { return UserApi().logoutAllDevices(); }), "POST", "/api/user/logout-all",
         "", "", QJsonValue()},
        {"updateBackground", check<UserModel>([] { return UserApi().updateBackground(); }, isUser), "PUT",
         "/api/user/background", "backgroundUrl=", "", kUser},

        {"getOverview",
         check<QJsonObject>([] { return AdminApi().getOverview(); }, [](const QJsonObject &o) { return o == kMap; }),
         "GET", "/api/admin/overview", "", "", kMap},
        {"getUsers", check<QJsonArray>([] { return AdminApi().getUsers(); }), "GET", "/api/admin/users", "", "", kList},
        {"deleteUser", check<Raw>([] { return AdminApi().deleteUser(42); }), "DELETE", "/api/admin/users/42", "", "",
         QJsonValue(5)},
        {"createPasswordResetCode", check<QJsonObject>([] {
             // The user id goes into the path; the password and the reason go into the body.
             return AdminApi().createPasswordResetCode(42, QStringLiteral("admin-pw"), QStringLiteral("忘记密码"));
         }),
         "POST", "/api/admin/users/42/password-reset", "", R"({"adminPassword":"admin-pw","reason":"忘记密码"})", kMap},
        {"getApiUsage", check<QJsonArray>([] { return AdminApi().getApiUsage(); }), "GET", "/api/admin/api-usage",
         "days=7", "", kList},
        {"getActivity", check<QJsonArray>([] { return AdminApi().getActivity(); }), "GET", "/api/admin/activity",
         "days=7", "", kList},

        {"checkUpdate", check<VersionCheckResult>([] { return VersionApi().checkUpdate(204); }), "GET",
         "/api/version/check", "platform=windows&versionCode=204", "", kMap},
    };
}

} // namespace

// QtTest calls a slot ending in _data first and then runs the slot of the same name once for each
// row it added.
class TestAccountEndpoints : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void endpoint_data();
    void endpoint();
    void uploads_data();
    void uploads();
    void nullDataSkipsConverter();
    void convertersReject_data();
    void convertersReject();
    void userModel_data();
    void userModel();
};

void TestAccountEndpoints::endpoint_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    // Only the position travels through the test table, since a Case holds functions and is not a
    // type known to QVariant.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void TestAccountEndpoints::endpoint()
{
    QFETCH(int, index);
    const Case c = cases().at(index);
    SessionEnv env;
    // Signing in first gives the client a token, which the header check at the end expects on
    // every row, login and register included.
    env.signIn(1, QStringLiteral("tok"), QStringLiteral("ref"));
    // The fallback answers whatever path is asked for, so a wrong path shows as a failed
    // comparison below and not as a call without an answer.
    env.api.setFallback([answer = c.answer](const FakeRequest &, FakeResponder r) { r.sendEnvelope(answer); });
    c.run();
    // A check that failed inside run() only left its own lambda; without this the test would go on
    // comparing after a failure.
    if (QTest::currentTestFailed())
        return;
    // Exactly one request also means that no token refresh and no repetition took place.
    QCOMPARE(env.api.requests().size(), 1);
    const FakeRequest req = env.api.last();
    QCOMPARE(req.method, c.method);
    QCOMPARE(req.path, c.path);
    // Decoding lets the rows be written as plain text, such as "phone=+86 138&type=register".
    QCOMPARE(req.query.toString(QUrl::FullyDecoded), c.query);
    QCOMPARE(req.body, c.body);
    QCOMPARE(req.header("Authorization"), QByteArray("Bearer tok"));
}

void TestAccountEndpoints::uploads_data()
{
    QTest::addColumn<bool>("avatar");
    QTest::newRow("avatar") << true;
    QTest::newRow("background") << false;
}

void TestAccountEndpoints::uploads()
{
    QFETCH(bool, avatar);
    SessionEnv env;
    env.api.setFallback([](const FakeRequest &, FakeResponder r) { r.sendEnvelope(kUser); });
    // The bytes contain line breaks and one outside ASCII, so a body builder that treated them as
    // text would be caught. The length is given explicitly.
    const QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    UserApi api;
    // Both methods return the same kind of task, and only the chosen one is called, so a single
    // upload is sent.
    const auto response = bm::test::waitFor(avatar ? api.uploadAvatar(QStringLiteral("me.png"), bytes)
                                                   : api.uploadBackground(QStringLiteral("me.png"), bytes));
    QVERIFY(response.data && isUser(*response.data));
    const FakeRequest req = env.api.last();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.path,
             avatar ? QStringLiteral("/api/user/avatar/upload") : QStringLiteral("/api/user/background/upload"));
    QVERIFY(req.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // One disposition header means one part: the file goes alone, without extra form fields.
    QCOMPARE(req.body.count("Content-Disposition"), 1);
    QVERIFY(req.body.contains(R"(form-data; name="file"; filename="me.png")"));
    QVERIFY(req.body.contains(bytes));
}

// Reads the same refusal in two ways: as the ApiError that a plain call raises, and as the
// response that whateverCode() returns in its place.
void TestAccountEndpoints::nullDataSkipsConverter()
{
    SessionEnv env;
    // The refusal sits in the envelope's code, which is why the error is of kind Refused and
    // carries 404 as code().
    env.api.setFallback([](const FakeRequest &, FakeResponder r) { r.sendEnvelope(QJsonValue(), 404, "用户不存在"); });
    try {
        bm::test::waitFor(UserApi().getProfile());
        QFAIL("a refusal gave an answer");
    } catch (const ApiError &e) {
        QCOMPARE(e.kind(), ApiError::Kind::Refused);
        QCOMPARE(e.code(), 404);
        QCOMPARE(e.serverMessage(), QStringLiteral("用户不存在"));
    }
    // The converter never saw the null data of the refusal.
    const auto refused = bm::test::waitFor(whateverCode(UserApi().getProfile()));
    QCOMPARE(refused.message, QStringLiteral("用户不存在"));
    QVERIFY(!refused.data);
    // The same holds for a list converter: null data leaves the optional empty and raises no
    // ParseError.
    QVERIFY(!bm::test::waitFor(whateverCode(AdminApi().getUsers())).data);
}

void TestAccountEndpoints::convertersReject_data()
{
    // Selects the call in convertersReject(): 0 is getProfile, 1 getOverview, 2 getLoginRecords,
    // and 3 falls to the default branch, login.
    QTest::addColumn<int>("which");
    QTest::addColumn<QJsonValue>("data");
    QTest::newRow("record from a list") << 0 << QJsonValue(kList);
    QTest::newRow("record missing id") << 0
                                       << QJsonValue(QJsonObject{{QStringLiteral("nickname"), QStringLiteral("x")}});
    QTest::newRow("map from a list") << 1 << QJsonValue(kList);
    QTest::newRow("list from a map") << 2 << QJsonValue(kMap);
    QTest::newRow("auth without expiresIn")
        << 3
        << QJsonValue(QJsonObject{{QStringLiteral("userId"), 1},
                                  {QStringLiteral("token"), QStringLiteral("t")},
                                  {QStringLiteral("refreshToken"), QStringLiteral("r")}});
}

// The server reports success each time, so the shape of the data is the only thing left that can
// make the call fail.
void TestAccountEndpoints::convertersReject()
{
    QFETCH(int, which);
    QFETCH(QJsonValue, data);
    SessionEnv env;
    env.api.setFallback([data](const FakeRequest &, FakeResponder r) { r.sendEnvelope(data); });
    switch (which) {
    case 0:
        QVERIFY_THROWS_EXCEPTION(ParseError, bm::test::waitFor(UserApi().getProfile()));
        break;
    case 1:
        QVERIFY_THROWS_EXCEPTION(ParseError, bm::test::waitFor(AdminApi().getOverview()));
        break;
    case 2:
        QVERIFY_THROWS_EXCEPTION(ParseError, bm::test::waitFor(UserApi().getLoginRecords()));
        break;
    default:
        QVERIFY_THROWS_EXCEPTION(ParseError,
                                 bm::test::waitFor(AuthApi().login(QStringLiteral("p"), QStringLiteral("w"))));
    }
}

// The rows state the rules of the model: id is required, other fields may be absent or null, and a
// present field of the wrong type rejects the whole record. Neither "120" for a number nor 100 for
// a text is converted.
void TestAccountEndpoints::userModel_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::newRow("full") << QByteArray(R"({"id":1,"uid":"100","nickname":"n","phone":"138","email":"e",
        "avatarUrl":"/a.png","backgroundUrl":"/b.png","studyGoal":"考研","dailyAvailableTime":120,
        "createdAt":"2025-09-01T08:00:00"})")
                          << true;
    QTest::newRow("id only") << QByteArray(R"({"id":1})") << true;
    QTest::newRow("nulls") << QByteArray(R"({"id":1,"nickname":null,"createdAt":null})") << true;
    QTest::newRow("no id") << QByteArray(R"({"nickname":"n"})") << false;
    QTest::newRow("time as text") << QByteArray(R"({"id":1,"dailyAvailableTime":"120"})") << false;
    QTest::newRow("createdAt a number") << QByteArray(R"({"id":1,"createdAt":5})") << false;
    QTest::newRow("uid a number") << QByteArray(R"({"id":1,"uid":100})") << false;
}

void TestAccountEndpoints::userModel()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    const QJsonValue value = QJsonDocument::fromJson(json).object();
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(ParseError, UserModel::fromJson(value));
        return;
    }
    const UserModel user = UserModel::fromJson(value);
    // Each accepted row uses id 1.
    QCOMPARE(user.id, 1);
    // The expectation is read from the JSON text: true for the "full" row, false for "id only" and
    // "nulls", so null counts as no nickname.
    QCOMPARE(user.nickname.has_value(), json.contains(R"("nickname":"n")"));
}

QTEST_MAIN(TestAccountEndpoints)
#include "tst_account_endpoints.moc"

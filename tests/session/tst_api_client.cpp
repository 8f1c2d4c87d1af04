/*
 * Drives the shared ApiClient against local test servers and checks the whole life of a request:
 * building the URL, query and body, adding the bearer token, reading the envelope, and mapping
 * failures to ApiError or ParseError. Much of it concerns a 401: the client refreshes the tokens,
 * stores them and repeats the request once, and the tests fix when this must not happen or must
 * not end the session. SessionEnv supplies the API and usage servers, the token vault and the
 * settings, and is created afresh in each test that needs them. StorageUtil and the client are
 * global state, so the last test, which deletes the client, must stay last.
 */
#include "api/api_client.h"
#include "api/request_owner.h"
#include "api/transfer_count.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"
#include "utils/error_messages.h"
#include "utils/storage_util.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

#include <vector>

using namespace bm;
using namespace bm::test;

namespace {

// The path as the server sees it; callers pass "/things" and the client puts its base, ending in
// /api, in front.
const QString kPath = QStringLiteral("/api/things");
const QString kRefreshPath = QStringLiteral("/api/auth/refresh-token");

QJsonObject parse(const char *json)
{
    // Text that is not a JSON object gives an empty object and no error.
    return QJsonDocument::fromJson(json).object();
}

// Runs `task` and returns the ApiError it failed with (none when it did not
// fail with one).
template<class T>
std::optional<ApiError> failureOf(QCoro::Task<T> task)
{
    try {
        // Only ApiError is caught; a ParseError goes on to the calling test and fails it there.
        bm::test::waitFor(std::move(task));
    } catch (const ApiError &e) {
        // Returned as a copy, so the caller can examine it after the exception itself is gone.
        return e;
    }
    // Reached only when the task succeeded, so an empty result means that there was no failure.
    return std::nullopt;
}

QCoro::Task<ApiResponse<QJsonValue>> getThings()
{
    // The request starts with this call, not when the task is awaited; tests rely on this to have
    // several requests open at once.
    return ApiClient::shared().get(QStringLiteral("/things"));
}

// Answers 200 to the given bearer and 401 to anything else.
void acceptOnly(FakeServer &server, const QString &path, const QByteArray &token)
{
    // Takes any method. The token is captured by value because the handler stays with the server
    // after this function returns. Calling it again for the same path replaces the rule, which is
    // how a test lets a token expire.
    server.on("*", path, [token](const FakeRequest &req, FakeResponder r) {
        if (req.header("Authorization") == "Bearer " + token)
            r.sendEnvelope(QStringLiteral("ok"));
        else
            r.send(401, R"({"code":401,"message":"登录已过期"})");
    });
}

// Lists the headers in order of arrival, so a test can see both which tokens were used and how
// often. A request without the header adds an empty string.
QStringList bearersSentTo(const FakeServer &server, const QString &path)
{
    QStringList out;
    for (const FakeRequest &req : server.requestsTo(path))
        out << QString::fromUtf8(req.header("Authorization"));
    return out;
}

} // namespace

// The slots run in the order of declaration, which the final one depends on.
class TestApiClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void envelope_data();
    void envelope();
    void converterSkippedForNullData();
    void resolveUrl_data();
    void resolveUrl();
    void refreshUrlFor_data();
    void refreshUrlFor();
    void sendsQueryBodyAndJsonType();
    void statuses_data();
    void statuses();
    void refusalHelpers();
    void bearerOnlyToOwnHosts_data();
    void bearerOnlyToOwnHosts();
    void refreshesOnceAndRepeats();
    void refusedRefreshClearsSession_data();
    void refusedRefreshClearsSession();
    void failedRefreshKeepsSession_data();
    void failedRefreshKeepsSession();
    void unansweredRefreshKeepsSession();
    void tokenRenewedMeanwhileRepeatsWithoutRefresh();
    void concurrentFailuresShareOneRefresh();
    void sharedRefusedRefreshEndsSessionOnce();
    void lateFailedRefreshKeepsRenewedSession();
    void ownerChangeCancelsRepeat();
    void namedOwnerIsCheckedAndRefreshesAtUsageHost();
    void receiveTimeout();
    void perCallReceiveTimeout();
    void refusedConnection();
    void multipartUpload();
    void fetchBytes();
    void friendlyMessages_data();
    void friendlyMessages();
    void secretsStayOutOfLogsAndErrors();
    // Last: it closes the shared client.
    void ownerOutlivingTheClientGoesQuietly();
};

void TestApiClient::envelope_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    // Read only in rows marked ok; the rejected rows fill it with 0.
    QTest::addColumn<int>("code");

    QTest::newRow("success") << QByteArray(R"({"code":200,"message":"ok","data":1,"timestamp":5})") << true << 200;
    // "ok" here means a well-formed envelope, not a success: code 400 is readable and becomes a
    // refusal.
    QTest::newRow("business failure") << QByteArray(R"({"code":400,"message":"bad"})") << true << 400;
    QTest::newRow("code missing") << QByteArray(R"({"message":"ok"})") << false << 0;
    QTest::newRow("code as text") << QByteArray(R"({"code":"200","message":"ok"})") << false << 0;
    // A whole number is required: 200.5 is not cut down to 200.
    QTest::newRow("code with fraction") << QByteArray(R"({"code":200.5,"message":"ok"})") << false << 0;
    QTest::newRow("message missing") << QByteArray(R"({"code":200})") << false << 0;
    QTest::newRow("message null") << QByteArray(R"({"code":200,"message":null})") << false << 0;
    QTest::newRow("timestamp as text") << QByteArray(R"({"code":200,"message":"ok","timestamp":"x"})") << false << 0;
}

// Splits into three outcomes: a malformed envelope raises ParseError, a code other than 200 raises
// ApiError, and 200 returns the response.
void TestApiClient::envelope()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(int, code);
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    if (!ok) {
        QVERIFY_THROWS_EXCEPTION(ParseError, ApiResponse<QJsonValue>::fromJson(object));
        return;
    }
    if (code != 200) {
        // A refusal is an ApiError of its own kind with the code and message.
        try {
            // The result is ignored, since this call has to throw; the next line is reached only
            // if it does not.
            ApiResponse<QJsonValue>::fromJson(object);
            QFAIL("a refused envelope gave an answer");
        } catch (const ApiError &e) {
            QCOMPARE(e.kind(), ApiError::Kind::Refused);
            QVERIFY(e.isRefused());
            QCOMPARE(e.code(), code);
            QCOMPARE(e.serverMessage(), object.value(QStringLiteral("message")).toString());
        }
        return;
    }
    const auto response = ApiResponse<QJsonValue>::fromJson(object);
    QCOMPARE(response.message, object.value(QStringLiteral("message")).toString());
}

void TestApiClient::converterSkippedForNullData()
{
    int calls = 0;
    // Counts by reference, so the test can tell a converter that was not called from one that
    // returned nothing useful.
    auto counting = [&calls](const QJsonValue &v) {
        ++calls;
        return v.toInt();
    };
    const auto nullData = ApiResponse<int>::fromJson(parse(R"({"code":200,"message":"ok","data":null})"), counting);
    const auto noData = ApiResponse<int>::fromJson(parse(R"({"code":200,"message":"ok"})"), counting);
    // A null "data" and a missing one are treated alike: both leave the optional empty.
    QVERIFY(!nullData.data && !noData.data);
    QCOMPARE(calls, 0);
    const auto withData = ApiResponse<int>::fromJson(parse(R"({"code":200,"message":"ok","data":7})"), counting);
    QCOMPARE(withData.data, std::optional<int>(7));
    // A converter that rejects the data fails the whole call.
    QVERIFY_THROWS_EXCEPTION(
        ParseError, ApiResponse<QJsonObject>::fromJson(parse(R"({"code":200,"message":"ok","data":[1]})"), conv::map));
}

void TestApiClient::resolveUrl_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // Written without the final slash that resolveUrl() puts into BM_API_BASE, so the rows also
    // show that the slash is not doubled.
    const QString base = QStringLiteral("https://api.test/api");
    // The base already ends in /api, so that part of the path is dropped; otherwise the result
    // would contain /api/api.
    QTest::newRow("api path") << "/api/uploads/a.png" << base + "/uploads/a.png";
    QTest::newRow("other path") << "/uploads/a.png" << base + "/uploads/a.png";
    // "/apix" merely starts with the same letters; only a full "/api" segment is removed.
    QTest::newRow("api-like prefix kept") << "/apix/a.png" << base + "/apix/a.png";
    // A complete URL is used as it stands, whatever its host.
    QTest::newRow("absolute") << "https://cdn.test/a.png"
                              << "https://cdn.test/a.png";
    QTest::newRow("plain http") << "http://cdn.test/a.png"
                                << "http://cdn.test/a.png";
}

void TestApiClient::resolveUrl()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    // Must come before init(), which takes the base address from the environment.
    qputenv("BM_API_BASE", "https://api.test/api/");
    ApiClient::init();
    QCOMPARE(ApiClient::resolveUrl(path), expected);
    qunsetenv("BM_API_BASE");
    // Runs init() again without the variable, so the test address does not stay in force for later
    // tests.
    ApiClient::init();
}

// A refresh goes to the usage host only if scheme, host, port and path all fit the usage sync;
// everything else uses the API host.
void TestApiClient::refreshUrlFor_data()
{
    QTest::addColumn<QString>("failed");
    QTest::addColumn<QString>("expected");
    const QString api = QStringLiteral("https://api.test/api/auth/refresh-token");
    const QString usage = QStringLiteral("https://usage.test/api/auth/refresh-token");
    QTest::newRow("usage sync") << "https://usage.test/api/usage/segments?fromMs=1" << usage;
    // 443 is the default port of https, so naming it makes no difference, while 8443 in the next
    // row is another server.
    QTest::newRow("usage sync, explicit port") << "https://usage.test:443/api/usage/segments" << usage;
    QTest::newRow("usage host, other port") << "https://usage.test:8443/api/usage/segments" << api;
    QTest::newRow("usage host, plain http") << "http://usage.test/api/usage/segments" << api;
    // The right host is not enough: outside the usage path the refresh goes to the API host.
    QTest::newRow("usage host, other path") << "https://usage.test/api/other" << api;
    QTest::newRow("api request") << "https://api.test/api/quota" << api;
}

// Both bases are set, because the answer depends on telling the two hosts apart.
void TestApiClient::refreshUrlFor()
{
    QFETCH(QString, failed);
    QFETCH(QString, expected);
    qputenv("BM_API_BASE", "https://api.test/api");
    qputenv("BM_USAGE_BASE", "https://usage.test");
    ApiClient::init();
    QCOMPARE(ApiClient::refreshUrlFor(QUrl(failed)).toString(), expected);
    qunsetenv("BM_API_BASE");
    qunsetenv("BM_USAGE_BASE");
    ApiClient::init();
}

void TestApiClient::sendsQueryBodyAndJsonType()
{
    SessionEnv env;
    env.api.replyEnvelope("*", kPath, QJsonObject{{QStringLiteral("n"), 1}});
    // The value holds the characters that have a meaning in a query. Without escaping, "&c=d"
    // would become a parameter of its own and the plus could be read as a space.
    Query query{{QStringLiteral("q"), QStringLiteral("a+b&c=d 中")}};
    // A flag is sent only when true, as "true"; a false flag leaves no trace in the query.
    query.add(QStringLiteral("page"), 2).addFlag(QStringLiteral("off"), false).addFlag(QStringLiteral("on"), true);
    // An empty optional is left out altogether and does not become an empty parameter.
    query.addOpt(QStringLiteral("missing"), std::optional<QString>());
    const auto response = bm::test::waitFor(ApiClient::shared().post(
        QStringLiteral("/things"), query,
        OrderedJsonWriter().add(QStringLiteral("z"), 1).add(QStringLiteral("a"), QJsonValue()), conv::map));
    QCOMPARE(response.data->value(QStringLiteral("n")).toInt(), 1);

    const FakeRequest req = env.api.last();
    QCOMPARE(req.method, QByteArray("POST"));
    // Getting the whole text back under "q" proves that it was escaped as one value.
    QCOMPARE(req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("a+b&c=d 中"));
    QCOMPARE(req.query.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(req.query.queryItemValue(QStringLiteral("on")), QStringLiteral("true"));
    QVERIFY(!req.query.hasQueryItem(QStringLiteral("off")));
    QVERIFY(!req.query.hasQueryItem(QStringLiteral("missing")));
    // "z" stays ahead of "a" because the ordered writer keeps the order of add(); QJsonObject
    // would sort them. The null value is written out, not skipped.
    QCOMPARE(req.body, QByteArray(R"({"z":1,"a":null})"));
    QCOMPARE(req.header("Content-Type"), QByteArray("application/json"));
    QVERIFY(req.header("Authorization").isEmpty()); // nobody signed in
}

void TestApiClient::statuses_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("outcome"); // "ok", "parse" or the friendly message

    // One valid envelope serves both success rows, so they differ only in the HTTP status.
    const QByteArray envelope = R"({"code":200,"message":"ok","data":{"id":1}})";
    QTest::newRow("200") << 200 << envelope << "ok";
    QTest::newRow("201") << 201 << envelope << "ok";
    // A success status alone is not enough: without an envelope there is nothing to return, so 204
    // counts as a parse failure.
    QTest::newRow("204 without body") << 204 << QByteArray() << "parse";
    QTest::newRow("200 not JSON") << 200 << QByteArray("<html>") << "parse";
    QTest::newRow("200 JSON list") << 200 << QByteArray("[1]") << "parse";
    QTest::newRow("400 with message") << 400 << QByteArray(R"({"code":400,"message":"手机号已注册"})")
                                      << "手机号已注册";
    // An empty message would show the user nothing, so the caller's fallback text is used.
    QTest::newRow("403 empty message") << 403 << QByteArray(R"({"code":403,"message":""})") << "兜底";
    QTest::newRow("500 not JSON") << 500 << QByteArray("oops") << "兜底";
    // HTTP succeeded here and the envelope refuses; the server's message is shown just as for a
    // 400.
    QTest::newRow("200 refused with message") << 200 << QByteArray(R"({"code":409,"message":"已存在"})") << "已存在";
    QTest::newRow("200 refused, empty message") << 200 << QByteArray(R"({"code":500,"message":""})") << "兜底";
}

void TestApiClient::statuses()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, outcome);
    SessionEnv env;
    env.api.replyStatus("GET", kPath, status, body);
    try {
        const auto response = bm::test::waitFor(getThings());
        // Also catches an unexpected success: a row that expects "parse" or a message fails on
        // this comparison.
        QCOMPARE(outcome, QStringLiteral("ok"));
        QCOMPARE(response.data->toObject().value(QStringLiteral("id")).toInt(), 1);
    } catch (const ParseError &) {
        QCOMPARE(outcome, QStringLiteral("parse"));
    } catch (const ApiError &e) {
        // The HTTP status decides the kind. Status 200 with code 409 in the body is Refused with
        // code() 409, while status 400 is BadResponse with status() 400.
        if (status == 200) {
            QCOMPARE(e.kind(), ApiError::Kind::Refused);
            QCOMPARE(e.code(), QJsonDocument::fromJson(body).object().value(QStringLiteral("code")).toInt());
        } else {
            QCOMPARE(e.kind(), ApiError::Kind::BadResponse);
            QCOMPARE(e.status(), status);
        }
        QCOMPARE(friendlyErrorMessage(e, QStringLiteral("兜底")), outcome);
    }
}

// unlessRefused passes a refusal over; whateverCode gives the refused data,
// or the refused data's parse failure; neither hides any other failure.
void TestApiClient::refusalHelpers()
{
    SessionEnv env;
    // A function and not a task, because a task can be used up only once and each check below
    // needs a fresh request.
    const auto things = [] { return ApiClient::shared().get(QStringLiteral("/things"), {}, {}, &conv::map); };
    env.api.replyStatus("GET", kPath, 200, R"({"code":500,"message":"忙","data":{"id":3}})");
    // The refusal becomes an empty optional, so the caller can go on without a try block.
    QVERIFY(!bm::test::waitFor(unlessRefused(things())));
    const auto refused = bm::test::waitFor(whateverCode(things()));
    QCOMPARE(refused.message, QStringLiteral("忙"));
    QCOMPARE(refused.data->value(QStringLiteral("id")).toInt(), 3);

    // The refused data is now a list where a map is wanted. unlessRefused ignores it, since the
    // refusal already decides, while whateverCode converts it and so meets the error.
    env.api.replyStatus("GET", kPath, 200, R"({"code":500,"message":"忙","data":[1]})");
    QVERIFY(!bm::test::waitFor(unlessRefused(things())));
    QVERIFY_THROWS_EXCEPTION(ParseError, bm::test::waitFor(whateverCode(things())));

    env.api.replyStatus("GET", kPath, 200, R"({"code":200,"message":"ok","data":{"id":4}})");
    // The outer optional says "not refused" and the inner one holds the data; a success fills
    // both.
    QCOMPARE(bm::test::waitFor(unlessRefused(things()))->data->value(QStringLiteral("id")).toInt(), 4);
    QCOMPARE(bm::test::waitFor(whateverCode(things())).data->value(QStringLiteral("id")).toInt(), 4);

    // Status 503 is a failure of HTTP and not a refusal in the envelope, so both helpers let it
    // through.
    env.api.replyStatus("GET", kPath, 503, R"({"code":503,"message":"down"})");
    QVERIFY_THROWS_EXCEPTION(ApiError, bm::test::waitFor(unlessRefused(things())));
    QVERIFY_THROWS_EXCEPTION(ApiError, bm::test::waitFor(whateverCode(things())));
}

void TestApiClient::bearerOnlyToOwnHosts_data()
{
    QTest::addColumn<QString>("target"); // "api", "usage", "foreign"
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("bearer");
    // Names the server that bearerOnlyToOwnHosts() picks; the last column says whether the token
    // may reach it.
    QTest::newRow("api host") << "api" << true << true;
    QTest::newRow("usage host") << "usage" << true << true;
    QTest::newRow("other host") << "foreign" << true << false;
    QTest::newRow("signed out") << "api" << false << false;
}

void TestApiClient::bearerOnlyToOwnHosts()
{
    QFETCH(QString, target);
    QFETCH(bool, signedIn);
    QFETCH(bool, bearer);
    SessionEnv env;
    // A third server outside SessionEnv, so the client does not know its address as one of its
    // own.
    FakeServer foreign;
    QVERIFY(foreign.listen());
    if (signedIn)
        env.signIn(7, QStringLiteral("tok-7"), QStringLiteral("ref-7"));
    FakeServer &server = target == QLatin1String("api") ? env.api
        : target == QLatin1String("usage")              ? env.usage
                                                        : foreign;
    server.replyEnvelope("GET", kPath, QJsonValue());
    // The API host is reached by a relative path as usual; the other two need the complete URL.
    const QString path = target == QLatin1String("api") ? QStringLiteral("/things") : server.url(kPath);
    bm::test::waitFor(ApiClient::shared().get(path));
    // A request without the header gives an empty byte array, which is what the foreign host and
    // the signed-out case must see.
    QCOMPARE(server.last().header("Authorization"), bearer ? QByteArray("Bearer tok-7") : QByteArray());
}

// Follows one expired token through: "old" gets a 401, the refresh sends "ref-old", the new pair
// is stored, and the request is repeated with "new".
void TestApiClient::refreshesOnceAndRepeats()
{
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    env.serveRefresh(QStringLiteral("new"), QStringLiteral("ref-new"));
    acceptOnly(env.api, kPath, "new");

    const auto ok = bm::test::waitFor(getThings());
    QCOMPARE(ok.data->toString(), QStringLiteral("ok"));
    QCOMPARE(bearersSentTo(env.api, kPath), QStringList({"Bearer old", "Bearer new"}));
    const QJsonObject refreshBody{{QStringLiteral("refreshToken"), QStringLiteral("ref-old")}};
    QCOMPARE(env.api.requestsTo(kRefreshPath).value(0).json().toObject(), refreshBody);
    // The refresh is identified by its body alone; the expired access token must not go with it.
    QVERIFY(env.api.requestsTo(kRefreshPath).value(0).header("Authorization").isEmpty());
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), std::optional<QString>(QStringLiteral("new")));
    // The refresh token has to be replaced as well, or the next refresh would send one that has
    // been used.
    QCOMPARE(env.vault.entries().value(StorageUtil::kRefreshTokenKey), QStringLiteral("ref-new"));

    // A 401 on the repetition reaches the caller; still one refresh in all.
    env.api.clearRequests();
    // No refresh in this test hands out "never", so the repetition is bound to get a 401 too.
    acceptOnly(env.api, kPath, "never");
    env.serveRefresh(QStringLiteral("newer"), QStringLiteral("ref-newer"));
    const auto failure = failureOf(getThings());
    QVERIFY(failure);
    QCOMPARE(failure->status(), 401);
    QCOMPARE(env.api.countTo(kRefreshPath), 1);
    // The first attempt and one repetition. A client that refreshed after every 401 would go round
    // for ever here.
    QCOMPARE(env.api.countTo(kPath), 2);
    // The refresh itself worked, so the second 401 must not sign the user out.
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("7")));
}

void TestApiClient::refusedRefreshClearsSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // A refusal can also come inside a successful HTTP answer; the code in the envelope counts as
    // much as the status.
    QTest::newRow("HTTP 200, code 401") << 200
                                        << QByteArray(R"({"code":401,"message":"refresh token expired","data":null})");
    QTest::newRow("HTTP 401") << 401 << QByteArray(R"({"code":401,"message":"no"})");
    QTest::newRow("HTTP 403") << 403 << QByteArray(R"({"code":403,"message":"forbidden"})");
}

void TestApiClient::refusedRefreshClearsSession()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    SessionEnv env;
    // Starts with a text that no account has, so that "told that nobody is signed in" differs from
    // "not told at all".
    std::optional<QString> told = QStringLiteral("unset");
    // Of the four settings stored here, the background and the usage data of account 7 must
    // survive the end of the session; dark_mode and the workspace must go.
    bm::test::waitFor(env.prefs.store().setString(QStringLiteral("background_url"), QStringLiteral("/bg.png")));
    bm::test::waitFor(env.prefs.store().setString(QStringLiteral("usage_v1:7"), QStringLiteral("{}")));
    bm::test::waitFor(env.prefs.store().setBool(QStringLiteral("dark_mode"), true));
    bm::test::waitFor(env.prefs.store().setString(QStringLiteral("workspace_v2:7"), QStringLiteral("{}")));
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    // Set after signIn(), so only the change caused by the refused refresh is recorded.
    StorageUtil::onAccountChanged = [&told](const std::optional<QString> &id) { told = id; };
    env.api.replyStatus("POST", kRefreshPath, status, body);
    acceptOnly(env.api, kPath, "new");

    const auto failure = failureOf(getThings());
    QVERIFY(failure);
    QCOMPARE(failure->status(), 401); // the original failure reaches the caller
    QCOMPARE(told, std::nullopt);
    QCOMPARE(StorageUtil::authenticatedUserId(), std::nullopt);
    QVERIFY(env.vault.entries().isEmpty());
    // Writes to the settings may still be pending, so they are flushed before the file is read.
    bm::test::waitFor(env.prefs.store().flush());
    QStringList keys = env.prefs.fileContents().keys();
    keys.sort();
    // The sign-in keys must be gone too, which is why the whole list of keys is compared and not
    // just single entries.
    QCOMPARE(keys, QStringList({"background_url", "usage_v1:7"}));
}

void TestApiClient::failedRefreshKeepsSession_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("HTTP 502") << 502 << QByteArray("<html>Bad Gateway</html>");
    QTest::newRow("HTTP 500") << 500 << QByteArray();
    QTest::newRow("HTTP 404") << 404 << QByteArray(R"({"code":404,"message":"not found"})");
    QTest::newRow("HTTP 429") << 429 << QByteArray(R"({"code":429,"message":"slow down"})");
    // Of the HTTP error statuses only 401 and 403 speak against the refresh token; a 400 or 404
    // leaves the session alone.
    QTest::newRow("HTTP 400") << 400 << QByteArray(R"({"code":400,"message":"bad"})");
    // Half a pair is useless: storing "t2" without its refresh token would leave the session
    // unable to renew itself.
    QTest::newRow("refresh token missing") << 200 << QByteArray(R"({"code":200,"message":"ok","data":{"token":"t2"}})");
    QTest::newRow("token not text") << 200
                                    << QByteArray(
                                           R"({"code":200,"message":"ok","data":{"token":5,"refreshToken":"r2"}})");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>");
    QTest::newRow("HTTP 204") << 204 << QByteArray();
}

void TestApiClient::failedRefreshKeepsSession()
{
    // Only a refusal of the refresh token ends the session: a server error or
    // an unusable answer keeps the session and every settings key, and the
    // call fails with its own 401.
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    SessionEnv env;
    bm::test::waitFor(env.prefs.store().setBool(QStringLiteral("dark_mode"), true));
    bm::test::waitFor(env.prefs.store().setString(QStringLiteral("workspace_v2:7"), QStringLiteral("{}")));
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    bool told = false;
    StorageUtil::onAccountChanged = [&told](const std::optional<QString> &) { told = true; };
    env.api.replyStatus("POST", kRefreshPath, status, body);
    acceptOnly(env.api, kPath, "new");

    const auto failure = failureOf(getThings());
    // The handler refers to the local `told`, so it is removed before the checks, any of which may
    // leave the function early.
    StorageUtil::onAccountChanged = nullptr;
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiError::Kind::BadResponse);
    QCOMPARE(failure->status(), 401);
    // This text comes from the 401 of the original request, not from the failed refresh.
    QCOMPARE(friendlyErrorMessage(*failure, QString()), QStringLiteral("登录已过期"));
    QVERIFY(!told);
    QCOMPARE(env.api.countTo(kRefreshPath), 1);
    QCOMPARE(env.api.countTo(kPath), 1); // not repeated
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("7")));
    // Both old tokens must still be there, so that a later request can try the refresh again.
    QCOMPARE(env.vault.entries().value(StorageUtil::kAccessTokenKey), QStringLiteral("old"));
    QCOMPARE(env.vault.entries().value(StorageUtil::kRefreshTokenKey), QStringLiteral("ref-old"));
    // The file and not just memory must keep the session, or the user would be signed out at the
    // next start.
    bm::test::waitFor(env.prefs.store().flush());
    const QJsonObject file = env.prefs.fileContents();
    QCOMPARE(file.value(QStringLiteral("is_logged_in")), QJsonValue(true));
    QCOMPARE(file.value(QStringLiteral("user_id")).toInt(), 7);
    QCOMPARE(file.value(QStringLiteral("dark_mode")), QJsonValue(true));
    QVERIFY(file.contains(QStringLiteral("workspace_v2:7")));
}

void TestApiClient::unansweredRefreshKeepsSession()
{
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    // The refresh gets no answer at all, as with a network that breaks off in between.
    env.api.dropOn("POST", kRefreshPath);
    acceptOnly(env.api, kPath, "new");

    const auto failure = failureOf(getThings());
    QVERIFY(failure);
    // Unlike a refresh that was answered badly, this one passes its own connection failure to the
    // caller, so the message speaks of the network and not of an expired sign-in.
    QCOMPARE(failure->kind(), ApiError::Kind::Connection);
    QCOMPARE(friendlyErrorMessage(*failure, QString()), QStringLiteral("网络连接失败，请检查网络设置"));
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("7")));
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), std::optional<QString>(QStringLiteral("old")));
}

void TestApiClient::tokenRenewedMeanwhileRepeatsWithoutRefresh()
{
    // Two requests carry the same token; the second's 401 arrives after the
    // first has renewed it, so the second is repeated with the new token
    // without a refresh of its own.
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    env.serveRefresh(QStringLiteral("new"), QStringLiteral("ref-new"));
    acceptOnly(env.api, kPath, "new");
    // Keeps the unanswered request, so the test decides when its 401 arrives.
    QList<FakeResponder> held;
    env.api.on("GET", QStringLiteral("/api/late"), [&held](const FakeRequest &req, FakeResponder r) {
        if (req.header("Authorization") == "Bearer new")
            r.sendEnvelope(QStringLiteral("late ok"));
        else
            held << r;
    });

    auto late = ApiClient::shared().get(QStringLiteral("/late"));
    // The late request must have reached the server with "old" before the next line renews the
    // token.
    QVERIFY(env.api.waitForRequests(1));
    // This call goes through 401, refresh and repetition, and leaves "new" as the current token.
    QCOMPARE(bm::test::waitFor(getThings()).data->toString(), QStringLiteral("ok"));
    QCOMPARE(held.size(), 1);
    // The 401 concerns "old", while the session already holds "new"; comparing the two is what
    // makes a second refresh needless.
    held[0].send(401, R"({"code":401,"message":"expired"})");
    QCOMPARE(bm::test::waitFor(std::move(late)).data->toString(), QStringLiteral("late ok"));
    QCOMPARE(env.api.countTo(kRefreshPath), 1);
}

void TestApiClient::concurrentFailuresShareOneRefresh()
{
    // Five calls fail with the same expired token at once: one refresh goes
    // out (a server that rotates refresh tokens would refuse a second), and
    // every call is repeated once with the new token.
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    acceptOnly(env.api, kPath, "new");
    // Holding back the refresh keeps it open until all five calls have failed, so they really have
    // to share it.
    env.holdRefreshes();

    std::vector<QCoro::Task<ApiResponse<QJsonValue>>> calls;
    for (int i = 0; i < 5; ++i)
        calls.push_back(getThings());
    QVERIFY(env.api.waitForRequests(6)); // five calls and one refresh
    // Gives a second refresh, if one was wrongly started, the chance to reach the server before
    // the count.
    QCoreApplication::processEvents();
    QCOMPARE(env.heldRefreshes.size(), 1);
    QCOMPARE(refreshesInFlight(), 1);
    env.heldRefreshes[0].sendEnvelope(SessionEnv::tokens(QStringLiteral("new"), QStringLiteral("ref-new")));
    for (auto &call : calls)
        QCOMPARE(bm::test::waitFor(std::move(call)).data->toString(), QStringLiteral("ok"));
    QCOMPARE(env.api.countTo(kRefreshPath), 1);
    QCOMPARE(bearersSentTo(env.api, kPath).count(QStringLiteral("Bearer new")), 5);
    // Five first attempts with "old" plus five repetitions with "new" make 10.
    QCOMPARE(env.api.countTo(kPath), 10);
    // The shared refresh must be forgotten once done; if it stayed, a later expiry would wait for
    // a finished one.
    QCOMPARE(refreshesInFlight(), 0);

    // A later expiry starts a refresh of its own.
    env.api.clearRequests();
    acceptOnly(env.api, kPath, "newer");
    // Drops the answered responder, so that index 0 below is the new refresh.
    env.heldRefreshes.clear();
    auto later = getThings();
    QVERIFY(env.api.waitForRequests(2));
    QTRY_COMPARE(env.heldRefreshes.size(), 1);
    // Proves that the second refresh uses the token stored by the first, and not the "ref-old" it
    // started with.
    QCOMPARE(env.api.requestsTo(kRefreshPath).value(0).json().toObject().value(QStringLiteral("refreshToken")),
             QJsonValue(QStringLiteral("ref-new")));
    env.heldRefreshes[0].sendEnvelope(SessionEnv::tokens(QStringLiteral("newer"), QStringLiteral("ref-newer")));
    QCOMPARE(bm::test::waitFor(std::move(later)).data->toString(), QStringLiteral("ok"));
}

void TestApiClient::sharedRefusedRefreshEndsSessionOnce()
{
    // Three calls wait for one refresh that the server refuses: the session
    // ends once, and every call fails (the first with its 401, the others as
    // cancelled since their account is gone); nothing is repeated.
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    acceptOnly(env.api, kPath, "new");
    env.holdRefreshes();
    int toldNobody = 0;
    // Adds 1 only when the handler is called without an account, that is, when the session ends.
    StorageUtil::onAccountChanged = [&toldNobody](const std::optional<QString> &id) { toldNobody += !id; };

    std::vector<QCoro::Task<ApiResponse<QJsonValue>>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(getThings());
    // Three calls and the one refresh that they share.
    QVERIFY(env.api.waitForRequests(4));
    QCoreApplication::processEvents();
    QCOMPARE(env.heldRefreshes.size(), 1);
    env.heldRefreshes[0].send(401, R"({"code":401,"message":"refresh token expired"})");
    int unauthorized = 0;
    for (auto &call : calls) {
        const auto failure = failureOf(std::move(call));
        QVERIFY(failure);
        // Cancelled calls carry no 401, so this counts only those that kept their original
        // failure.
        unauthorized += failure->status() == 401;
    }
    StorageUtil::onAccountChanged = nullptr;
    // At least one caller must learn that the sign-in expired; the test leaves open how many do.
    QVERIFY(unauthorized >= 1);
    QCOMPARE(toldNobody, 1);
    QCOMPARE(StorageUtil::authenticatedUserId(), std::nullopt);
    QCOMPARE(env.api.countTo(kRefreshPath), 1);
    // Three requests for three calls: with no new token there is nothing to repeat with.
    QCOMPARE(env.api.countTo(kPath), 3);
}

void TestApiClient::lateFailedRefreshKeepsRenewedSession()
{
    // A call to the API host and the usage sync fail with the same token and
    // each refreshes at its own host; the first refresh renews the session,
    // the second is refused (its refresh token was already used). The
    // refused one must not end the renewed session.
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    acceptOnly(env.api, kPath, "new");
    const QString segments = QStringLiteral("/api/usage/segments");
    // The usage host accepts neither "old" nor "new", so the second call ends with a 401 whether
    // it is repeated or not.
    acceptOnly(env.usage, segments, "never");
    env.holdRefreshes();
    QList<FakeResponder> usageRefreshes;
    // The refresh at the usage host is held separately, so that the two answers can be given in a
    // chosen order.
    env.usage.on("POST", kRefreshPath,
                 [&usageRefreshes](const FakeRequest &, FakeResponder r) { usageRefreshes << r; });

    auto first = getThings();
    RequestOptions forSeven;
    forSeven.ownerAccount = QStringLiteral("7");
    auto second = ApiClient::shared().post(env.usage.url(segments), {}, QJsonObject(), RawData(), forSeven);
    // Each server now has one call and one refresh; the sharing of refreshes does not reach across
    // hosts.
    QVERIFY(env.api.waitForRequests(2));
    QVERIFY(env.usage.waitForRequests(2));
    QCOMPARE(env.heldRefreshes.size(), 1);
    QCOMPARE(usageRefreshes.size(), 1);
    env.heldRefreshes[0].sendEnvelope(SessionEnv::tokens(QStringLiteral("new"), QStringLiteral("ref-new")));
    // Waiting for the first call makes sure that the new tokens are stored before the refusal
    // arrives.
    QCOMPARE(bm::test::waitFor(std::move(first)).data->toString(), QStringLiteral("ok"));
    usageRefreshes[0].send(401, R"({"code":401,"message":"refresh token used"})");
    const auto failure = failureOf(std::move(second));
    QVERIFY(failure);
    QCOMPARE(failure->status(), 401);
    // The refused token is no longer the current one, so the refusal says nothing about the
    // session that is running now.
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("7")));
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), std::optional<QString>(QStringLiteral("new")));
}

// A request belongs to the account that was signed in when it started. If that changes during the
// refresh, it must not be repeated under the new account.
void TestApiClient::ownerChangeCancelsRepeat()
{
    SessionEnv env;
    env.signIn(7, QStringLiteral("tok-a"), QStringLiteral("ref-a"));
    acceptOnly(env.api, kPath, "never");
    env.holdRefreshes();
    QList<FakeResponder> &refreshes = env.heldRefreshes;

    auto request = getThings();
    // The request and its refresh are both at the server, so the change of account falls between
    // the refresh and its answer.
    QVERIFY(env.api.waitForRequests(2));
    QCOMPARE(refreshes.size(), 1);
    env.signIn(8, QStringLiteral("tok-b"), QStringLiteral("ref-b")); // account B while A refreshes
    // A's new tokens arrive after B has signed in; storing them would give B's session to A.
    refreshes[0].sendEnvelope(SessionEnv::tokens(QStringLiteral("tok-a2"), QStringLiteral("ref-a2")));

    const auto failure = failureOf(std::move(request));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiError::Kind::Cancelled);
    // One entry only: nothing was repeated, with A's new token or with B's.
    QCOMPARE(bearersSentTo(env.api, kPath), QStringList({"Bearer tok-a"}));
    // B's session is untouched: neither cleared nor overwritten with A's tokens.
    QCOMPARE(StorageUtil::authenticatedUserId(), std::optional<QString>(QStringLiteral("8")));
    QCOMPARE(bm::test::waitFor(StorageUtil::getToken()), std::optional<QString>(QStringLiteral("tok-b")));
    QCOMPARE(bm::test::waitFor(StorageUtil::getRefreshToken()), std::optional<QString>(QStringLiteral("ref-b")));
}

void TestApiClient::namedOwnerIsCheckedAndRefreshesAtUsageHost()
{
    SessionEnv env;
    env.signIn(7, QStringLiteral("old"), QStringLiteral("ref-old"));
    const QString segments = QStringLiteral("/api/usage/segments");
    acceptOnly(env.usage, segments, "new");
    // Only the usage server offers a refresh here, so a refresh sent to the API host would not
    // give the new token.
    env.usage.replyEnvelope("POST", kRefreshPath, SessionEnv::tokens(QStringLiteral("new"), QStringLiteral("ref-new")));

    RequestOptions forSeven;
    forSeven.ownerAccount = QStringLiteral("7");
    forSeven.receiveTimeoutMs = 12000;
    bm::test::waitFor(ApiClient::shared().post(env.usage.url(segments), {}, QJsonObject(), RawData(), forSeven));
    // The usage server renews the tokens itself and the API host is not asked.
    QCOMPARE(env.usage.countTo(kRefreshPath), 1);
    QCOMPARE(env.api.countTo(kRefreshPath), 0);
    QCOMPARE(bearersSentTo(env.usage, segments), QStringList({"Bearer old", "Bearer new"}));

    // Named for an account that is not signed in: nothing is sent.
    RequestOptions forOther;
    // Account 7 is signed in, so a request made for 8 has to stop before it is sent; otherwise its
    // data would go out under the wrong account.
    forOther.ownerAccount = QStringLiteral("8");
    const auto failure = failureOf(ApiClient::shared().get(env.usage.url(segments), {}, {}, RawData(), forOther));
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiError::Kind::Cancelled);
    // A cancelled request has no message for the user, so the caller's fallback is returned.
    QCOMPARE(friendlyErrorMessage(*failure, QStringLiteral("兜底")), QStringLiteral("兜底"));
    // Still the two requests from before.
    QCOMPARE(env.usage.countTo(segments), 2);
}

void TestApiClient::receiveTimeout()
{
    SessionEnv env;
    // Replaces waiting by a clock the test moves itself, so two minutes pass at once.
    FakeClock clock;
    env.api.stall("GET", kPath);
    bool done = false;
    std::optional<ApiError> failure;
    // Kept in a variable because a coroutine lambda reads its captures from the lambda object,
    // which has to live until the coroutine ends.
    auto body = [&]() -> QCoro::Task<void> {
        try {
            co_await getThings();
        } catch (const ApiError &e) {
            failure = e;
        }
        done = true;
    };
    // Holding the task lets the request run on while the test moves the clock.
    auto running = body();
    QVERIFY(env.api.waitForRequests(1));
    // The stand-in can read the request before the client hears that it went
    // out; the receive time-out runs from the latter.
    QTRY_COMPARE(clock.activeIntervals(), QList<qint64>({120000}));
    // One millisecond short of the 120000, so the time-out must not have fired; the next step of 1
    // reaches it.
    clock.advance(119999);
    QVERIFY(!done);
    clock.advance(1);
    // The time-out reaches the coroutine through the event loop, so `done` may not be set at once.
    QTRY_VERIFY(done);
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ApiError::Kind::ReceiveTimeout);
    QCOMPARE(friendlyErrorMessage(*failure, QString()), QStringLiteral("网络连接超时，请检查网络后重试"));
}

void TestApiClient::perCallReceiveTimeout()
{
    // Shortened time-outs on the wall clock, as an outside check runs them.
    SessionEnv env;
    env.api.stall("GET", kPath);
    // The second value is the receive time-out, cut to 150 ms; the first is left long so that it
    // cannot fire instead.
    ApiClient::shared().setTimeouts(30000, 150);
    const auto failure = failureOf(getThings());
    QVERIFY(failure);
    QVERIFY(failure->isTimeout());
    QCOMPARE(friendlyErrorMessage(*failure, QString()), QStringLiteral("网络连接超时，请检查网络后重试"));

    // Puts the long limit back, so the time-out below can only come from the option of the single
    // call.
    ApiClient::shared().setTimeouts(30000, 120000);
    RequestOptions quick;
    quick.receiveTimeoutMs = 150;
    const auto perCall = failureOf(ApiClient::shared().get(QStringLiteral("/things"), {}, {}, RawData(), quick));
    QVERIFY(perCall && perCall->kind() == ApiError::Kind::ReceiveTimeout);
}

void TestApiClient::refusedConnection()
{
    SessionEnv env;
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Closing the server then leaves a port where nobody
    // is expected to listen, so the connection is refused at once.
    QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto failure = failureOf(ApiClient::shared().get(QStringLiteral("http://127.0.0.1:%1/api/x").arg(port)));
    QVERIFY(failure);
    // A refused connection is reported apart from the time-outs, with its own message for the
    // user.
    QCOMPARE(failure->kind(), ApiError::Kind::Connection);
    QCOMPARE(friendlyErrorMessage(*failure, QString()), QStringLiteral("网络连接失败，请检查网络设置"));
}

void TestApiClient::multipartUpload()
{
    SessionEnv env;
    env.signIn(7, QStringLiteral("tok"), QStringLiteral("ref"));
    env.api.replyEnvelope("POST", QStringLiteral("/api/upload"), QJsonObject{{QStringLiteral("id"), 3}});
    // Large enough that its size stands out clearly from the headers around it.
    const QByteArray bytes(100000, 'x');
    qint64 lastSent = 0;
    RequestOptions options;
    // Keeps the latest value only; the check at the end needs just the final progress.
    options.onUploadProgress = [&lastSent](qint64 sent, qint64) { lastSent = sent; };
    MultipartForm form;
    // Quotes inside the file name would end the quoted header value early, so they must arrive as
    // %22, while the Chinese letters go through as UTF-8.
    form.addFile(QStringLiteral("file"), QStringLiteral("照片 \"1\".png"), bytes, "image/png")
        .addField(QStringLiteral("kind"), QStringLiteral("avatar"));
    const auto response =
        bm::test::waitFor(ApiClient::shared().postMultipart(QStringLiteral("/upload"), form, {}, conv::map, options));
    QCOMPARE(response.data->value(QStringLiteral("id")).toInt(), 3);

    const FakeRequest req = env.api.last();
    QVERIFY(req.header("Content-Type").startsWith("multipart/form-data; boundary="));
    QCOMPARE(req.header("Authorization"), QByteArray("Bearer tok"));
    QVERIFY(req.body.contains(R"(Content-Disposition: form-data; name="file"; filename="照片 %221%22.png")"));
    QVERIFY(req.body.contains("Content-Type: image/png"));
    QVERIFY(req.body.contains(bytes));
    // In a multipart body a blank line separates the headers of a part from its value.
    QVERIFY(req.body.contains("name=\"kind\"\r\n\r\navatar"));
    // Not an exact match, because the bytes sent include the boundaries and headers of the form.
    QVERIFY(lastSent >= bytes.size());
}

void TestApiClient::fetchBytes()
{
    SessionEnv env;
    // The length is given because the third byte is zero; without it the array would stop after
    // two bytes.
    const QByteArray audio("\x01\x02\x00\x03", 4);
    env.api.on("GET", QStringLiteral("/api/ai/speech"), [audio](const FakeRequest &, FakeResponder r) {
        r.send(200, audio, "application/octet-stream", {{"x-audio-sample-rate", "24000"}});
    });
    const RawResponse raw = bm::test::waitFor(ApiClient::shared().fetchBytes(
        "GET", QStringLiteral("/ai/speech"), {{QStringLiteral("text"), QStringLiteral("你好")}}));
    // The body comes back untouched, with no envelope expected and the zero byte still in place.
    QCOMPARE(raw.body, audio);
    // The server sends the name in lower case, so the lookup must ignore case, as HTTP requires.
    QCOMPARE(raw.header("X-Audio-Sample-Rate"), QByteArray("24000"));
    QCOMPARE(env.api.last().query.queryItemValue(QStringLiteral("text")), QStringLiteral("你好"));
}

void TestApiClient::friendlyMessages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QString>("expected");
    using K = ApiError::Kind;
    const QString timeout = QStringLiteral("网络连接超时，请检查网络后重试");
    const QString failed = QStringLiteral("网络连接失败，请检查网络设置");
    const QString fallback = QStringLiteral("兜底");
    QTest::newRow("connect time-out") << int(K::ConnectTimeout) << QJsonValue() << timeout;
    QTest::newRow("send time-out") << int(K::SendTimeout) << QJsonValue() << timeout;
    QTest::newRow("receive time-out") << int(K::ReceiveTimeout) << QJsonValue() << timeout;
    QTest::newRow("connection") << int(K::Connection) << QJsonValue() << failed;
    // A failure of unknown kind is presented to the user like a lost connection.
    QTest::newRow("unknown") << int(K::Unknown) << QJsonValue() << failed;
    // Bad certificates and cancelled requests have no text of their own, so the caller's wording
    // is used.
    QTest::newRow("certificate") << int(K::BadCertificate) << QJsonValue() << fallback;
    QTest::newRow("cancelled") << int(K::Cancelled) << QJsonValue() << fallback;
    QTest::newRow("HTTP, message") << int(K::BadResponse)
                                   << QJsonValue(QJsonObject{{QStringLiteral("message"), QStringLiteral("无权限")}})
                                   << QStringLiteral("无权限");
    QTest::newRow("HTTP, empty message") << int(K::BadResponse)
                                         << QJsonValue(QJsonObject{{QStringLiteral("message"), QString()}}) << fallback;
    // Only text is accepted as a message: the number 5 is not turned into "5".
    QTest::newRow("HTTP, message not text")
        << int(K::BadResponse) << QJsonValue(QJsonObject{{QStringLiteral("message"), 5}}) << fallback;
    // A body that is not an object has no message to look up and must not cause an error of its
    // own.
    QTest::newRow("HTTP, list body") << int(K::BadResponse) << QJsonValue(QJsonArray{1}) << fallback;
}

void TestApiClient::friendlyMessages()
{
    QFETCH(int, kind);
    QFETCH(QJsonValue, body);
    QFETCH(QString, expected);
    // Detail and status are the same in every row, so the result depends on the kind and the body
    // alone.
    const ApiError error(ApiError::Kind(kind), QStringLiteral("detail"), 400, body);
    QCOMPARE(friendlyErrorMessage(error, QStringLiteral("兜底")), expected);
    // The second form takes a captured exception and has to find the ApiError inside it.
    QCOMPARE(friendlyErrorMessage(std::make_exception_ptr(error), QStringLiteral("兜底")), expected);
    // Anything that is not an error of the client gives the fallback.
    QCOMPARE(friendlyErrorMessage(ParseError("x"), QStringLiteral("兜底")), QStringLiteral("兜底"));
    // Even something thrown that is no exception class, here an int, must end in the fallback.
    QCOMPARE(friendlyErrorMessage(std::make_exception_ptr(42), QStringLiteral("兜底")), QStringLiteral("兜底"));
}

namespace {
// Global because Qt's message handler is a plain function and cannot carry a reference to a local
// list.
QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}
} // namespace

void TestApiClient::secretsStayOutOfLogsAndErrors()
{
    SessionEnv env;
    g_messages.clear();
    // From here on every log message lands in the list; the earlier handler is kept so that it can
    // be put back.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    QStringList errorTexts;
    {
        // Every confidential value in this test contains the word SECRET, so one search at the end
        // covers the tokens, the query and the password.
        env.signIn(7, QStringLiteral("SECRET-ACCESS"), QStringLiteral("SECRET-REFRESH"));
        acceptOnly(env.api, kPath, "never");
        // A refused refresh takes the client through its longest path, including the end of the
        // session, with both tokens in hand.
        env.api.replyStatus("POST", kRefreshPath, 401, R"({"code":401,"message":"no"})");
        if (auto f = failureOf(ApiClient::shared().get(QStringLiteral("/things"),
                                                       {{QStringLiteral("token"), QStringLiteral("SECRET-QUERY")}})))
            errorTexts << QString::fromUtf8(f->what()) << f->detail();
        // The connection breaks while a password is in the body, so the resulting error has to
        // describe the request without it.
        env.api.dropOn("POST", QStringLiteral("/api/auth/login"));
        if (auto f = failureOf(
                ApiClient::shared().post(QStringLiteral("/auth/login"), {},
                                         QJsonObject{{QStringLiteral("password"), QStringLiteral("SECRET-PW")}})))
            errorTexts << QString::fromUtf8(f->what()) << f->detail();
    }
    // Put back before the checks, so that their own output is not collected as well.
    qInstallMessageHandler(previous);
    // Two failures with two texts each make 4. A call that unexpectedly succeeded would leave less
    // to search, and the test would pass without having looked.
    QCOMPARE(errorTexts.size(), 4);
    // Error texts and log lines are searched together, since either could end up in a report.
    for (const QString &text : std::as_const(errorTexts) + g_messages)
        QVERIFY2(!text.contains(QLatin1String("SECRET")), qPrintable(text));
}

void TestApiClient::ownerOutlivingTheClientGoesQuietly()
{
    // At shutdown the shared client (and with it every open reply) can go
    // before an object that owns a request; the owner going then must not
    // reach for the reply.
    SessionEnv env;
    // The server never answers, so the request is still open when the client is deleted.
    env.api.stall("GET", kPath);
    auto *owner = new QObject;
    // The scope ties the request to `owner` and ends when the lambda returns, while the request
    // itself stays open.
    auto request = [&] {
        RequestOwnerScope scope(owner);
        return getThings();
    }();
    QVERIFY(env.api.waitForRequests(1));
    // Deletes the client that all tests share, which is why no test may follow this one.
    delete &ApiClient::shared();
    // The request ended with the client instead of waiting for ever.
    QVERIFY(request.isReady());
    // The owner goes after the reply it was tied to, which is the order this test is about.
    delete owner;
    // Lets anything still queued for the deleted objects run now, inside the test and not after
    // it.
    QCoreApplication::processEvents();
    const auto failure = failureOf(std::move(request));
    QVERIFY(failure);
    // The caller is told of a cancellation and not of a network failure, so no message about the
    // connection appears at shutdown.
    QCOMPARE(failure->kind(), ApiError::Kind::Cancelled);
}

QTEST_MAIN(TestApiClient)
#include "tst_api_client.moc"

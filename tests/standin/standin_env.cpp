#include "standin_env.h"

#include "api/api_client.h"
#include "api/auth_api.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>

#include <algorithm>

namespace bm::test {

namespace {

standin::Options testOptions(qint64 accessTtlMs)
{
    standin::Options options;
    options.accessTtlMs = accessTtlMs;
    options.logRequests = false;
    options.recordRequests = true;
    return options;
}

} // namespace

StandInEnv::StandInEnv(qint64 accessTtlMs)
    : service(testOptions(accessTtlMs))
{
    // The service listens first, and only then are its base addresses handed to the client.
    if (!service.listen())
        qFatal("the stand-in did not start");
    pointAt(service.apiBase(), service.usageBase());
}

StandInEnv::~StandInEnv()
{
    // Up to 5 s for the shared client's open exchanges to end by themselves;
    // what is left the client environment aborts.
    const auto anyOpen = [] {
        const auto replies = ApiClient::shared().findChildren<QNetworkReply *>();
        return std::any_of(replies.cbegin(), replies.cend(), [](QNetworkReply *r) { return !r->isFinished(); });
    };
    QDeadlineTimer deadline(5000);
    while (anyOpen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

AuthResponse signIn(const QString &phone, const QString &password)
{
    const ApiResponse<AuthResponse> response = bm::test::waitFor(AuthApi().login(phone, password));
    if (!response.data)
        qFatal("sign-in without data: %s", qPrintable(response.message)); // a refusal raises
    // Waiting here matters: a call started before the session is stored could go out without the
    // new token.
    bm::test::waitFor(StorageUtil::acceptSession(response.data->sessionGrant()));
    return *response.data;
}

AuthResponse signInStudent()
{
    return signIn(QString::fromLatin1(standin::demo::kStudentPhone),
                  QString::fromLatin1(standin::demo::kStudentPassword));
}

AuthResponse signInAdmin()
{
    return signIn(QString::fromLatin1(standin::demo::kAdminPhone), QString::fromLatin1(standin::demo::kAdminPassword));
}

} // namespace bm::test

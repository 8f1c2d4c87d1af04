#include "standin_env.h"

#include "api/auth_api.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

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
    if (!service.listen())
        qFatal("the stand-in did not start");
    pointAt(service.apiBase(), service.usageBase());
}

AuthResponse signIn(const QString &phone, const QString &password)
{
    const ApiResponse<AuthResponse> response = bm::test::waitFor(AuthApi().login(phone, password));
    if (!response.data)
        qFatal("sign-in without data: %s", qPrintable(response.message)); // a refusal raises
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

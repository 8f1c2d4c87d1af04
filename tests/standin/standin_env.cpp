#include "standin_env.h"

#include "api/api_client.h"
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

ClientEnv::ClientEnv()
{
    TokenVault::setInstance(&vault);
}

ClientEnv::~ClientEnv()
{
    StorageUtil::onAccountChanged = nullptr;
    bm::test::waitFor(prefs.store().flush());
    TokenVault::setInstance(nullptr);
    qunsetenv("BM_API_BASE");
    qunsetenv("BM_USAGE_BASE");
}

void ClientEnv::pointAt(const QString &apiBase, const QString &usageBase)
{
    qputenv("BM_API_BASE", apiBase.toUtf8());
    qputenv("BM_USAGE_BASE", usageBase.toUtf8());
    ApiClient::init();
    StorageUtil::onAccountChanged = nullptr;
    bm::test::waitFor(StorageUtil::init());
}

AuthResponse ClientEnv::signIn(const QString &phone, const QString &password)
{
    const ApiResponse<AuthResponse> response = bm::test::waitFor(AuthApi().login(phone, password));
    if (!response.isSuccess() || !response.data)
        qFatal("sign-in refused: %s", qPrintable(response.message));
    bm::test::waitFor(StorageUtil::acceptSession(*response.data));
    return *response.data;
}

AuthResponse ClientEnv::signInStudent()
{
    return signIn(QString::fromLatin1(standin::demo::kStudentPhone),
                  QString::fromLatin1(standin::demo::kStudentPassword));
}

AuthResponse ClientEnv::signInAdmin()
{
    return signIn(QString::fromLatin1(standin::demo::kAdminPhone), QString::fromLatin1(standin::demo::kAdminPassword));
}

StandInEnv::StandInEnv(qint64 accessTtlMs)
    : service(testOptions(accessTtlMs))
{
    if (!service.listen())
        qFatal("the stand-in did not start");
    pointAt(service.apiBase(), service.usageBase());
}

} // namespace bm::test

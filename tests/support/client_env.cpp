#include "support/client_env.h"

#include "api/api_client.h"
#include "support/wait_for.h"
#include "utils/storage_util.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace bm::test {

ClientEnv::ClientEnv()
{
    TokenVault::setInstance(&vault);
}

ClientEnv::~ClientEnv()
{
    // Exchanges still open end here, while the network stack can finish
    // them: one left open until the program ends leaks Qt's network objects.
    // One that already failed ends by itself; aborting it would report its
    // error a second time.
    const auto open = ApiClient::shared().findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : open) {
        if (!reply->isFinished() && reply->error() == QNetworkReply::NoError)
            reply->abort();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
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

} // namespace bm::test

// The update check. The stand-in offers no update (the running build is
// always the latest) unless it was started with --offer-update: then it
// offers the next build, optional, with a change log and a size.

#include "router.h"

namespace bm::standin {

namespace {

Reply check(Call &call)
{
    const QString platform = call.query(QStringLiteral("platform")).value_or(QString());
    if (platform.isEmpty())
        return Reply::error(400, QStringLiteral("缺少参数 platform"));
    const qint64 versionCode = call.queryInt(QStringLiteral("versionCode"));
    if (call.store.offerUpdate) {
        return Reply::ok(
            QJsonObject{{QStringLiteral("hasUpdate"), true},
                        {QStringLiteral("version"), QStringLiteral("9.9.0")},
                        {QStringLiteral("versionCode"), versionCode + 1},
                        {QStringLiteral("changelog"), QStringLiteral("· 首页新增本周学习柱状图\n· 修复若干问题")},
                        {QStringLiteral("downloadUrl"), QStringLiteral("https://downloads.example/Brenmoor-Setup.exe")},
                        {QStringLiteral("forceUpdate"), false},
                        {QStringLiteral("fileSize"), 52428800}});
    }
    return Reply::ok(QJsonObject{{QStringLiteral("hasUpdate"), false},
                                 {QStringLiteral("version"), QStringLiteral(BM_STANDIN_APP_VERSION)},
                                 {QStringLiteral("versionCode"), versionCode},
                                 {QStringLiteral("changelog"), QJsonValue()},
                                 {QStringLiteral("downloadUrl"), QJsonValue()},
                                 {QStringLiteral("forceUpdate"), false},
                                 {QStringLiteral("fileSize"), QJsonValue()}});
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/version/check"), Access::Public, check);
}

const Area area("version", setup);

} // namespace

} // namespace bm::standin

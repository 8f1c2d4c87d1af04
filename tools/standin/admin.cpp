// Administration: for now only the one-time password-reset code that an
// administrator hands to a user.

#include "router.h"

namespace bm::standin {

namespace {

Reply createResetCode(Call &call)
{
    const QJsonObject body = call.body();
    const QString adminPassword = reqText(body, QStringLiteral("adminPassword"));
    const QString reason = reqText(body, QStringLiteral("reason")).trimmed();
    if (!call.store.checkPassword(call.me(), adminPassword))
        return Reply::refuse(403, QStringLiteral("管理员密码错误"));
    if (reason.isEmpty())
        return Reply::refuse(400, QStringLiteral("请填写重置原因"));
    const Account *user = call.store.account(call.idParam(QStringLiteral("id")));
    if (!user)
        return Reply::refuse(404, QStringLiteral("用户不存在"));
    const Store::ResetCode code = call.store.issueResetCode(*user);
    return Reply::ok(QJsonObject{{QStringLiteral("resetCode"), code.code},
                                 {QStringLiteral("expiresAt"), code.expiresAt.toString(Qt::ISODate)},
                                 {QStringLiteral("userId"), user->id}});
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/admin/users/{id}/password-reset"), Access::Admin, createResetCode);
}

const Area area("admin", setup);

} // namespace

} // namespace bm::standin

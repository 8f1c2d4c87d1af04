// Signing in, registration, the registration text-message code, the
// password reset with an administrator's one-time code, and the token
// refresh.

#include "router.h"

namespace bm::standin {

namespace {

// Lets a caller without a valid token get one, by signing in, registering or trading in a refresh
// token, and lets a user replace a forgotten password. The handlers check their input in order and
// answer at the first thing wrong, before they change an account. login and registerAccount open a
// session and answer through authJson with the tokens and the profile. passwordReset goes the
// other way: it ends the account's sessions and returns no tokens, so the user signs in
// afterwards.
constexpr int kMinPassword = 8;
// Both ends are allowed: lengths 8 and 72 pass, 7 and 73 do not. The refusal texts spell these
// limits out, so text and constants have to change together.
constexpr int kMaxPassword = 72;
constexpr int kMaxNickname = 20;

// Compares with ASCII 0 to 9, so full-width digits fail, and so do a +86 prefix and spaces inside
// the number. Callers trim the ends first.
bool isPhone(const QString &phone)
{
    if (phone.size() != 11 || !phone.startsWith(QLatin1Char('1')))
        return false;
    for (const QChar c : phone)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool passwordFits(const QString &password)
{
    return password.size() >= kMinPassword && password.size() <= kMaxPassword;
}

QJsonObject authJson(const Account &account, const Tokens &tokens)
{
    // An empty avatar address goes out as JSON null, so a client can tell that there is no avatar.
    return QJsonObject{
        {QStringLiteral("userId"), account.id},
        {QStringLiteral("token"), tokens.token},
        {QStringLiteral("refreshToken"), tokens.refreshToken},
        {QStringLiteral("expiresIn"), tokens.expiresIn},
        {QStringLiteral("nickname"), account.nickname},
        {QStringLiteral("avatarUrl"), account.avatarUrl.isEmpty() ? QJsonValue() : QJsonValue(account.avatarUrl)},
        {QStringLiteral("role"), account.role},
        {QStringLiteral("uid"), account.uid}};
}

Reply login(Call &call)
{
    const QJsonObject body = call.body();
    const QString phone = reqText(body, QStringLiteral("phone")).trimmed();
    const QString password = reqText(body, QStringLiteral("password"));
    Account *account = call.store.accountByPhone(phone);
    // The same answer for an unknown phone and a wrong password.
    if (!account || !call.store.checkPassword(*account, password))
        return Reply::refuse(401, QStringLiteral("手机号或密码错误"));
    // Comes after the password check, so that a caller has to know the password to learn that the
    // account is closed.
    if (account->deleted)
        return Reply::refuse(403, QStringLiteral("该账号已注销"));
    account->logins.append(
        LoginEntry{QStringLiteral("Brenmoor 桌面端"), QStringLiteral("127.0.0.1"), call.store.now()});
    return Reply::ok(authJson(*account, call.store.openSession(*account)), QStringLiteral("登录成功"));
}

// The text-message code is not checked at present (the registration page
// tells the user so); phone, password and nickname are.
Reply registerAccount(Call &call)
{
    const QJsonObject body = call.body();
    const QString phone = reqText(body, QStringLiteral("phone")).trimmed();
    const QString password = reqText(body, QStringLiteral("password"));
    optText(body, QStringLiteral("verificationCode"));
    const QString nickname = optText(body, QStringLiteral("nickname")).value_or(QString()).trimmed();
    if (!isPhone(phone))
        return Reply::refuse(400, QStringLiteral("请输入正确的 11 位手机号"));
    if (!passwordFits(password))
        return Reply::refuse(400, QStringLiteral("密码长度需为 8-72 位"));
    if (nickname.size() > kMaxNickname)
        return Reply::refuse(400, QStringLiteral("昵称最多 20 个字"));
    // The branch for deleted accounts in login shows that this lookup can return a closed account;
    // its phone number then still counts as taken here.
    if (call.store.accountByPhone(phone))
        return Reply::refuse(409, QStringLiteral("该手机号已注册，请直接登录"));

    Account fresh;
    fresh.id = call.store.nextId();
    // For example, id 35 gives the uid 20000035.
    fresh.uid = QString::number(20000000 + fresh.id);
    fresh.phone = phone;
    // A missing or blank nickname is replaced by 同学 and the last four digits, so a phone ending in
    // 0042 gives 同学0042.
    fresh.nickname = nickname.isEmpty() ? QStringLiteral("同学") + phone.right(4) : nickname;
    fresh.createdAt = call.store.now();
    fresh.quota.baseQuota = 50;
    Notification welcome;
    welcome.id = call.store.nextId();
    welcome.title = QStringLiteral("欢迎加入澄屿");
    welcome.content = QStringLiteral("设定一个学习目标，阿澄会帮你安排每天的任务。");
    welcome.notificationType = QStringLiteral("SYSTEM");
    welcome.createdAt = call.store.now();
    fresh.notifications << welcome;
    // fresh is moved from here, so the rest uses the reference that addAccount returns.
    const Account &account = call.store.addAccount(std::move(fresh), password);
    return Reply::ok(authJson(account, call.store.openSession(account)), QStringLiteral("注册成功"));
}

// Nothing is sent: registration does not check the code.
Reply smsCode(Call &call)
{
    const QString phone = call.query(QStringLiteral("phone")).value_or(QString()).trimmed();
    // A missing type is an empty optional, which differs from register, so it is refused as well.
    if (call.query(QStringLiteral("type")) != QStringLiteral("register"))
        return Reply::error(400, QStringLiteral("不支持的验证码类型"));
    if (!isPhone(phone))
        return Reply::error(400, QStringLiteral("请输入正确的 11 位手机号"));
    if (call.store.accountByPhone(phone))
        return Reply::error(400, QStringLiteral("该手机号已注册，请直接登录"));
    // Asked last, so that requests refused above do not reach the limiter.
    if (!call.store.allowSmsCode(phone))
        return Reply::error(429, QStringLiteral("验证码发送过于频繁，请稍后再试"));
    return Reply::ok(QJsonValue::Null, QStringLiteral("验证码已发送"));
}

Reply passwordReset(Call &call)
{
    const QJsonObject body = call.body();
    const QString code = reqText(body, QStringLiteral("code")).trimmed();
    const QString newPassword = reqText(body, QStringLiteral("newPassword"));
    // Checked before the code is used up, so a too-short password does not
    // cost the user their code.
    if (!passwordFits(newPassword))
        return Reply::refuse(400, QStringLiteral("新密码长度需为 8-72 位"));
    Account *account = call.store.takeResetCode(code);
    if (!account)
        return Reply::refuse(400, QStringLiteral("重置码无效或已过期"));
    call.store.setPassword(*account, newPassword);
    // Every device signed in with the old password has to sign in again.
    call.store.endSessions(account->id);
    return Reply::ok(QJsonValue::Null, QStringLiteral("密码已重置"));
}

// Public because the access token may have run out by now; the refresh token alone says whose
// session it is. The answer holds a refresh token as well, but no profile fields.
Reply refreshToken(Call &call)
{
    const QJsonObject body = call.body();
    const std::optional<Tokens> tokens = call.store.refresh(reqText(body, QStringLiteral("refreshToken")));
    if (!tokens)
        return Reply::error(401, QStringLiteral("登录已失效，请重新登录"));
    return Reply::ok(QJsonObject{{QStringLiteral("token"), tokens->token},
                                 {QStringLiteral("refreshToken"), tokens->refreshToken},
                                 {QStringLiteral("expiresIn"), tokens->expiresIn}});
}

void setup(Router &router)
{
    router.add("POST", QStringLiteral("/auth/login"), Access::Public, login);
    router.add("POST", QStringLiteral("/auth/register"), Access::Public, registerAccount);
    router.add("POST", QStringLiteral("/auth/sms-code"), Access::Public, smsCode);
    router.add("POST", QStringLiteral("/auth/password-reset"), Access::Public, passwordReset);
    router.add("POST", QStringLiteral("/auth/refresh-token"), Access::Public, refreshToken);
}

const Area area("auth", setup);

} // namespace

} // namespace bm::standin

// The signed-in user's profile and the profile page's summary: the profile
// is changed key by key (only the keys sent), the avatar and the page
// background are uploaded and served back like the other pictures
// ("/api/files/image/<name>"), and the background can be cleared. Also the
// sign-in history, the password, signing out everywhere and deleting the
// account.

#include "router.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <algorithm>

namespace bm::standin {

namespace {

// Lets the profile send null for a text that is not set, where an empty string would look like a
// value.
QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

// Unlike taskJson, this keeps every key and sends null for what is not set. A daily time of 0
// counts as not set. The profile, its update and the uploads all answer with this object, so the
// client can replace its copy after each change.
QJsonObject profileJson(const Account &a)
{
    return QJsonObject{{QStringLiteral("id"), a.id},
                       {QStringLiteral("uid"), a.uid},
                       {QStringLiteral("nickname"), a.nickname},
                       {QStringLiteral("phone"), a.phone},
                       {QStringLiteral("email"), textOrNull(a.email)},
                       {QStringLiteral("avatarUrl"), textOrNull(a.avatarUrl)},
                       {QStringLiteral("backgroundUrl"), textOrNull(a.backgroundUrl)},
                       {QStringLiteral("studyGoal"), textOrNull(a.studyGoal)},
                       {QStringLiteral("dailyAvailableTime"),
                        a.dailyAvailableTime > 0 ? QJsonValue(a.dailyAvailableTime) : QJsonValue()},
                       {QStringLiteral("role"), a.role},
                       {QStringLiteral("createdAt"), a.createdAt.toString(Qt::ISODate)}};
}

Reply profile(Call &call)
{
    return Reply::ok(profileJson(call.me()));
}

// The refusal texts below repeat these limits in words, so a changed number needs a changed text.
constexpr int kMaxNickname = 20;
constexpr int kMaxStudyGoal = 100;
constexpr int kMaxDailyMinutes = 1440;
constexpr qsizetype kMaxPictureBytes = 15 * 1024 * 1024;

bool wellFormedEmail(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

// Every sent key is checked before any is kept: a refusal changes nothing.
Reply updateProfile(Call &call)
{
    const QJsonObject body = call.body();
    const std::optional<QString> nickname = optText(body, QStringLiteral("nickname"));
    const std::optional<QString> studyGoal = optText(body, QStringLiteral("studyGoal"));
    const std::optional<QString> email = optText(body, QStringLiteral("email"));
    std::optional<int> minutes;
    const QJsonValue daily = body.value(QStringLiteral("dailyAvailableTime"));
    // Null is treated like a key that was not sent, so it keeps the stored value. Sending 0 is
    // what unsets the time.
    if (!daily.isUndefined() && !daily.isNull()) {
        if (!isJsonInteger(daily) || daily.toDouble() < 0 || daily.toDouble() > kMaxDailyMinutes)
            return Reply::refuse(400, QStringLiteral("每日可用时间需在 0-1440 分钟之间"));
        minutes = daily.toInt();
    }
    // Only the test for a blank name trims; the length is counted on the text as sent.
    if (nickname && (nickname->trimmed().isEmpty() || nickname->size() > kMaxNickname))
        return Reply::refuse(400, QStringLiteral("昵称长度需在 1-20 个字符之间"));
    if (studyGoal && studyGoal->size() > kMaxStudyGoal)
        return Reply::refuse(400, QStringLiteral("学习目标不能超过 100 个字符"));
    if (email && !wellFormedEmail(*email))
        return Reply::refuse(400, QStringLiteral("邮箱格式不正确"));
    // From here on nothing can refuse, so the changes are made together. Put any new check above
    // this line.
    Account &a = call.me();
    if (nickname)
        a.nickname = *nickname;
    if (studyGoal)
        a.studyGoal = *studyGoal;
    if (email)
        a.email = *email;
    if (minutes)
        a.dailyAvailableTime = *minutes;
    return Reply::ok(profileJson(a), QStringLiteral("更新成功"));
}

// A PNG, JPEG, GIF or WebP picture; "" for anything else.
QByteArray pictureType(const QByteArray &bytes)
{
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("\xFF\xD8"))
        return "image/jpeg";
    if (bytes.startsWith("GIF8"))
        return "image/gif";
    // RIFF is a container that other formats, such as WAV, use too, so the format name at bytes 8
    // to 11 has to match as well.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return {};
}

// Keeps the form's picture under a name made here and answers its address.
std::optional<QString> keepPicture(Call &call, const QString &kind, Reply &refusal)
{
    const auto part = call.request.formPart(QStringLiteral("file"));
    if (!part || !part->isFile() || part->data.isEmpty()) {
        refusal = Reply::refuse(400, QStringLiteral("请选择图片"));
        return std::nullopt;
    }
    if (part->data.size() > kMaxPictureBytes) {
        refusal = Reply::refuse(413, QStringLiteral("图片不能超过 15MB"));
        return std::nullopt;
    }
    const QByteArray type = pictureType(part->data);
    if (type.isEmpty()) {
        refusal = Reply::refuse(400, QStringLiteral("不支持的图片格式"));
        return std::nullopt;
    }
    // The name comes from the content: the first 16 hex digits of its SHA-1. The same picture sent
    // again by the same user for the same use gets the same name and replaces its own entry, while
    // a different picture gets a new address, so a cached old one is not shown.
    const QByteArray digest = QCryptographicHash::hash(part->data, QCryptographicHash::Sha1).toHex().left(16);
    // The part after the slash becomes the extension: "image/png" gives "png", and "jpeg" is
    // shortened to "jpg" below. An avatar of account 7 is thus named "avatar-7-", then the digits,
    // then ".png".
    const QString extension = type.mid(type.indexOf('/') + 1);
    const QString name =
        QStringLiteral("%1-%2-%3.%4")
            .arg(kind)
            .arg(call.me().id)
            .arg(QString::fromLatin1(digest), extension == QLatin1String("jpeg") ? QStringLiteral("jpg") : extension);
    // The type is kept with the bytes.
    call.store.images.insert(name, Store::StoredImage{part->data, type});
    return QStringLiteral("/api/files/image/") + name;
}

Reply uploadAvatar(Call &call)
{
    Reply refusal;
    const std::optional<QString> url = keepPicture(call, QStringLiteral("avatar"), refusal);
    if (!url)
        return refusal;
    // Reached only once the picture is stored, so the profile never points to a refused upload.
    call.me().avatarUrl = *url;
    return Reply::ok(profileJson(call.me()), QStringLiteral("头像已更新"));
}

Reply uploadBackground(Call &call)
{
    Reply refusal;
    const std::optional<QString> url = keepPicture(call, QStringLiteral("background"), refusal);
    if (!url)
        return refusal;
    call.me().backgroundUrl = *url;
    return Reply::ok(profileJson(call.me()), QStringLiteral("背景已更新"));
}

// Only clearing is offered: "backgroundUrl" must be sent empty.
Reply updateBackground(Call &call)
{
    const std::optional<QString> url = call.query(QStringLiteral("backgroundUrl"));
    if (!url || !url->isEmpty())
        return Reply::refuse(400, QStringLiteral("只能恢复默认背景"));
    call.me().backgroundUrl.clear();
    return Reply::ok(profileJson(call.me()));
}

// Experience: 500 points a level.
constexpr int kExpPerLevel = 500;

Reply profileSummary(Call &call)
{
    const Account &a = call.me();
    // The day of joining counts as day 1, so an account made yesterday shows 2.
    const qint64 joinDays = a.createdAt.date().daysTo(call.store.today()) + 1;
    // Levels start at 1. With 1240 points the level is 1240 / 500 + 1 = 3 and expInLevel is 240;
    // exactly 500 points give level 2 with 0. A day without study has no entry in studyMinutes and
    // reads as 0. The daily goal is sent as 0 when not set, where the profile sends null.
    return Reply::ok(QJsonObject{
        {QStringLiteral("nickname"), a.nickname},
        {QStringLiteral("phoneMasked"), Store::maskedPhone(a.phone)},
        {QStringLiteral("joinDays"), joinDays},
        {QStringLiteral("todayMinutes"), a.studyMinutes.value(call.store.today())},
        {QStringLiteral("dailyGoalMinutes"), a.dailyAvailableTime},
        {QStringLiteral("level"), a.exp / kExpPerLevel + 1},
        {QStringLiteral("expInLevel"), a.exp % kExpPerLevel},
        // The span of the level, against which expInLevel is drawn.
        {QStringLiteral("expToNext"), kExpPerLevel},
        {QStringLiteral("achievementCount"), a.achievements},
        {QStringLiteral("partnerCount"), a.partners.size()},
        {QStringLiteral("followerCount"), a.followers},
        {QStringLiteral("followingCount"), a.following},
    });
}

// The newest first; `limit` of them (20 when absent, at most 100).
Reply loginRecords(Call &call)
{
    // A limit out of range is pulled to the nearest bound, not refused: 0 becomes 1 and 500
    // becomes 100.
    const qint64 limit =
        std::clamp<qint64>(call.query(QStringLiteral("limit")) ? call.queryInt(QStringLiteral("limit")) : 20, 1, 100);
    QJsonArray records;
    const QList<LoginEntry> &logins = call.me().logins;
    // Entries are read from the end of the list, where the newest are. The index is signed, so an
    // empty list starts at -1 and the loop does not run.
    for (qsizetype i = logins.size() - 1; i >= 0 && records.size() < limit; --i) {
        records.append(QJsonObject{{QStringLiteral("device"), logins.at(i).device},
                                   {QStringLiteral("ip"), logins.at(i).ip},
                                   {QStringLiteral("loginAt"), logins.at(i).at.toString(Qt::ISODate)}});
    }
    return Reply::ok(records);
}

// Drops the seven characters of "Bearer " and leaves the token. The scheme itself is not checked
// here.
QString bearerOf(const Call &call)
{
    return QString::fromLatin1(call.request.header("authorization").mid(7));
}

// The other devices have to sign in again; this one stays.
Reply changePassword(Call &call)
{
    const QJsonObject body = call.body();
    const QString oldPassword = reqText(body, QStringLiteral("oldPassword"));
    const QString newPassword = reqText(body, QStringLiteral("newPassword"));
    // The old password is checked first, so the later refusals are seen only by someone who knows
    // it.
    if (!call.store.checkPassword(call.me(), oldPassword))
        return Reply::refuse(400, QStringLiteral("原密码错误"));
    if (newPassword.size() < 6)
        return Reply::refuse(400, QStringLiteral("新密码至少 6 位"));
    if (newPassword == oldPassword)
        return Reply::refuse(400, QStringLiteral("新密码不能与原密码相同"));
    // The password is set only after the last check, and the other sessions end after that. The
    // token of this request names the session to keep.
    call.store.setPassword(call.me(), newPassword);
    call.store.endOtherSessions(call.me().id, bearerOf(call));
    return Reply::ok(QJsonValue::Null, QStringLiteral("密码已修改"));
}

// Every access and refresh token of the account, this device's included.
Reply logoutAll(Call &call)
{
    call.store.endSessions(call.me().id);
    return Reply::ok(QJsonValue::Null, QStringLiteral("已退出所有设备"));
}

// A soft delete: the account stays in the store, can no longer sign in, and
// every session ends.
Reply deleteAccount(Call &call)
{
    // An administrator is refused before anything changes, so this route can't remove the admin
    // account.
    Account &me = call.me();
    if (me.isAdmin())
        return Reply::refuse(403, QStringLiteral("管理员账号不能注销"));
    // The flag is set before the sessions end. The account is not taken out of the store, so the
    // reference is still good for reading the id afterwards.
    me.deleted = true;
    call.store.endSessions(me.id);
    return Reply::ok(QJsonValue::Null, QStringLiteral("账号已注销"));
}

// Some paths appear twice with different methods, so the method and the path together choose the
// handler.
void setup(Router &router)
{
    router.add("GET", QStringLiteral("/user/profile"), Access::SignedIn, profile);
    router.add("PUT", QStringLiteral("/user/profile"), Access::SignedIn, updateProfile);
    router.add("POST", QStringLiteral("/user/avatar/upload"), Access::SignedIn, uploadAvatar);
    router.add("POST", QStringLiteral("/user/background/upload"), Access::SignedIn, uploadBackground);
    router.add("PUT", QStringLiteral("/user/background"), Access::SignedIn, updateBackground);
    router.add("GET", QStringLiteral("/user/profile-summary"), Access::SignedIn, profileSummary);
    router.add("GET", QStringLiteral("/user/login-records"), Access::SignedIn, loginRecords);
    router.add("POST", QStringLiteral("/user/password"), Access::SignedIn, changePassword);
    router.add("POST", QStringLiteral("/user/logout-all"), Access::SignedIn, logoutAll);
    router.add("DELETE", QStringLiteral("/user"), Access::SignedIn, deleteAccount);
}

const Area area("user", setup);

} // namespace

} // namespace bm::standin

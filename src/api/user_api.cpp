/*
 * Covers the signed-in user's account with one request per method; no user id is passed anywhere,
 * so the client's session decides whose account is meant. Profile changes, avatar and background
 * calls convert their data to a UserModel, which lets a caller take the new state from the answer
 * without a second read.
 */
#include "api/user_api.h"

namespace bm {

namespace {
MultipartForm fileForm(const QString &fileName, const QByteArray &bytes)
{
    MultipartForm form;
    // No media type is given, so the default of addFile applies.
    form.addFile(QStringLiteral("file"), fileName, bytes);
    return form;
}
} // namespace

QCoro::Task<ApiResponse<UserModel>> UserApi::getProfile()
{
    return m_client->get(QStringLiteral("/user/profile"), {}, {}, &UserModel::fromJson);
}

QCoro::Task<ApiResponse<UserModel>> UserApi::updateProfile(ProfileUpdate update)
{
    OrderedJsonWriter body;
    // Unset fields stay out of the body: with only dailyAvailableTime = 120 it is
    // {"dailyAvailableTime": 120}.
    body.addOpt(QStringLiteral("nickname"), update.nickname)
        .addOpt(QStringLiteral("studyGoal"), update.studyGoal)
        .addOpt(QStringLiteral("dailyAvailableTime"), update.dailyAvailableTime)
        .addOpt(QStringLiteral("email"), update.email);
    return m_client->put(QStringLiteral("/user/profile"), {}, body, &UserModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> UserApi::getProfileSummary()
{
    return m_client->get(QStringLiteral("/user/profile-summary"), {}, {}, conv::map);
}

QCoro::Task<ApiResponse<QJsonValue>> UserApi::deleteAccount()
{
    // The path names no account, so this acts on whichever user is signed in.
    return m_client->del(QStringLiteral("/user"));
}

QCoro::Task<ApiResponse<QJsonArray>> UserApi::getLoginRecords()
{
    return m_client->get(QStringLiteral("/user/login-records"), Query().add(QStringLiteral("limit"), 20), {},
                         conv::list);
}

QCoro::Task<ApiResponse<QJsonValue>> UserApi::changePassword(QString oldPassword, QString newPassword)
{
    // Both passwords go in the body, which keeps them out of the URL, and they are sent exactly as
    // typed, without trimming or comparison.
    return m_client->post(QStringLiteral("/user/password"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("oldPassword"), oldPassword)
                              .add(QStringLiteral("newPassword"), newPassword));
}

QCoro::Task<ApiResponse<QJsonValue>> UserApi::logoutAllDevices()
{
    return m_client->post(QStringLiteral("/user/logout-all"));
}

QCoro::Task<ApiResponse<UserModel>> UserApi::uploadAvatar(QString fileName, QByteArray bytes)
{
    return m_client->postMultipart(QStringLiteral("/user/avatar/upload"), fileForm(fileName, bytes), {},
                                   &UserModel::fromJson);
}

QCoro::Task<ApiResponse<UserModel>> UserApi::updateBackground()
{
    // backgroundUrl travels as a query parameter and the body stays empty, unlike updateProfile,
    // which sends its fields as JSON.
    return m_client->put(QStringLiteral("/user/background"), {{QStringLiteral("backgroundUrl"), QString()}}, {},
                         &UserModel::fromJson);
}

QCoro::Task<ApiResponse<UserModel>> UserApi::uploadBackground(QString fileName, QByteArray bytes)
{
    return m_client->postMultipart(QStringLiteral("/user/background/upload"), fileForm(fileName, bytes), {},
                                   &UserModel::fromJson);
}

} // namespace bm

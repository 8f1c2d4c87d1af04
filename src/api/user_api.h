#pragma once

#include "api/api_client.h"
#include "models/user_model.h"

namespace bm {

// The fields a profile update may change; only those given are sent.
struct ProfileUpdate {
    std::optional<QString> nickname = std::nullopt;
    std::optional<QString> studyGoal = std::nullopt;
    std::optional<qint64> dailyAvailableTime = std::nullopt;
    std::optional<QString> email = std::nullopt;
};

// The signed-in user's profile, avatar and background, password, login
// history, signing out everywhere and deleting the account.
class UserApi
{
public:
    explicit UserApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    QCoro::Task<ApiResponse<UserModel>> getProfile();
    // e.g. updateProfile({.dailyAvailableTime = 120}); nothing given sends {}.
    QCoro::Task<ApiResponse<UserModel>> updateProfile(ProfileUpdate update);
    QCoro::Task<ApiResponse<QJsonObject>> getProfileSummary();
    QCoro::Task<ApiResponse<QJsonValue>> deleteAccount();
    // The latest 20 sign-ins (`device`, `ip`, `loginAt`).
    QCoro::Task<ApiResponse<QJsonArray>> getLoginRecords();
    QCoro::Task<ApiResponse<QJsonValue>> changePassword(QString oldPassword, QString newPassword);
    QCoro::Task<ApiResponse<QJsonValue>> logoutAllDevices();
    QCoro::Task<ApiResponse<UserModel>> uploadAvatar(QString fileName, QByteArray bytes);
    // Removes the custom background.
    QCoro::Task<ApiResponse<UserModel>> updateBackground();
    QCoro::Task<ApiResponse<UserModel>> uploadBackground(QString fileName, QByteArray bytes);

private:
    ApiClient *m_client;
};

} // namespace bm

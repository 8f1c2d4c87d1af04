#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace bm {

// The signed-in user's profile as the server returns it.
struct UserModel {
    qint64 id = 0;
    std::optional<QString> uid;  // public number by which others find the user
    std::optional<QString> nickname;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> avatarUrl;      // server-relative or absolute (ApiClient::resolveUrl)
    std::optional<QString> backgroundUrl;  // custom page background
    std::optional<QString> studyGoal;
    std::optional<qint64> dailyAvailableTime;  // minutes a day

    // Strict: `id` is required; `createdAt` must be text when present and is
    // not kept.
    static UserModel fromJson(const QJsonValue &json);
};

} // namespace bm

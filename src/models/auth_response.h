#pragma once

#include <QJsonValue>
#include <QString>

#include "utils/session_grant.h"

#include <optional>

namespace bm {

// The answer to signing in and registering; handed to the session store.
struct AuthResponse {
    qint64 userId = 0;
    QString token;
    QString refreshToken;
    qint64 expiresIn = 0; // the access token's lifetime as the server states it; unused
    std::optional<QString> nickname;
    std::optional<QString> avatarUrl;
    std::optional<QString> role; // "ADMIN" marks an administrator
    std::optional<QString> uid;

    // Strict: `userId`, `token`, `refreshToken` and `expiresIn` are required.
    static AuthResponse fromJson(const QJsonValue &json);
    // The part the session store keeps.
    SessionGrant sessionGrant() const { return {userId, token, refreshToken, role, uid}; }
};

} // namespace bm

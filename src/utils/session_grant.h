#pragma once

#include <QString>

#include <optional>

namespace bm {

// What a sign-in or sign-up hands the session store (StorageUtil):
// the account, its two tokens, its role and public id.
struct SessionGrant {
    qint64 userId = 0;
    QString token;
    QString refreshToken;
    std::optional<QString> role; // "USER" when absent
    std::optional<QString> uid;
};

} // namespace bm

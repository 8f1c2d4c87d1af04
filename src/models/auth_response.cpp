/*
 * Turns the server's sign-in answer into an AuthResponse: the four session values go through
 * required reads, while the profile fields stay optional, so a caller can tell a missing one from
 * an empty text.
 */
#include "models/auth_response.h"

#include "utils/json_reader.h"

namespace bm {

AuthResponse AuthResponse::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "AuthResponse");
    AuthResponse out;
    out.userId = r.reqInt(QStringLiteral("userId"));
    out.token = r.reqString(QStringLiteral("token"));
    out.refreshToken = r.reqString(QStringLiteral("refreshToken"));
    out.expiresIn = r.reqInt(QStringLiteral("expiresIn"));
    out.nickname = r.optString(QStringLiteral("nickname"));
    out.avatarUrl = r.optString(QStringLiteral("avatarUrl"));
    out.role = r.optString(QStringLiteral("role"));
    out.uid = r.optString(QStringLiteral("uid"));
    return out;
}

} // namespace bm

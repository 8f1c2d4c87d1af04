/*
 * Maps a profile object to a UserModel. Only the id has to be there; another key that is missing
 * leaves its optional empty, so an unset nickname stays distinct from an empty text, and an unset
 * daily time from 0 minutes.
 */
#include "models/user_model.h"

#include "utils/json_reader.h"

namespace bm {

UserModel UserModel::fromJson(const QJsonValue &json)
{
    const JsonReader r(json, "UserModel");
    UserModel out;
    out.id = r.reqInt(QStringLiteral("id"));
    out.uid = r.optString(QStringLiteral("uid"));
    out.nickname = r.optString(QStringLiteral("nickname"));
    out.phone = r.optString(QStringLiteral("phone"));
    out.email = r.optString(QStringLiteral("email"));
    out.avatarUrl = r.optString(QStringLiteral("avatarUrl"));
    out.backgroundUrl = r.optString(QStringLiteral("backgroundUrl"));
    out.studyGoal = r.optString(QStringLiteral("studyGoal"));
    out.dailyAvailableTime = r.optInt(QStringLiteral("dailyAvailableTime"));
    r.optString(QStringLiteral("createdAt")); // checked, not kept
    return out;
}

} // namespace bm

#include "moc_user_model.cpp"

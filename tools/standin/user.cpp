// The signed-in user's profile and the profile page's summary.

#include "router.h"

namespace bm::standin {

namespace {

QJsonValue textOrNull(const QString &text)
{
    return text.isEmpty() ? QJsonValue() : QJsonValue(text);
}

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

// Experience: 500 points a level.
constexpr int kExpPerLevel = 500;

Reply profileSummary(Call &call)
{
    const Account &a = call.me();
    const qint64 joinDays = a.createdAt.date().daysTo(call.store.today()) + 1;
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

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/user/profile"), Access::SignedIn, profile);
    router.add("GET", QStringLiteral("/user/profile-summary"), Access::SignedIn, profileSummary);
}

const Area area("user", setup);

} // namespace

} // namespace bm::standin

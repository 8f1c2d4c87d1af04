/*
 * Presents the shared statistics holder as achievement badges for QML. Nothing is cached here:
 * each getter reads the holder again and rebuilds the badges, and one `changed` signal makes all
 * bindings re-read.
 */
#include "screens/profile/achievement_screen_state.h"

#include "providers/app_providers.h"
#include "screens/profile/achievement_badges.h"
#include "shell/routes.h"

using namespace Qt::StringLiterals;

namespace bm {

namespace {

std::optional<StatisticsModel> stats()
{
    ProviderContainer *c = ProviderContainer::instance();
    return c ? c->statisticsProvider()->current() : std::nullopt;
}

QList<AchievementCategory> currentCategories()
{
    // Without statistics a default model is used, so the page still gets all three categories and
    // their full total.
    return AchievementBadges::build(stats().value_or(StatisticsModel{}));
}

} // namespace

AchievementScreenState::AchievementScreenState(QObject *parent)
    : QObject(parent)
{
    // The returned watch is kept in a member, alongside the receiver `this`.
    if (ProviderContainer *c = ProviderContainer::instance())
        m_watch = c->statisticsProvider()->watch(this, [this] { Q_EMIT changed(); });
}

bool AchievementScreenState::loading() const
{
    ProviderContainer *c = ProviderContainer::instance();
    // False without a container; `failed` reports that case, so the two are never true together.
    return c && !c->statisticsProvider()->hasValue() && !c->statisticsProvider()->hasError();
}

bool AchievementScreenState::failed() const
{
    ProviderContainer *c = ProviderContainer::instance();
    // An error counts only while there is no value: a failed refresh over an earlier answer leaves
    // the badges on show.
    return !c || (!c->statisticsProvider()->hasValue() && c->statisticsProvider()->hasError());
}

QVariantList AchievementScreenState::categories() const
{
    QVariantList out;
    for (const AchievementCategory &category : currentCategories())
        out.append(QVariant::fromValue(category));
    return out;
}

int AchievementScreenState::unlocked() const
{
    return AchievementBadges::unlockedCount(currentCategories());
}

int AchievementScreenState::total() const
{
    return AchievementBadges::totalCount(currentCategories());
}

double AchievementScreenState::completion() const
{
    const int all = total();
    // The fraction from 0 to 1, untruncated, unlike completionPercent: 6 of 15 gives 0.4 here and
    // 40 there.
    return all < 1 ? 0.0 : double(unlocked()) / double(all);
}

int AchievementScreenState::completionPercent() const
{
    return AchievementBadges::completionPercent(unlocked(), total());
}

void AchievementScreenState::refresh()
{
    if (ProviderContainer *c = ProviderContainer::instance())
        c->statisticsProvider()->invalidate();
}

void AchievementScreenState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

} // namespace bm

#include "moc_achievement_screen_state.cpp"

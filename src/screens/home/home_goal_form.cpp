/*
 * Wraps GoalFormSheet::show in a task, so callers need not include the sheet's header.
 */
#include "screens/home/home_goal_form.h"

#include "widgets/goal_form_sheet/goal_form_sheet.h"

#include <optional>

namespace bm {

QCoro::Task<void> openGoalFormUndismissible()
{
    auto showing = GoalFormSheet::show(false, std::nullopt);
    co_await std::move(showing);
}

} // namespace bm

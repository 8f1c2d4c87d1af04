#pragma once

#include "models/home_records.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// Opens the study-goal form as a modal bottom sheet over the whole window.
// Any screen may open it: the home screen (not dismissible while the user
// has no goal), the profile editor and the goal course library.
//
//   auto showing = GoalFormSheet::show(true, profile);   // or std::nullopt
//   const std::optional<bool> saved = co_await std::move(showing);
//   if (!alive || saved != true) co_return;               // closed without saving
//
// Completes with true when the profile was saved, with none when the sheet
// closed in another way. With `dismissible` false a tap outside, Escape and
// a drag down leave it open.
class GoalFormSheet
{
public:
    GoalFormSheet() = delete;

    static QCoro::Task<std::optional<bool>> show(bool dismissible = true,
                                                 std::optional<StudyProfile> initial = std::nullopt);

    static constexpr const char *component = "GoalFormSheet";
};

} // namespace bm

#pragma once

#include <qcoro/qcorotask.h>

namespace bm {

// Opens the study-goal form so that it cannot be dismissed (neither a tap
// outside nor Escape closes it) and completes when it closes. The home opens
// it for a user without a study goal.
QCoro::Task<void> openGoalFormUndismissible();

} // namespace bm

#pragma once

#include "models/task_model.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// Opens the study sheet of one task (learn from its study pack, quiz,
// graded result) as a modal bottom sheet over the whole window. Any screen
// may open it through this function without knowing the task feature.
//
// Completes with true only when the user closed the sheet with "完成" after
// a quiz the server graded as passed; with none when the sheet was closed in
// any other way (a tap outside, a drag down, Escape), also after a pass. On
// a pass the sheet has already invalidated the statistics and started a
// reload of today's tasks; a caller that gets true does its own refresh.
class TaskStudySheet
{
public:
    TaskStudySheet() = delete;

    static QCoro::Task<std::optional<bool>> show(TaskModel task);

    // The sheet's QML component, as the sheet layer loads it.
    static constexpr const char *component = "TaskStudySheet";
};

} // namespace bm

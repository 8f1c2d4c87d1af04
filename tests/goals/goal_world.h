#pragma once

// The goal form tests' world: a screen world started on the goal library.

#include "support/screen_world.h"

namespace bm::test {

class GoalWorld : public ScreenWorld
{
public:
    GoalWorld()
        : ScreenWorld(QStringLiteral("/goal-library"))
    {
    }
};

} // namespace bm::test

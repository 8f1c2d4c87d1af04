#include "screens/home/home_goal_form.h"

#include <QDebug>

namespace bm {

QCoro::Task<void> openGoalFormUndismissible()
{
    // The study-goal form is not part of this build yet: nothing opens.
    qDebug() << "Study goal form: not available in this build";
    co_return;
}

} // namespace bm

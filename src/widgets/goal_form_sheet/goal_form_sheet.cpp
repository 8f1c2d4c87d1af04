/*
 * Presents the goal form through SheetHost and reduces its result to true or none.
 */
#include "widgets/goal_form_sheet/goal_form_sheet.h"

#include "widgets/sheet_host.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<std::optional<bool>> GoalFormSheet::show(bool dismissible, std::optional<StudyProfile> initial)
{
    // Sent as its own flag so the form can tell a missing profile from an empty one.
    QVariantMap props{{u"hasInitial"_s, initial.has_value()}};
    if (initial)
        props.insert(u"initial"_s, QVariant::fromValue(*initial));
    auto showing = SheetHost::present(QString::fromLatin1(component), props, dismissible);
    const std::optional<QVariant> result = co_await std::move(showing);
    // A result of false counts as none, like a dismissal.
    if (result && result->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace bm

#include "shell/task_study_sheet_opener.h"

#include "widgets/sheet_host.h"

namespace bm {

QCoro::Task<std::optional<bool>> TaskStudySheet::show(TaskModel task)
{
    QVariantMap properties;
    properties.insert(QStringLiteral("task"), QVariant::fromValue(task));
    auto presenting = SheetHost::present(QString::fromLatin1(component), std::move(properties));
    const std::optional<QVariant> closedWith = co_await std::move(presenting);
    if (closedWith && closedWith->typeId() == QMetaType::Bool && closedWith->toBool())
        co_return true;
    co_return std::nullopt;
}

} // namespace bm

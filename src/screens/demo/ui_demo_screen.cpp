/*
 * Keeps the index of the chosen demo tab and hands the fixed tab list to QML as maps. The index
 * starts at 0 and changes only in select(), after a range check, which is why selectedKey() can
 * look it up without one.
 */
#include "screens/demo/ui_demo_screen.h"

#include "platform/haptics.h"
#include "shell/routes.h"

namespace bm {

UIDemoScreenState::UIDemoScreenState(QObject *parent)
    : QObject(parent)
{
}

// Built on the first call and shared afterwards. List order is tab order, so moving an entry
// changes what an index means.
const QList<UIDemoScreenState::DemoItem> &UIDemoScreenState::demoItems()
{
    static const QList<DemoItem> items{
        {QStringLiteral("骨架屏加载"), QStringLiteral("view_agenda_outlined"), QStringLiteral("skeleton")},
        {QStringLiteral("任务完成动画"), QStringLiteral("check_circle_outline"), QStringLiteral("task")},
        {QStringLiteral("打卡弹跳动画"), QStringLiteral("celebration_outlined"), QStringLiteral("checkin")},
        {QStringLiteral("专注呼吸灯"), QStringLiteral("self_improvement_outlined"), QStringLiteral("focus")},
        {QStringLiteral("空状态设计"), QStringLiteral("inbox_outlined"), QStringLiteral("empty")},
        {QStringLiteral("数据可视化"), QStringLiteral("bar_chart_outlined"), QStringLiteral("chart")},
    };
    return items;
}

QString UIDemoScreenState::selectedKey() const
{
    return demoItems().at(m_selected).key;
}

QVariantList UIDemoScreenState::demos() const
{
    QVariantList list;
    for (const DemoItem &item : demoItems())
        list.append(QVariantMap{{QStringLiteral("title"), item.title},
                                {QStringLiteral("icon"), item.icon},
                                {QStringLiteral("key"), item.key}});
    return list;
}

void UIDemoScreenState::select(int index)
{
    if (index < 0 || index >= demoItems().size())
        return;
    // The haptic comes before the same-tab check: tapping the shown tab is still felt, but emits
    // no signal.
    Haptics::instance().lightImpact();
    if (index == m_selected)
        return;
    m_selected = index;
    Q_EMIT selectedChanged();
}

void UIDemoScreenState::back()
{
    // Without a router the call does nothing.
    if (AppRouter *router = AppRouter::instance())
        router->pop();
}

} // namespace bm

#include "moc_ui_demo_screen.cpp"

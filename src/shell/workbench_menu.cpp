#include "shell/workbench_menu.h"

#include <QQmlEngine>

namespace bm {

WorkbenchMenuController &WorkbenchMenuController::instance()
{
    static auto *controller = new WorkbenchMenuController;
    return *controller;
}

WorkbenchMenuController *WorkbenchMenuController::create(QQmlEngine *, QJSEngine *)
{
    auto *controller = &instance();
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}

void WorkbenchMenuController::attach(Lists lists)
{
    m_lists = std::move(lists);
    m_attached = true;
    Q_EMIT changed();
}

void WorkbenchMenuController::detach()
{
    if (!m_attached)
        return;
    m_attached = false;
    m_lists = {};
    Q_EMIT changed();
}

WorkbenchMenuSnapshot::WorkbenchMenuSnapshot(QList<WorkbenchMenuCommand> commands, QObject *parent)
    : QObject(parent)
    , m_commands(std::move(commands))
{
}

QVariantList WorkbenchMenuSnapshot::entries() const
{
    QVariantList out;
    out.reserve(m_commands.size());
    for (const WorkbenchMenuCommand &c : m_commands)
        out.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("shortcut"), c.shortcut}});
    return out;
}

void WorkbenchMenuSnapshot::select(int index) const
{
    if (index < 0 || index >= m_commands.size())
        return;
    // A copy: the callback may end this snapshot's pop-up.
    const auto callback = m_commands.at(index).onSelected;
    if (callback)
        callback();
}

WorkbenchMenuSnapshot *WorkbenchMenuController::capture(const QString &menu) const
{
    const auto *commands = list(menu);
    auto *snapshot = new WorkbenchMenuSnapshot(commands ? *commands : QList<WorkbenchMenuCommand>{});
    QQmlEngine::setObjectOwnership(snapshot, QQmlEngine::JavaScriptOwnership);
    return snapshot;
}

QVariantList WorkbenchMenuController::entries(const QList<WorkbenchMenuCommand> &commands)
{
    QVariantList out;
    out.reserve(commands.size());
    for (const WorkbenchMenuCommand &c : commands)
        out.append(QVariantMap{{QStringLiteral("label"), c.label}, {QStringLiteral("shortcut"), c.shortcut}});
    return out;
}

const QList<WorkbenchMenuCommand> *WorkbenchMenuController::list(const QString &menu) const
{
    if (menu == QLatin1String("file"))
        return &m_lists.file;
    if (menu == QLatin1String("edit"))
        return &m_lists.edit;
    if (menu == QLatin1String("view"))
        return &m_lists.view;
    if (menu == QLatin1String("help"))
        return &m_lists.help;
    return nullptr;
}

void WorkbenchMenuController::select(const QString &menu, int index)
{
    const auto *commands = list(menu);
    if (!commands || index < 0 || index >= commands->size())
        return;
    // A copy: the callback may attach or detach and replace the list.
    const auto callback = commands->at(index).onSelected;
    if (callback)
        callback();
}

} // namespace bm

#include "moc_workbench_menu.cpp"

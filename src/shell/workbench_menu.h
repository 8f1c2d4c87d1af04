#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QQmlEngine;
class QJSEngine;

namespace bm {

// One entry of a title-bar menu. `shortcut` is display text only (empty when
// the command has none); the screen that attaches the command binds the keys.
struct WorkbenchMenuCommand {
    QString label;
    QString shortcut;
    std::function<void()> onSelected;
};

// One menu's commands as they were when the menu opened. The pop-up keeps
// this copy, so a choice runs the command of the list it was opened with,
// even when the workbench attaches or detaches its lists meanwhile.
class WorkbenchMenuSnapshot : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Taken from WorkbenchMenuController.capture")
    // Each entry as {label, shortcut}.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
public:
    explicit WorkbenchMenuSnapshot(QList<WorkbenchMenuCommand> commands, QObject *parent = nullptr);

    QVariantList entries() const;
    int count() const { return int(m_commands.size()); }
    // Runs the command at `index`; a position outside the list does nothing.
    Q_INVOKABLE void select(int index) const;

private:
    QList<WorkbenchMenuCommand> m_commands;
};

// The title-bar menus of the assistant workbench. The workbench attaches its
// four command lists once its first frame is drawn and detaches them when it
// goes; the window frame's title bar shows whatever is attached. One per
// process, created at first use.
class WorkbenchMenuController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool attached READ attached NOTIFY changed)
    // For the title bar: each entry as {label, shortcut}.
    Q_PROPERTY(QVariantList fileEntries READ fileEntries NOTIFY changed)
    Q_PROPERTY(QVariantList editEntries READ editEntries NOTIFY changed)
    Q_PROPERTY(QVariantList viewEntries READ viewEntries NOTIFY changed)
    Q_PROPERTY(QVariantList helpEntries READ helpEntries NOTIFY changed)

public:
    // The four lists, named so that a call reads `attach({.edit = ..., .file = ...})`.
    struct Lists {
        QList<WorkbenchMenuCommand> edit;
        QList<WorkbenchMenuCommand> file;
        QList<WorkbenchMenuCommand> help;
        QList<WorkbenchMenuCommand> view;
    };

    static WorkbenchMenuController &instance();
    static WorkbenchMenuController *create(QQmlEngine *, QJSEngine *);

    bool attached() const { return m_attached; }
    const QList<WorkbenchMenuCommand> &file() const { return m_lists.file; }
    const QList<WorkbenchMenuCommand> &edit() const { return m_lists.edit; }
    const QList<WorkbenchMenuCommand> &view() const { return m_lists.view; }
    const QList<WorkbenchMenuCommand> &help() const { return m_lists.help; }

    // Stores the lists, sets `attached` and notifies. Never fails.
    void attach(Lists lists);
    // When attached: clears the flag and the lists and notifies; otherwise
    // does nothing.
    void detach();

    QVariantList fileEntries() const { return entries(m_lists.file); }
    QVariantList editEntries() const { return entries(m_lists.edit); }
    QVariantList viewEntries() const { return entries(m_lists.view); }
    QVariantList helpEntries() const { return entries(m_lists.help); }

    // Runs the command at `index` of the menu named "file", "edit", "view" or
    // "help"; a position outside the list does nothing.
    Q_INVOKABLE void select(const QString &menu, int index);
    // A copy of the menu named `menu` as it is now (empty for an unknown
    // name); QML owns it.
    Q_INVOKABLE bm::WorkbenchMenuSnapshot *capture(const QString &menu) const;

Q_SIGNALS:
    void changed();

private:
    // Not default-constructible from outside (an inherited constructor
    // would be public), so that QML takes the one instance from create().
    WorkbenchMenuController()
        : QObject(nullptr)
    {
    }
    static QVariantList entries(const QList<WorkbenchMenuCommand> &commands);
    const QList<WorkbenchMenuCommand> *list(const QString &menu) const;

    bool m_attached = false;
    Lists m_lists;
};

} // namespace bm

/*
 * Asks the user for a file or folder through coroutines, so the caller waits while the event loop
 * keeps running. The Quick implementation builds a dialog from inline QML in the engine of the
 * host window, and a small QObject turns the dialog's signals into the completion being awaited.
 * The scripted implementation shows nothing and takes its answers from queues. In both, an empty
 * optional covers every case without a choice.
 */
#include "platform/file_dialogs.h"

#include "utils/completion.h"

#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QUrl>
#include <QtQml/qqml.h>

#include <memory>

namespace bm {

namespace {

FileDialogs *g_dialogs = nullptr;

// The window a dialog belongs to: the focused Quick window, else the first
// one that the QML engine made.
QQuickWindow *hostWindow()
{
    // Having a QML engine is a condition, not a preference: the dialog component is created in the
    // engine of the window returned here.
    if (auto *focused = qobject_cast<QQuickWindow *>(QGuiApplication::focusWindow()); focused && qmlEngine(focused))
        return focused;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && qmlEngine(quick))
            return quick;
    }
    return nullptr;
}

} // namespace

// Completes the awaited answer when the QML dialog is accepted or rejected.
class DialogAnswer : public QObject
{
    Q_OBJECT
public:
    // Shared, so that the waiting coroutine can hold it independently of this object.
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    bool accepted = false;

public Q_SLOTS:
    void onAccepted()
    {
        // Set before completing, because the waiter reads the flag once it resumes; a completion
        // with the flag still false counts as cancelled.
        accepted = true;
        done->complete();
    }
    void onRejected() { done->complete(); }
};

FileDialogs &FileDialogs::instance()
{
    static QuickFileDialogs system;
    return g_dialogs ? *g_dialogs : system;
}

void FileDialogs::setInstance(FileDialogs *dialogs)
{
    g_dialogs = dialogs;
}

QString QuickFileDialogs::nameFilter(const FileFilter &filter)
{
    QString label = filter.label;
    // Drops only a bracketed part at the very end: "Images (*.png)" with the extensions png and
    // jpg becomes "Images (*.png *.jpg)".
    label.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
    QStringList patterns;
    for (const QString &ext : filter.extensions)
        patterns << QStringLiteral("*.") + ext;
    return label.trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// The filter is taken by value, so the coroutine owns its copy however long the dialog stays open.
QCoro::Task<std::optional<QString>> QuickFileDialogs::openFile(FileFilter filter)
{
    QPointer<QQuickWindow> window = hostWindow();
    if (!window)
        co_return std::nullopt;
    QQmlComponent component(qmlEngine(window.data()));
    component.setData("import QtQuick.Dialogs\nFileDialog { fileMode: FileDialog.OpenFile }", QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    // create() returns null when the QML cannot be built, for instance because the QtQuick.Dialogs
    // module is not installed; the caller sees the same result as for a cancelled dialog.
    if (!dialog) {
        qDebug() << "File dialog failed:" << component.errorString();
        co_return std::nullopt;
    }
    dialog->setProperty("nameFilters", QStringList{nameFilter(filter)});
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(window.data()));

    // Declared after the dialog and so destroyed before it: on return the connections are gone by
    // the time the dialog emits destroyed().
    auto answer = std::make_shared<DialogAnswer>();
    // The dialog's type is known only at run time, so signals and slots are matched by name. A
    // renamed slot would still compile but never be called, leaving the wait below without its
    // answer.
    QObject::connect(dialog.get(), SIGNAL(accepted()), answer.get(), SLOT(onAccepted()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), answer.get(), SLOT(onRejected()));
    QObject::connect(dialog.get(), &QObject::destroyed, answer.get(), &DialogAnswer::onRejected);
    QMetaObject::invokeMethod(dialog.get(), "open");
    auto done = answer->done;
    co_await *done;
    if (!answer->accepted)
        co_return std::nullopt;
    // toLocalFile() gives an empty string for a URL that is not a local file, which ends as no
    // choice.
    const QString path = dialog->property("selectedFile").toUrl().toLocalFile();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

// Follows the same steps as openFile(), with a folder dialog and the selectedFolder property; a
// change to the waiting or the lifetimes there applies here too.
QCoro::Task<std::optional<QString>> QuickFileDialogs::chooseFolder(QString title, QString startFolder)
{
    QPointer<QQuickWindow> window = hostWindow();
    if (!window)
        co_return std::nullopt;
    QQmlComponent component(qmlEngine(window.data()));
    component.setData("import QtQuick.Dialogs\nFolderDialog {}", QUrl());
    std::unique_ptr<QObject> dialog(component.create());
    if (!dialog) {
        qDebug() << "Folder dialog failed:" << component.errorString();
        co_return std::nullopt;
    }
    dialog->setProperty("title", title);
    // Without a start folder the property is left alone, and the dialog picks its own starting
    // place.
    if (!startFolder.isEmpty())
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(startFolder));
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow *>(window.data()));

    auto answer = std::make_shared<DialogAnswer>();
    QObject::connect(dialog.get(), SIGNAL(accepted()), answer.get(), SLOT(onAccepted()));
    QObject::connect(dialog.get(), SIGNAL(rejected()), answer.get(), SLOT(onRejected()));
    QObject::connect(dialog.get(), &QObject::destroyed, answer.get(), &DialogAnswer::onRejected);
    QMetaObject::invokeMethod(dialog.get(), "open");
    auto done = answer->done;
    co_await *done;
    if (!answer->accepted)
        co_return std::nullopt;
    const QString path = dialog->property("selectedFolder").toUrl().toLocalFile();
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::chooseFolder(QString title, QString startFolder)
{
    // Recorded before the queue is looked at, so requests that find no answer are listed as well.
    foldersAsked.append({title, startFolder});
    if (folderAnswers.isEmpty())
        co_return std::nullopt;
    co_return folderAnswers.takeFirst();
}

QCoro::Task<std::optional<QString>> ScriptedFileDialogs::openFile(FileFilter filter)
{
    asked.append(filter);
    if (answers.isEmpty())
        co_return std::nullopt;
    // Answers are used up in the order they were queued; a queued empty optional plays a cancelled
    // dialog.
    co_return answers.takeFirst();
}

} // namespace bm

#include "file_dialogs.moc"

#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The type filter of an open-file dialog: the label the dialog shows and
// the extensions it lets through (without dots).
struct FileFilter {
    QString label;
    QStringList extensions;

    bool operator==(const FileFilter &other) const = default;
};

// The platform's open-file dialog, one file at a time.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;

    // The path of the file the user chose, or none when the dialog was
    // cancelled or could not be shown.
    virtual QCoro::Task<std::optional<QString>> openFile(FileFilter filter) = 0;
    // The platform's directory chooser with `title`, starting in
    // `startFolder` when it is not empty: the chosen directory, or none.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title, QString startFolder) = 0;

    static FileDialogs &instance();
    // Installs `dialogs`; null restores the system dialogs.
    static void setInstance(FileDialogs *dialogs);
};

// The toolkit's file dialog (native where the desktop offers one), shown
// over the app's window.
class QuickFileDialogs final : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> openFile(FileFilter filter) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title, QString startFolder) override;

    // The filter in the toolkit's "Label (*.a *.b)" form; a "(...)" that
    // ends the label is replaced by the patterns.
    static QString nameFilter(const FileFilter &filter);
};

// Answers with the paths queued in `answers` (none when the queue is
// empty) and records every filter it was asked with; folder choices come
// from `folderAnswers` and record their title and start folder.
class ScriptedFileDialogs final : public FileDialogs
{
public:
    QCoro::Task<std::optional<QString>> openFile(FileFilter filter) override;
    QCoro::Task<std::optional<QString>> chooseFolder(QString title, QString startFolder) override;

    QList<std::optional<QString>> answers;
    QList<FileFilter> asked;
    QList<std::optional<QString>> folderAnswers;
    QList<QPair<QString, QString>> foldersAsked; // title, start folder
};

} // namespace bm

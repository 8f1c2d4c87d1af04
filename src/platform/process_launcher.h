#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bm {

// Starting programs that outlive the app, and ending the app.
class ProcessLauncher
{
public:
    virtual ~ProcessLauncher() = default;

    // Starts `program` detached from the app; false when it could not be
    // started.
    virtual bool startDetached(const QString &program, const QStringList &arguments) = 0;
    // Ends the app's event loop with `code`.
    virtual void exitApp(int code) = 0;

    static ProcessLauncher &instance();
    // Installs `launcher`; null restores the system launcher.
    static void setInstance(ProcessLauncher *launcher);
};

class SystemProcessLauncher final : public ProcessLauncher
{
public:
    bool startDetached(const QString &program, const QStringList &arguments) override;
    void exitApp(int code) override;
};

// Records what was asked; starts nothing and ends nothing.
class RecordingProcessLauncher final : public ProcessLauncher
{
public:
    struct Start {
        QString program;
        QStringList arguments;
    };

    bool startDetached(const QString &program, const QStringList &arguments) override;
    void exitApp(int code) override;

    bool startSucceeds = true;
    QList<Start> started;
    QList<int> exitCodes;
};

} // namespace bm

#pragma once

#include "services/local_exec/local_code_file.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

namespace bm {

class ExecConsent;
class ExecRuns;

// Dependency installs of a workspace folder ("npm install" for a
// package.json, "pip install -r" for a requirements.txt), run through the
// runs' output under the folder's dependency key, each step for at most 600
// seconds. pip always runs isolated ("python3 -I"), outside Windows for the
// folder's own Python environment (python_envs.h), made on its first
// install, without running anything that came with the installed packages. The signature of the manifests installed last is kept per
// account, so an automatic install runs once per change of the manifests.
// The caller checks the consent.
class DependencyInstalls
{
public:
    static constexpr qint64 kInstallLimitMs = 600 * 1000;

    DependencyInstalls(ExecRuns *runs, ExecConsent *consent);

    // The installs the folder's manifests call for (npm first).
    static QList<LocalDependencyInstall> plansFor(const QString &folder);
    // "__dependencies__" and the folder's absolute path.
    static QString outputKey(const QString &folder);
    // "package.json：npm install …；requirements.txt：…", or "" for none: the
    // commands as they will run, pip for the folder's environment under
    // `envRoot` (after making it when it is not there yet).
    static QString summary(const QString &folder, const QString &envRoot = {});
    // Each manifest's path, modification time and size.
    static QString manifestSignature(const QString &folder);

    // Runs the folder's installs and records their signature when all
    // succeed. False when there is nothing to install, one runs already or
    // a step fails.
    QCoro::Task<bool> install(QString folder);
    // The automatic install after code was saved, with package scripts off
    // and pip given the package names read from requirements.txt (never the
    // file); a requirements.txt with anything else, or npm settings files
    // in the folder or above it, are left to the manual install: "none",
    // "skipped" (signature unchanged), "installed" or "failed". The
    // signature is recorded first, so a failed install is not repeated until
    // a manifest changes.
    QCoro::Task<QString> autoInstall(QString folder);

private:
    QCoro::Task<bool> runPlans(QString folder, QList<LocalDependencyInstall> plans);

    QPointer<ExecRuns> m_runs;
    QPointer<ExecConsent> m_consent;
};

} // namespace bm

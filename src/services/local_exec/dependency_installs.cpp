#include "services/local_exec/dependency_installs.h"

#include "services/local_exec/exec_consent.h"
#include "services/local_exec/exec_runs.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/requirement_lines.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace bm {

namespace {

// A requirements file longer than this is not read for an automatic install.
constexpr qint64 kMaxRequirementsBytes = 1024 * 1024;

// The same install with package lifecycle scripts off: an automatic install
// runs no code that came with the packages.
LocalDependencyInstall withoutPackageScripts(LocalDependencyInstall plan)
{
    if (plan.command.first() == QLatin1String("npm"))
        plan.command.append(QStringLiteral("--ignore-scripts"));
    else
        plan.command.insert(plan.command.indexOf(QStringLiteral("-r")), QStringLiteral("--only-binary=:all:"));
    return plan;
}

// Why a requirements file is left to the manual install, or none when an
// automatic install may run it: every line must name a package of the index.
std::optional<QString> needsManualInstall(const LocalDependencyInstall &plan)
{
    if (localpath::lastPart(plan.manifestPath) != QLatin1String("requirements.txt"))
        return std::nullopt;
    const localfile::ReadResult read = localfile::readRegular(plan.manifestPath, kMaxRequirementsBytes, true);
    if (read.status != localfile::ReadResult::Ok || read.bytes.size() > kMaxRequirementsBytes)
        return QStringLiteral("[requirements.txt 未自动安装：文件无法读取或超过 1 MB，请检查后手动安装]\n");
    const QStringList lines = requirements::linesNeedingReview(QString::fromUtf8(read.bytes));
    if (lines.isEmpty())
        return std::nullopt;
    QString text = QStringLiteral("[requirements.txt 未自动安装：以下行不是软件包索引中的包名（选项、本地路径或网址），"
                                  "请检查后手动安装]\n");
    for (const QString &line : lines)
        text += QStringLiteral("  ") + line + QLatin1Char('\n');
    return text;
}

} // namespace

DependencyInstalls::DependencyInstalls(ExecRuns *runs, ExecConsent *consent)
    : m_runs(runs)
    , m_consent(consent)
{
}

QString DependencyInstalls::outputKey(const QString &folder)
{
    return QStringLiteral("__dependencies__")
        + localpath::native(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
}

QList<LocalDependencyInstall> DependencyInstalls::plansFor(const QString &folder)
{
    QList<LocalDependencyInstall> plans;
    const QString packageJson = localpath::join(folder, QStringLiteral("package.json"));
    if (QFileInfo(packageJson).isFile()) {
        plans.append({QStringLiteral("Node.js 依赖"),
                      packageJson,
                      {QStringLiteral("npm"), QStringLiteral("install"), QStringLiteral("--no-audit"),
                       QStringLiteral("--no-fund")}});
    }
    const QString requirements = localpath::join(folder, QStringLiteral("requirements.txt"));
    if (QFileInfo(requirements).isFile()) {
        plans.append({QStringLiteral("Python 依赖"), requirements,
                      pythonCommand()
                          + QStringList{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install"),
                                        QStringLiteral("--disable-pip-version-check"), QStringLiteral("-r"),
                                        QStringLiteral("requirements.txt")}});
    }
    return plans;
}

QString DependencyInstalls::summary(const QString &folder)
{
    QStringList parts;
    for (const LocalDependencyInstall &plan : plansFor(folder))
        parts << localpath::lastPart(plan.manifestPath) + QStringLiteral("：") + plan.command.join(QLatin1Char(' '));
    return parts.join(QStringLiteral("；"));
}

QString DependencyInstalls::manifestSignature(const QString &folder)
{
    QStringList parts;
    for (const LocalDependencyInstall &plan : plansFor(folder)) {
        const localfile::Stat st = localfile::statOf(plan.manifestPath).value_or(localfile::Stat{});
        parts << plan.manifestPath + QLatin1Char(':') + QString::number(st.modifiedUs) + QLatin1Char(':')
                + QString::number(st.size);
    }
    return parts.join(QLatin1Char('|'));
}

QCoro::Task<bool> DependencyInstalls::runPlans(QString folder, QList<LocalDependencyInstall> plans)
{
    QPointer<ExecRuns> runs = m_runs;
    if (!runs)
        co_return false;
    const QString key = outputKey(folder);
    if (runs->running().contains(key))
        co_return false;
    runs->start(key);
    ExecRuns::RunningScope scope(runs, key);
    bool ok = true;
    for (const LocalDependencyInstall &plan : std::as_const(plans)) {
        runs->append(key, QStringLiteral("$ ") + plan.command.join(QLatin1Char(' ')) + QLatin1Char('\n'));
        const ExecRuns::ProcessEnd end = co_await runs->runProcess(key, plan.command, folder, kInstallLimitMs,
                                                                   QStringLiteral("\n[超过 10 分钟，已终止安装]"));
        if (!runs)
            co_return false;
        if (!end.started) {
            runs->append(key, QStringLiteral("无法启动 ") + plan.command.first() + QStringLiteral("：") + end.error);
            ok = false;
            break;
        }
        runs->append(key,
                     QLatin1Char('[') + plan.label + QStringLiteral(" 退出码 ") + QString::number(end.exitCode)
                         + QStringLiteral("]\n"));
        if (end.exitCode != 0) {
            runs->setExitCode(key, end.exitCode);
            ok = false;
            break;
        }
    }
    if (ok)
        runs->setExitCode(key, 0);
    co_return ok;
}

QCoro::Task<bool> DependencyInstalls::install(QString folder)
{
    const QList<LocalDependencyInstall> plans = plansFor(folder);
    if (plans.isEmpty())
        co_return false;
    QPointer<ExecConsent> consent = m_consent;
    const bool ok = co_await runPlans(folder, plans);
    if (!consent || !ok)
        co_return ok;
    consent->setSignature(outputKey(folder), manifestSignature(folder));
    co_await consent->saveSignatures();
    co_return true;
}

QCoro::Task<QString> DependencyInstalls::autoInstall(QString folder)
{
    QList<LocalDependencyInstall> plans = plansFor(folder);
    if (plans.isEmpty())
        co_return QStringLiteral("none");
    QPointer<ExecConsent> consent = m_consent;
    if (!consent)
        co_return QStringLiteral("failed");
    const QString key = outputKey(folder);
    const QString signature = manifestSignature(folder);
    if (consent->signature(key) == signature)
        co_return QStringLiteral("skipped");
    // Stored before the install: a failed automatic install is not repeated
    // until a manifest changes.
    consent->setSignature(key, signature);
    co_await consent->saveSignatures();
    if (!consent)
        co_return QStringLiteral("failed");
    QString heldBack;
    for (qsizetype i = plans.size() - 1; i >= 0; --i) {
        if (const std::optional<QString> why = needsManualInstall(plans.at(i))) {
            heldBack.prepend(*why);
            plans.removeAt(i);
        }
    }
    for (LocalDependencyInstall &plan : plans)
        plan = withoutPackageScripts(plan);
    QPointer<ExecRuns> runs = m_runs;
    const bool ok = co_await runPlans(folder, plans);
    if (!runs)
        co_return QStringLiteral("failed");
    // A manifest left to the manual install makes the automatic one fail:
    // the output says why, after what did run.
    if (!heldBack.isEmpty())
        runs->append(key, heldBack);
    co_return ok &&heldBack.isEmpty() ? QStringLiteral("installed") : QStringLiteral("failed");
}

} // namespace bm

#include "services/local_exec/dependency_installs.h"

#include "services/local_exec/exec_consent.h"
#include "services/local_exec/exec_runs.h"
#include "services/local_exec/local_file_io.h"
#include "services/local_exec/local_paths.h"
#include "services/local_exec/python_envs.h"
#include "services/local_exec/requirement_lines.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

#include <optional>

namespace bm {

namespace {

// A requirements file longer than this is not read for an automatic install.
constexpr qint64 kMaxRequirementsBytes = 1024 * 1024;

bool isPythonPlan(const LocalDependencyInstall &plan)
{
    return localpath::lastPart(plan.manifestPath) == QLatin1String("requirements.txt");
}

// What an automatic install does with a folder's plan: the command it runs
// (npm without package scripts; pip with wheels only and with the package
// names read from the file as arguments, so pip never reads the file
// itself), or why it leaves the plan to the manual install.
struct AutomaticPlan {
    std::optional<LocalDependencyInstall> run;
    QString note; // appended to the output after what did run
    bool heldBack = false;
};

// npm reads settings from a .npmrc in the project folder and, for a
// workspace of a larger project, in the folder of that project; such
// settings can name programs that npm starts even with package scripts off
// (git, the shell) or another registry. The user's own file in the home
// folder is theirs.
QStringList npmSettingsFiles(const QString &folder)
{
    QStringList found;
    const QString home = QDir::cleanPath(QDir::homePath());
    QDir dir(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (;;) {
        const QString path = localpath::join(dir.path(), QStringLiteral(".npmrc"));
        const QFileInfo info(path);
        if ((info.exists() || info.isSymLink()) && QDir::cleanPath(dir.path()) != home)
            found << localpath::native(path);
        if (!dir.cdUp())
            return found;
    }
}

AutomaticPlan automaticNpm(LocalDependencyInstall plan, const QString &folder)
{
    const QStringList settings = npmSettingsFiles(folder);
    if (!settings.isEmpty()) {
        QString note =
            QStringLiteral("[package.json 未自动安装：以下 npm 设置文件可以让 npm 启动其他程序或换用别的软件源，"
                           "请检查后手动安装]\n");
        for (const QString &path : settings)
            note += QStringLiteral("  ") + path + QLatin1Char('\n');
        return {std::nullopt, note, true};
    }
    plan.command.append(QStringLiteral("--ignore-scripts"));
    return {plan, {}, false};
}

AutomaticPlan automaticPip(LocalDependencyInstall plan)
{
    const localfile::ReadResult read = localfile::readRegular(plan.manifestPath, kMaxRequirementsBytes, true);
    if (read.status != localfile::ReadResult::Ok || read.bytes.size() > kMaxRequirementsBytes)
        return {std::nullopt,
                QStringLiteral("[requirements.txt 未自动安装：文件无法读取或超过 1 MB，请检查后手动安装]\n"), true};
    if (!requirements::decodesAsUtf8(read.bytes))
        return {std::nullopt, QStringLiteral("[requirements.txt 未自动安装：文件不是 UTF-8 文本，请检查后手动安装]\n"),
                true};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const requirements::Reading reading = requirements::read(decoder.decode(read.bytes));
    if (!reading.needingReview.isEmpty()) {
        QString note =
            QStringLiteral("[requirements.txt 未自动安装：以下行不是软件包索引中的包名（选项、本地路径或网址），"
                           "请检查后手动安装]\n");
        for (const QString &line : reading.needingReview)
            note += QStringLiteral("  ") + line + QLatin1Char('\n');
        return {std::nullopt, note, true};
    }
    if (reading.packages.isEmpty())
        return {std::nullopt, QStringLiteral("[requirements.txt 没有列出软件包，未运行 pip]\n"), false};
    const qsizetype r = plan.command.indexOf(QStringLiteral("-r"));
    plan.command = plan.command.mid(0, r) + QStringList{QStringLiteral("--only-binary=:all:"), QStringLiteral("--")}
        + reading.packages;
    return {plan, {}, false};
}

// pip for a folder's environment runs from outside it: the system's
// interpreter, isolated and without "site" (-I -S), so no ".pth" file and no
// "sitecustomize" of the environment is ever processed, and pip itself is
// imported from the pip wheel that came with Python (the one "venv" puts
// into every environment), which no package can overwrite. The program
// below then makes the interpreter stand for the environment (as "site"
// would: prefix and interpreter path), puts the environment's
// site-packages at the end of the search path only so that pip sees what is
// installed, and refuses every import from inside the environment, so no
// module that came with a package (a "keyring", a "_manylinux") is ever
// imported in place of one that pip asks for. The environment's own pip.conf
// is not read (a package can install files at the environment's top).
// Arguments: the environment's folder, then pip's own.
const QString kPipProgram = QStringLiteral(R"py(import os, sys
env = sys.argv.pop(1)
sys.argv[0] = 'pip'
sys.prefix = sys.exec_prefix = env
sys.executable = os.path.join(env, 'bin', 'python3')
import glob, re, sysconfig
from importlib.machinery import PathFinder
dirs = [sysconfig.get_config_var('WHEEL_PKG_DIR'), '/usr/share/python-wheels',
        os.path.join(os.path.dirname(os.__file__), 'ensurepip', '_bundled')]
wheels = [w for d in dirs if d for w in glob.glob(os.path.join(d, 'pip-*.whl'))]
if not wheels:
    sys.exit('未找到 pip 的安装包（pip-*.whl）')
sys.path.insert(0, max(wheels, key=lambda w: [int(n) for n in re.findall(r'\d+', os.path.basename(w).split('-')[1])]))
inner = os.path.realpath(env) + os.sep
seen = {}
def allowed(p):
    if p not in seen:
        seen[p] = not (os.path.realpath(p or '.') + os.sep).startswith(inner)
    return seen[p]
class EnvImportsBlocked:
    @staticmethod
    def find_spec(name, path=None, target=None):
        return PathFinder.find_spec(name, [p for p in (sys.path if path is None else path) if allowed(p)], target)
    @staticmethod
    def invalidate_caches():
        PathFinder.invalidate_caches()
    find_distributions = PathFinder.find_distributions
sys.meta_path[sys.meta_path.index(PathFinder)] = EnvImportsBlocked
for scheme in ('purelib', 'platlib'):
    p = sysconfig.get_path(scheme)
    if p not in sys.path:
        sys.path.append(p)
from pip._internal import configuration
files = configuration.get_configuration_files
configuration.get_configuration_files = lambda: {k: [] if k == configuration.kinds.SITE else v for k, v in files().items()}
from pip._internal.cli.main import main
sys.exit(main()))py");

// How kPipProgram is shown in the output and in the approval dialog.
const QString kPipProgramShown = QStringLiteral("<pip 启动代码>");

// `command` ("python3 -I -m pip …" from plansFor) as it runs for the
// environment at `env`.
QStringList pipInEnvironment(const QStringList &command, const QString &env)
{
    const qsizetype pip = command.indexOf(QStringLiteral("pip"));
    return pythonCommand()
        + QStringList{QStringLiteral("-I"), QStringLiteral("-S"), QStringLiteral("-c"), kPipProgram, env}
    + command.mid(pip + 1);
}

QString shownCommand(QStringList command)
{
    for (QString &part : command) {
        if (part == kPipProgram)
            part = kPipProgramShown;
    }
    return command.join(QLatin1Char(' '));
}

QStringList venvCommand(const QString &env)
{
    return pythonCommand()
        + QStringList{QStringLiteral("-I"), QStringLiteral("-m"), QStringLiteral("venv"), QStringLiteral("--clear"),
                      env};
}

const QString kLimitNotice = QStringLiteral("\n[超过 10 分钟，已终止安装]");

// The folder's Python environment, made on its first install, once its
// interpreter is ready; none when it could not be made (the output says why).
QCoro::Task<std::optional<QString>> environmentFor(QPointer<ExecRuns> runs, QString key, QString folder)
{
    const QString root = runs->pythonEnvRoot();
    const QString env = pythonenv::envFolder(root, folder);
    if (!pythonenv::readyInterpreter(env).isEmpty()) {
        runs->append(key, QStringLiteral("[使用此文件夹的 Python 虚拟环境：") + env + QStringLiteral("]\n"));
        co_return env;
    }
    runs->append(key, QStringLiteral("[为此文件夹创建 Python 虚拟环境：") + env + QStringLiteral("]\n"));
    if (!pythonenv::prepareRoot(root)) {
        runs->append(key, QStringLiteral("[无法创建 Python 虚拟环境：") + root + QStringLiteral(" 不可写]\n"));
        co_return std::nullopt;
    }
    pythonenv::clearNonDirectory(env);
    const QStringList command = venvCommand(env);
    runs->append(key, QStringLiteral("$ ") + command.join(QLatin1Char(' ')) + QLatin1Char('\n'));
    const ExecRuns::ProcessEnd end =
        co_await runs->runProcess(key, command, root, DependencyInstalls::kInstallLimitMs, kLimitNotice);
    if (!runs)
        co_return std::nullopt;
    if (!end.started) {
        runs->append(key, ExecRuns::startFailure(command.first(), end));
        co_return std::nullopt;
    }
    runs->append(key,
                 QStringLiteral("[Python 虚拟环境 退出码 ") + QString::number(end.exitCode) + QStringLiteral("]\n"));
    if (end.exitCode != 0) {
        runs->setExitCode(key, end.exitCode);
        co_return std::nullopt;
    }
    if (!pythonenv::markMade(env, folder) || pythonenv::readyInterpreter(env).isEmpty()) {
        runs->append(key, QStringLiteral("[Python 虚拟环境不完整：") + env + QStringLiteral("]\n"));
        co_return std::nullopt;
    }
    co_return env;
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
        // -I: pip from the Python installation only, never a "pip" module
        // of the working folder (or of PYTHONPATH and the user's site).
        plans.append({QStringLiteral("Python 依赖"), requirements,
                      pythonCommand()
                          + QStringList{QStringLiteral("-I"), QStringLiteral("-m"), QStringLiteral("pip"),
                                        QStringLiteral("install"), QStringLiteral("--disable-pip-version-check"),
                                        QStringLiteral("-r"), QStringLiteral("requirements.txt")}});
    }
    return plans;
}

QString DependencyInstalls::summary(const QString &folder, const QString &envRoot)
{
    QStringList parts;
    for (const LocalDependencyInstall &plan : plansFor(folder)) {
        QString text = localpath::lastPart(plan.manifestPath) + QStringLiteral("：");
        if (isPythonPlan(plan) && pythonenv::enabled() && !envRoot.isEmpty()) {
            // The commands that will run: pip for the folder's environment,
            // after making the environment when it is not there yet.
            const QString env = pythonenv::envFolder(envRoot, folder);
            if (pythonenv::readyInterpreter(env).isEmpty())
                text += QStringLiteral("先创建 Python 虚拟环境（") + shownCommand(venvCommand(env))
                    + QStringLiteral("），再运行 ");
            text += shownCommand(pipInEnvironment(plan.command, env));
        } else {
            text += shownCommand(plan.command);
        }
        parts << text;
    }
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
    for (LocalDependencyInstall plan : std::as_const(plans)) {
        // Outside Windows a Python plan runs in the folder's environment.
        if (isPythonPlan(plan) && pythonenv::enabled() && !runs->pythonEnvRoot().isEmpty()) {
            const std::optional<QString> env = co_await environmentFor(runs, key, folder);
            if (!runs)
                co_return false;
            if (!env) {
                ok = false;
                break;
            }
            plan.command = pipInEnvironment(plan.command, *env);
        }
        runs->append(key, QStringLiteral("$ ") + shownCommand(plan.command) + QLatin1Char('\n'));
        const ExecRuns::ProcessEnd end =
            co_await runs->runProcess(key, plan.command, folder, kInstallLimitMs, kLimitNotice);
        if (!runs)
            co_return false;
        if (!end.started) {
            runs->append(key, ExecRuns::startFailure(plan.command.first(), end));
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
    QString notes;
    bool heldBack = false;
    QList<LocalDependencyInstall> automatic;
    for (const LocalDependencyInstall &plan : std::as_const(plans)) {
        const AutomaticPlan a = isPythonPlan(plan) ? automaticPip(plan) : automaticNpm(plan, folder);
        if (a.run)
            automatic << *a.run;
        notes += a.note;
        heldBack = heldBack || a.heldBack;
    }
    QPointer<ExecRuns> runs = m_runs;
    const bool ok = co_await runPlans(folder, automatic);
    if (!runs)
        co_return QStringLiteral("failed");
    // A manifest left to the manual install makes the automatic one fail:
    // the output says why, after what did run.
    if (!notes.isEmpty())
        runs->append(key, notes);
    co_return ok && !heldBack ? QStringLiteral("installed") : QStringLiteral("failed");
}

} // namespace bm

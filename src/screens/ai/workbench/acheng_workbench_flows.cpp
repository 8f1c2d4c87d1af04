// The workbench's run, preview, dependency install and delivery flows, and
// the chat's callbacks into them.

#include "screens/ai/workbench/acheng_workbench.h"

#include "providers/run_timeline_provider.h"
#include "services/local_exec/local_exec.h"
#include "services/local_exec/local_paths.h"
#include "services/workbench_approvals.h"
#include "utils/guard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace bm {

namespace {

void runDetached(QCoro::Task<void> task, const char *what)
{
    [](QCoro::Task<void> t, const char *name) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Workbench:" << name << "failed:" << e.what();
        }
    }(std::move(task), what);
}

// A path with every "\" turned into "/" and lower-cased, for ranking pages.
QString normalisedPath(const QString &path)
{
    return QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')).toLower();
}

// Whether two local paths name the same file: "\" and "/" alike, letter case
// ignored only where the file system ignores it (Windows).
bool samePath(const QString &a, const QString &b)
{
    const QString x = QString(a).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString y = QString(b).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return x.compare(y, localpath::kCase) == 0;
}

bool isPagePath(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm"));
}

QString extensionOf(const QString &path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot).toLower();
}

int deliveryRank(const WorkspaceItem &item)
{
    const QString path = normalisedPath(item.localPath.value_or(QString()));
    if (path == u"index.html" || path.endsWith(QLatin1String("/index.html")))
        return 0;
    if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")))
        return 1;
    return 2;
}

} // namespace

int wbCompareDeliveryItems(const WorkspaceItem &a, const WorkspaceItem &b)
{
    const int rankA = deliveryRank(a);
    const int rankB = deliveryRank(b);
    if (rankA != rankB)
        return rankA - rankB;
    const QString pathA = QString(a.localPath.value_or(QString())).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString pathB = QString(b.localPath.value_or(QString())).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype segmentsA = pathA.split(QLatin1Char('/')).size();
    const qsizetype segmentsB = pathB.split(QLatin1Char('/')).size();
    if (segmentsA != segmentsB)
        return segmentsA < segmentsB ? -1 : 1;
    const QString keyA = a.localPath ? a.localPath->toLower() : a.title.toLower();
    const QString keyB = b.localPath ? b.localPath->toLower() : b.title.toLower();
    return keyA.compare(keyB, Qt::CaseSensitive);
}

void wbSortForDelivery(QList<WorkspaceItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const WorkspaceItem &a, const WorkspaceItem &b) { return wbCompareDeliveryItems(a, b) < 0; });
}

QCoro::Task<bool> AchengWorkbenchState::consentStep()
{
    if (LocalExec::instance().consent())
        co_return true;
    auto alive = guard(this);
    const bool approved = co_await showConsentDialog();
    if (!alive || !approved)
        co_return false;
    co_await LocalExec::instance().grant();
    co_return true;
}

QCoro::Task<std::optional<QUrl>> AchengWorkbenchState::previewFile(WorkspaceItem item)
{
    const QString path = item.localPath.value_or(QString());
    if (!LocalExec::isPreviewPath(path))
        co_return std::nullopt;
    auto alive = guard(this);
    if (isDirty(item)) {
        const bool saved = co_await saveItem(item);
        if (!alive || !saved)
            co_return std::nullopt;
    }
    const bool consent = co_await consentStep();
    if (!alive || !consent)
        co_return std::nullopt;
    QUrl url;
    bool failed = false;
    try {
        // Only pages of the active folder, links resolved, are served.
        if (wbInsideFolder(path, workspacePath()))
            url = co_await LocalExec::instance().preview(path);
    } catch (const std::exception &e) {
        qDebug() << "Workbench: preview start failed:" << e.what();
        failed = true;
    }
    if (!alive)
        co_return std::nullopt;
    if (failed) {
        Q_EMIT toastRequested(QStringLiteral("网页预览启动失败"), true);
        co_return std::nullopt;
    }
    if (url.isEmpty()) {
        Q_EMIT toastRequested(QStringLiteral("网页不存在或无法预览"), true);
        co_return std::nullopt;
    }
    co_return url;
}

} // namespace bm

namespace bm {

// ---- running

void AchengWorkbenchState::runActive()
{
    const auto tab = activeTab();
    if (!tab || tab->kind != WorkspaceKind::code)
        return;
    runDetached(runCode(*tab), "run");
}

void AchengWorkbenchState::runActiveItem()
{
    if (const auto tab = activeTab())
        runDetached(runCode(*tab), "run");
}

QCoro::Task<void> AchengWorkbenchState::runCode(WorkspaceItem item)
{
    if (!item.localPath || !LocalExec::isRunnablePath(*item.localPath)) {
        Q_EMIT toastRequested(QStringLiteral("这个文件类型不能直接运行"), true);
        co_return;
    }
    auto alive = guard(this);
    if (isDirty(item)) {
        WbQuestion q;
        q.kind = QStringLiteral("run");
        q.title = QStringLiteral("文件尚未保存");
        q.text = QStringLiteral("运行本机文件时使用磁盘上的已保存版本。");
        q.labels = {QStringLiteral("取消"), QStringLiteral("运行已保存版本"), QStringLiteral("保存并运行")};
        q.answers = {QStringLiteral("cancel"), QStringLiteral("saved"), QStringLiteral("save")};
        q.filled = 2;
        auto wait = m_questions.ask(std::move(q));
        Q_EMIT changed();
        const QString answer = co_await wait;
        if (!alive)
            co_return;
        if (answer == u"save") {
            const bool saved = co_await saveItem(item);
            if (!alive || !saved)
                co_return;
        } else if (answer != u"saved") {
            co_return;
        }
    }
    m_outputOpen = true;
    Q_EMIT changed();
    const bool consent = co_await consentStep();
    if (!alive || !consent)
        co_return;
    const std::optional<LocalCodeFile> file = co_await LocalExec::instance().findFile(*item.localPath);
    if (!alive)
        co_return;
    if (!file) {
        Q_EMIT toastRequested(QStringLiteral("文件不存在或无法读取"), true);
        co_return;
    }
    co_await LocalExec::instance().run(*file);
}

// ---- dependency installs

void AchengWorkbenchState::installDependencies()
{
    runDetached(installDependenciesTask(), "dependency install");
}

QCoro::Task<void> AchengWorkbenchState::installDependenciesTask()
{
    const QString folder = workspacePath();
    const QString summary = folder.isEmpty() ? QString() : LocalExec::instance().dependencyInstallSummary(folder);
    if (summary.isEmpty()) {
        Q_EMIT toastRequested(QStringLiteral("当前工作区没有 package.json 或 requirements.txt"), true);
        co_return;
    }
    auto alive = guard(this);
    const bool consent = co_await consentStep();
    if (!alive || !consent)
        co_return;
    ApprovalRequest request;
    request.title = QStringLiteral("允许安装当前工作区依赖？");
    request.target = summary;
    request.confirmLabel = QStringLiteral("允许安装");
    request.kind = ApprovalKind::install;
    request.scope = folder;
    request.detail = QStringLiteral("将访问网络，并可能执行依赖包中的安装脚本；超过 10 分钟自动终止。");
    request.timeoutMs = 60000;
    const ApprovalDecision decision =
        co_await WorkbenchApprovals::instance().request(ApprovalPresenter::windowPresenter(), request);
    if (!alive || decision != ApprovalDecision::approved)
        co_return;
    m_outputOpen = true;
    Q_EMIT changed();
    const bool installed = co_await LocalExec::instance().installDependencies(folder);
    if (!alive)
        co_return;
    Q_EMIT toastRequested(installed ? QStringLiteral("依赖安装完成") : QStringLiteral("依赖安装失败，请查看输出"),
                          !installed);
    co_await m_store->load();
}

QCoro::Task<void> AchengWorkbenchState::autoInstallWorkspaceDependencies()
{
    const QString folder = workspacePath();
    if (folder.isEmpty())
        co_return;
    auto alive = guard(this);
    const QString answer = co_await LocalExec::instance().autoInstallDependencies(folder);
    if (alive && answer == u"failed")
        Q_EMIT toastRequested(QStringLiteral("工作区依赖安装失败，请查看输出"), true);
}

// ---- the composer

void AchengWorkbenchState::askAboutFile(const QString &action)
{
    if (!activeEditable())
        return;
    QString text;
    if (action == u"explain")
        text = QStringLiteral("请解释当前文件的结构、关键逻辑和注意事项。");
    else if (action == u"fix")
        text = QStringLiteral("请检查当前文件的问题并给出修复后的完整代码。");
    else if (action == u"test")
        text = QStringLiteral("请为当前文件生成可运行的测试代码，并说明如何运行。");
    else
        return;
    m_attachContext = true;
    m_prefillText = text;
    ++m_prefillRevision;
    Q_EMIT changed();
}

void AchengWorkbenchState::askGenerate()
{
    if (m_pass.mode != WbLayoutMode::single)
        revealRightPane(false);
    m_sessionView = false;
    m_singlePage = 0;
    m_prefillText = QStringLiteral("帮我在当前工作区生成一个网页");
    ++m_prefillRevision;
    Q_EMIT changed();
    Q_EMIT composerFocusRequested();
}

// ---- delivery

bool AchengWorkbenchState::hasUnsavedEdits(const QString &path) const
{
    for (const WorkspaceItem &tab : m_tabs)
        if (tab.localPath && samePath(*tab.localPath, path) && isDirty(tab))
            return true;
    return false;
}

std::optional<QString> AchengWorkbenchState::openEditorText(const QString &path) const
{
    for (const WorkspaceItem &tab : m_tabs)
        if (tab.localPath && samePath(*tab.localPath, path) && m_editorTexts.contains(tab.id))
            return m_editorTexts.value(tab.id);
    return std::nullopt;
}

void AchengWorkbenchState::recordArtifacts(const QList<LocalCodeFile> &files)
{
    QList<RunArtifact> artifacts;
    for (const LocalCodeFile &file : files)
        artifacts << RunArtifact{file.name, file.path};
    runTimelineProvider().recordArtifacts(artifacts);
}

QCoro::Task<QList<WorkspaceItem>> AchengWorkbenchState::deliveryCandidates(QList<LocalCodeFile> files)
{
    auto alive = guard(this);
    QList<WorkspaceItem> items;
    for (const LocalCodeFile &file : std::as_const(files)) {
        const std::optional<WorkspaceItem> item = co_await m_store->itemForPath(file.path);
        if (!alive)
            co_return items;
        if (item)
            items << *item;
    }
    wbSortForDelivery(items);
    co_return items;
}

QCoro::Task<void> AchengWorkbenchState::refreshAfterCodeSaved(QList<LocalCodeFile> files, bool shownRun)
{
    if (shownRun)
        recordArtifacts(files);
    if (!m_store || !hasServices())
        co_return;
    auto alive = guard(this);
    for (const LocalCodeFile &file : std::as_const(files)) {
        const auto tab = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [&](const WorkspaceItem &t) {
            return t.localPath && samePath(*t.localPath, file.path);
        });
        if (tab == m_tabs.cend())
            continue;
        const WorkspaceItem item = *tab;
        const std::optional<QString> text = co_await LocalExec::instance().readText(file.path);
        if (!alive)
            co_return;
        if (!text)
            continue;
        // A tab with unsaved edits keeps them: the chat does not write over
        // such a file, and a version written anyway stays on disk until the
        // user saves over it or reverts.
        if (isDirty(item)) {
            m_store->invalidateText(file.path);
            continue;
        }
        if (m_editorTexts.contains(item.id) && m_editorTexts.value(item.id) != *text) {
            m_editorTexts.insert(item.id, *text);
            ++m_editorRevision;
        }
        if (m_editorTexts.contains(item.id))
            m_savedTexts.insert(item.id, *text);
        m_store->invalidateText(file.path);
        Q_EMIT changed();
    }
    co_await m_store->load();
    if (!alive || files.isEmpty())
        co_return;
    const QList<WorkspaceItem> candidates = co_await deliveryCandidates(files);
    if (!alive || candidates.isEmpty())
        co_return;
    WorkspaceItem chosen = candidates.first();
    for (const WorkspaceItem &candidate : candidates) {
        const QString wanted = candidate.localPath.value_or(QString());
        const bool open = std::any_of(m_tabs.cbegin(), m_tabs.cend(), [&](const WorkspaceItem &t) {
            return t.localPath && samePath(*t.localPath, wanted);
        });
        if (open) {
            chosen = candidate;
            break;
        }
    }
    openItem(chosen, false);
}

QCoro::Task<void> AchengWorkbenchState::showDeliveryPreview(QList<LocalCodeFile> files, bool shownRun)
{
    if (shownRun)
        recordArtifacts(files);
    if (!m_store)
        co_return;
    auto alive = guard(this);
    co_await m_store->load();
    if (!alive)
        co_return;
    QList<WorkspaceItem> pages = co_await deliveryCandidates(files);
    if (!alive)
        co_return;
    pages.erase(std::remove_if(pages.begin(), pages.end(),
                               [](const WorkspaceItem &i) { return !isPagePath(i.localPath.value_or(QString())); }),
                pages.end());
    if (pages.isEmpty()) {
        Q_EMIT toastRequested(QStringLiteral("代码已保存，但没有可预览的 HTML 页面"), false);
        co_return;
    }
    openItem(pages.first(), false);
    schedulePreviewRequest(pages.first());
}

QCoro::Task<bool> AchengWorkbenchState::openLatestPreview()
{
    if (const auto tab = activeTab(); tab && isPagePath(tab->localPath.value_or(QString()))) {
        openItem(*tab, true);
        co_return true;
    }
    if (!m_store)
        co_return false;
    auto alive = guard(this);
    co_await m_store->load();
    if (!alive)
        co_return false;
    QList<WorkspaceItem> pages;
    for (const WorkspaceNodePtr &node : m_store->loadedFiles()) {
        if (!isPagePath(extensionOf(node->path)))
            continue;
        const std::optional<WorkspaceItem> item = co_await m_store->openNode(node);
        if (!alive)
            co_return false;
        if (item)
            pages << *item;
    }
    if (pages.isEmpty())
        co_return false;
    wbSortForDelivery(pages);
    openItem(pages.first(), true);
    co_return true;
}

void AchengWorkbenchState::applyCode(const ExtractedCode &code)
{
    runDetached(applyCodeTask(code), "apply");
}

QCoro::Task<void> AchengWorkbenchState::applyCodeTask(ExtractedCode code)
{
    const auto tab = activeTab();
    if (!tab || !m_editorTexts.contains(tab->id) || !isEditable(*tab)) {
        Q_EMIT toastRequested(QStringLiteral("先打开一个可编辑的本机文件"), true);
        co_return;
    }
    const WorkspaceItem item = *tab;
    const QString path = *item.localPath;
    if (extensionOf(path) != code.ext.toLower()) {
        Q_EMIT toastRequested(QStringLiteral("代码语言与当前文件不一致，未修改文件"), true);
        co_return;
    }
    auto alive = guard(this);
    const std::optional<QString> disk = co_await LocalExec::instance().readText(path);
    if (!alive)
        co_return;
    if (!disk || *disk != m_savedTexts.value(item.id)) {
        Q_EMIT toastRequested(QStringLiteral("文件已在外部修改，请重新打开后再应用"), true);
        co_return;
    }
    WbQuestion q;
    q.kind = QStringLiteral("apply");
    q.title = QStringLiteral("应用到 ") + item.title;
    q.text = QStringLiteral("确认后会用回复中的代码替换当前文件。");
    q.note = item.title;
    q.labels = {QStringLiteral("取消"), QStringLiteral("确认应用")};
    q.answers = {QStringLiteral("false"), QStringLiteral("true")};
    q.filled = 1;
    q.width = 780;
    q.diffBefore = m_editorTexts.value(item.id);
    q.diffAfter = code.code;
    m_applyDiff->setTitle(item.title);
    m_applyDiff->setBefore(q.diffBefore);
    m_applyDiff->setAfter(q.diffAfter);
    auto wait = m_questions.ask(std::move(q));
    Q_EMIT changed();
    const QString answer = co_await wait;
    if (!alive || answer != u"true")
        co_return;
    const bool written = co_await LocalExec::instance().writeText(path, code.code, m_savedTexts.value(item.id));
    if (!alive)
        co_return;
    if (!written) {
        Q_EMIT toastRequested(QStringLiteral("应用失败，文件未修改"), true);
        co_return;
    }
    if (m_editorTexts.contains(item.id)) {
        m_editorTexts.insert(item.id, code.code);
        m_savedTexts.insert(item.id, code.code);
        ++m_editorRevision;
    }
    m_store->invalidateText(path);
    Q_EMIT changed();
    co_await m_store->load();
    if (alive)
        Q_EMIT toastRequested(QStringLiteral("已应用并保存 ") + item.title, false);
}

// ---- the sample project

QString wbSamplePage()
{
    QFile file(QStringLiteral(":/Brenmoor/assets/workbench/study_checkin.html"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void AchengWorkbenchState::loadSampleProject()
{
    runDetached(loadSampleProjectTask(), "sample project");
}

QCoro::Task<void> AchengWorkbenchState::loadSampleProjectTask()
{
    if (!m_store)
        co_return;
    auto alive = guard(this);
    const QString folder = workspacePath();
    const QString name = QStringLiteral("study_checkin.html");
    std::optional<LocalCodeFile> created;
    if (!folder.isEmpty())
        created = co_await LocalExec::instance().createTextFile(name, folder, wbSamplePage());
    if (!alive)
        co_return;
    co_await m_store->load();
    if (!alive)
        co_return;
    std::optional<QString> path;
    if (created) {
        path = created->path;
    } else {
        // The name as the platform compares names: another file that
        // differs only in case is another file on Linux.
        for (const WorkspaceNodePtr &node : m_store->loadedFiles())
            if (node->name.compare(name, localpath::kCase) == 0) {
                path = node->path;
                break;
            }
        if (!path && !folder.isEmpty()) {
            const QString joined =
                folder + (folder.contains(QLatin1Char('/')) ? QStringLiteral("/") : QStringLiteral("\\")) + name;
            const std::optional<LocalCodeFile> existing = co_await LocalExec::instance().findFile(joined);
            if (!alive)
                co_return;
            if (existing)
                path = joined;
        }
    }
    std::optional<WorkspaceItem> item;
    if (path)
        item = co_await m_store->itemForPath(*path);
    if (!alive)
        co_return;
    if (!item) {
        Q_EMIT toastRequested(QStringLiteral("示例工程载入失败：当前工作区目录不可写"), false);
        co_return;
    }
    if (!created)
        Q_EMIT toastRequested(QStringLiteral("示例工程已存在，已为你打开"), false);
    openItem(*item, false);
    schedulePreviewRequest(*item);
}

// ---- the session pane

void AchengWorkbenchState::openArtifactFromSession(const QString &path)
{
    runDetached(openArtifactFromSessionTask(path), "artifact open");
}

QCoro::Task<void> AchengWorkbenchState::openArtifactFromSessionTask(QString path)
{
    if (!m_store)
        co_return;
    auto alive = guard(this);
    std::optional<WorkspaceItem> item = co_await m_store->itemForPath(path);
    if (!alive)
        co_return;
    if (!item) {
        co_await m_store->load();
        if (!alive)
            co_return;
        item = co_await m_store->itemForPath(path);
        if (!alive)
            co_return;
    }
    if (item)
        openItem(*item, false);
    else
        Q_EMIT toastRequested(QStringLiteral("文件不在当前工作区：") + path, false);
}

void AchengWorkbenchState::showApprovalDetail(const QString &stepId)
{
    const RunTimelineState &run = runTimelineProvider().state();
    const auto step =
        std::find_if(run.items.cbegin(), run.items.cend(), [&](const RunTimelineItem &i) { return i.id == stepId; });
    if (step == run.items.cend())
        return;
    WbQuestion q;
    q.kind = QStringLiteral("detail");
    q.title = step->title;
    q.mono = step->subtitle;
    q.text = step->detail;
    q.note = QStringLiteral("请在审批弹窗中确认；超时未确认会自动拒绝。");
    q.labels = {QStringLiteral("关闭")};
    q.answers = {QStringLiteral("close")};
    q.width = 360;
    runDetached(
        [](QPointer<AchengWorkbenchState> self, WbQuestion question) -> QCoro::Task<void> {
            if (!self)
                co_return;
            auto wait = self->m_questions.ask(std::move(question));
            Q_EMIT self->changed();
            co_await wait;
        }(this, std::move(q)),
        "approval detail");
}

} // namespace bm

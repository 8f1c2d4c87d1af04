/*
 * Holds the state behind the workbench screen: which panes stand where, the open tabs and their
 * texts, the workspace store, and the links to the chat, the title-bar menus, the run timeline and
 * the quota. The width and the stored layout entry go through WbLayoutPass::compute, and the pane
 * methods branch on the resulting mode. Where a pane has its own column they change and save the
 * layout; elsewhere they set overlay or page flags kept only in memory. Keys and menu commands end
 * in these same methods. The usual announcement is changed(), which also sets off the narrower
 * signals.
 */
#include "screens/ai/workbench/acheng_workbench.h"

#include "providers/app_providers.h"
#include "screens/ai/chat/ai_chat_screen.h"
#include "screens/ai/workbench/workbench_status.h"
#include "screens/ai/workspace_sources.h"
#include "services/local_exec/local_exec.h"
#include "shell/workbench_menu.h"
#include "utils/value_watch.h"

#include <QDebug>
#include <QPointer>
#include <QQuickWindow>

namespace bm {

namespace {

// One slot for the whole process, returned by reference so that setSourcesFactory can write it and
// the constructor can read it. Being a local static, it is built on first use, whatever the order
// in which other statics are set up.
AchengWorkbenchState::SourcesFactory &sourcesFactory()
{
    static AchengWorkbenchState::SourcesFactory factory;
    return factory;
}

// Runs `task` to its end without waiting; a failure only reaches the log.
void runDetached(QCoro::Task<void> task, const char *what)
{
    // The lambda captures nothing and takes the task and name as parameters, because a coroutine's
    // parameters are kept in its frame while the lambda object itself is gone after this
    // statement. Only the pointer of the name is kept, so it must outlive the task; string
    // literals do.
    [](QCoro::Task<void> t, const char *name) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Workbench:" << name << "failed:" << e.what();
        }
    }(std::move(task), what);
}

bool idleOrFinished(const QString &status)
{
    // A status outside these four, even an unknown one, counts as a run still under way;
    // wbRunStarted then goes by the run id alone.
    return status == u"IDLE" || status == u"COMPLETED" || status == u"FAILED" || status == u"CANCELLED";
}

} // namespace

WbKeyCommand wbKeyCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad's Enter arrives with KeypadModifier set; without the mask, Ctrl with that key
    // would fail the exact comparisons below.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    // Modifiers must match exactly: Ctrl+K opens the palette, but Ctrl+Shift+K gives none.
    const bool ctrl = mods == Qt::ControlModifier;
    switch (key) {
    case Qt::Key_K:
        return ctrl ? WbKeyCommand::palette : WbKeyCommand::none;
    case Qt::Key_P:
        return mods == (Qt::ControlModifier | Qt::ShiftModifier) ? WbKeyCommand::palette : WbKeyCommand::none;
    case Qt::Key_S:
        return ctrl ? WbKeyCommand::save : WbKeyCommand::none;
    case Qt::Key_B:
        return ctrl ? WbKeyCommand::toggleFiles : WbKeyCommand::none;
    case Qt::Key_Escape:
        return mods == Qt::NoModifier ? WbKeyCommand::closeOverlays : WbKeyCommand::none;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return ctrl ? WbKeyCommand::runActive : WbKeyCommand::none;
    case Qt::Key_QuoteLeft:
        return ctrl ? WbKeyCommand::toggleOutput : WbKeyCommand::none;
    default:
        return WbKeyCommand::none;
    }
}

bool wbRunStarted(const RunTimelineState &previous, const RunTimelineState &next)
{
    if (next.status != u"QUEUED" && next.status != u"RUNNING")
        return false;
    // Gives true once per run. COMPLETED to QUEUED is a start, and so is RUNNING with a new run
    // id, but QUEUED to RUNNING under the same id is the same run going on.
    return idleOrFinished(previous.status) || previous.runId != next.runId;
}

bool wbQuotaExhausted(bool known, bool admin, qint64 allowance, qint64 remaining)
{
    // A negative allowance never counts as used up: allowance -1 with 0 remaining gives false,
    // while allowance 100 with 0 remaining gives true. An unknown quota and an admin give false
    // whatever the numbers are.
    return known && !admin && allowance >= 0 && remaining <= 0;
}

void AchengWorkbenchState::setSourcesFactory(SourcesFactory factory)
{
    // The slot is read only while a state is constructed, so set the factory first; a state that
    // already exists keeps the sources it was built with.
    sourcesFactory() = std::move(factory);
}

AchengWorkbenchState::AchengWorkbenchState(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &AchengWorkbenchState::changed, &AchengWorkbenchState::tabList,
                    &AchengWorkbenchState::tabListChanged);
    announceChanges(this, &AchengWorkbenchState::changed, &AchengWorkbenchState::pickerChoices,
                    &AchengWorkbenchState::pickerChoicesChanged);
    // Whatever changes may change the widths, the editor's text and the
    // file context too.
    connect(this, &AchengWorkbenchState::changed, this, &AchengWorkbenchState::widthsChanged);
    connect(this, &AchengWorkbenchState::changed, this, &AchengWorkbenchState::textEdited);
    connect(this, &AchengWorkbenchState::changed, this, &AchengWorkbenchState::workspaceContextChanged);
    // 1. The stored pane layout: defaults first, the stored entry over them.
    m_layout = new WorkbenchLayout(this);
    connect(m_layout, &WorkbenchLayout::changed, this, &AchengWorkbenchState::relayout);
    m_layout->load();

    // 2. The workspace store over the note, wrong-question and course-file
    // endpoints. Without a provider container (the shell drawn alone in a
    // test) it has no sources and local execution is not started.
    ProviderContainer *container = ProviderContainer::instance();
    WorkspaceSources sources;
    const bool services = container || sourcesFactory();
    // A set factory wins over the container, so sources can be replaced even where a container
    // exists.
    if (sourcesFactory())
        sources = sourcesFactory()();
    else if (container)
        sources = workspaceSources(container->courseFileApiProvider().read(), container->noteApiProvider().read(),
                                   container->wrongQuestionApiProvider().read());
    m_applyDiff = new CodeDiffModel(this);
    m_treeModel = new WorkspaceTreeModel(this);
    m_searchModel = new WorkspaceTreeModel(this);
    m_store = new WorkspaceStore(std::move(sources), this);
    // On each store change the folder list goes to local execution first, then the rows are
    // rebuilt, and onStoreChanged comes last because it emits changed(), whose listeners should
    // find the new rows.
    connect(m_store, &WorkspaceStore::changed, this, [this, services] {
        if (services)
            LocalExec::instance().setWorkspaceFolders(workspaceFolders());
        refreshRows();
        onStoreChanged();
    });
    if (services) {
        // The pointer is passed as a parameter, not captured, so that it lives in the coroutine's
        // frame across the waits.
        runDetached(
            [](QPointer<AchengWorkbenchState> self) -> QCoro::Task<void> {
                co_await self->m_store->load();
                // The state may have been destroyed while the store was loading; the guarded
                // pointer is then null and the install step is skipped.
                if (self)
                    co_await self->autoInstallWorkspaceDependencies();
            }(this),
            "workspace load");
        // 3. Local execution's notices, and its start.
        m_execConnection =
            connect(&LocalExec::instance(), &LocalExec::changed, this, &AchengWorkbenchState::onStoreChanged);
        runDetached(LocalExec::instance().init(), "local execution start");
    }

    // A run that starts brings the session pane into view.
    m_lastRun = runTimelineProvider().state();
    m_runConnection = connect(&runTimelineProvider(), &RunTimelineNotifier::stateChanged, this,
                              &AchengWorkbenchState::onRunTimelineChanged);

    // The quota warning of the activity bar.
    if (container && container->quotaProvider()) {
        m_quotaWatch = std::make_unique<HolderWatch>(container->quotaProvider()->watch(this, [this] { readQuota(); }));
        // The first value is read directly, so the warning does not depend on a later change of
        // the quota.
        readQuota();
    }
    // The width is 0 until setWidth reports the real one; the pass is computed anyway so that mode
    // and columns have values from the start.
    m_pass = WbLayoutPass::compute(0, m_layout->entry());
    refreshRows();
}

// Takes things down by hand and in order instead of leaving it to QObject, which deletes children
// only after this class's own members are gone. Signals are cut before each sender is deleted, so
// that no slot runs on a half-dismantled state.
AchengWorkbenchState::~AchengWorkbenchState()
{
    // 1. The title-bar menus go first.
    if (m_menusAttached)
        WorkbenchMenuController::instance().detach();
    // 2. The layout.
    disconnect(m_layout, nullptr, this, nullptr);
    delete m_layout;
    m_layout = nullptr;
    // 3. The store and local execution; the page preview stops.
    disconnect(m_store, nullptr, this, nullptr);
    // The connection is valid only if the constructor had services, so a state without them does
    // not touch local execution here.
    if (m_execConnection) {
        disconnect(m_execConnection);
        runDetached(LocalExec::instance().stopPreview(), "preview stop");
    }
    disconnect(m_runConnection);
    m_quotaWatch.reset();
    delete m_newFolderDialog;
    m_newFolderDialog = nullptr;
    delete m_newFileDialog;
    m_newFileDialog = nullptr;
    delete m_store;
    m_store = nullptr;
    // 4. The editors.
    m_editorTexts.clear();
}

void AchengWorkbenchState::setWidth(double width)
{
    if (width == m_pass.width)
        return;
    // The new pass is computed beside the old one so that the two can be compared before the old
    // one is replaced.
    const WbLayoutPass next = WbLayoutPass::compute(width, m_layout->entry());
    // Only the mode and which columns stand where reach beyond the widths
    // (visibility, the slide-overs, the editor dot, the key bindings).
    const bool sameArrangement = next.mode == m_pass.mode && next.filesInline == m_pass.filesInline
        && next.rightInline == m_pass.rightInline && next.filesInRow == m_pass.filesInRow
        && next.rightInRow == m_pass.rightInRow;
    m_pass = next;
    // Dragging a window edge sends many widths. While the arrangement stays the same, only the
    // width bindings are read again; changed() would also set off the text and file context
    // signals. In the other branch changed() brings widthsChanged() along through the
    // constructor's connection.
    if (sameArrangement)
        Q_EMIT widthsChanged();
    else
        Q_EMIT changed();
}

void AchengWorkbenchState::setReentryCounter(int counter)
{
    if (counter == m_reentryCounter)
        return;
    m_reentryCounter = counter;
    Q_EMIT changed();
}

void AchengWorkbenchState::relayout()
{
    // The last known width is kept and only the layout entry is new. This always ends in the full
    // changed(), since collapsing a pane alters visibility and not just widths.
    m_pass = WbLayoutPass::compute(m_pass.width, m_layout->entry());
    Q_EMIT changed();
}

bool AchengWorkbenchState::filesVisible() const
{
    // Answers for the pane as the user sees it, from a different source per mode: the stored
    // collapse flag where the pane has a column, the overlay flag in dual and overlay, and page 1
    // with sub-page 0 in single. toggleFiles and revealFiles change the same source, so the three
    // switches must stay in step.
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
        return !m_layout->filesCollapsed();
    case WbLayoutMode::dual:
    case WbLayoutMode::overlay:
        return m_filesOverlayOpen;
    case WbLayoutMode::single:
        return m_singlePage == 1 && m_singleSubPage == 0;
    }
    return false;
}

bool AchengWorkbenchState::rightVisible() const
{
    // Unlike the files pane, the right pane still has its column in dual mode, so the stored
    // collapse flag decides there too. In single mode it is page 1 with sub-page 1; an open right
    // overlay does not count.
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        return !m_layout->rightCollapsed();
    case WbLayoutMode::overlay:
        return m_rightOverlayOpen;
    case WbLayoutMode::single:
        return m_singlePage == 1 && m_singleSubPage == 1;
    }
    return false;
}

std::optional<WorkspaceItem> AchengWorkbenchState::activeTab() const
{
    // Any index outside the list, such as -1, means that no tab is active. The caller gets a copy,
    // so changing it does not alter the tab.
    if (m_activeTab < 0 || m_activeTab >= m_tabs.size())
        return std::nullopt;
    return m_tabs.at(m_activeTab);
}

QString AchengWorkbenchState::activeTabTitle() const
{
    const auto tab = activeTab();
    return tab ? tab->title : QString();
}

QString AchengWorkbenchState::workspaceName() const
{
    return m_store ? m_store->activeName() : QString();
}

QString AchengWorkbenchState::workspacePath() const
{
    return m_store ? m_store->activePath() : QString();
}

QStringList AchengWorkbenchState::workspaceFolders() const
{
    QStringList paths;
    if (!m_store)
        return paths;
    // Built-in folders and those without a path are left out. The result is what local execution
    // receives as workspace folders after each store change.
    for (const WorkspaceFolder &folder : m_store->folders())
        if (!folder.builtin && !folder.path.isEmpty())
            paths << folder.path;
    return paths;
}

bool AchengWorkbenchState::isEditable(const WorkspaceItem &item)
{
    if (!item.localPath || !item.content)
        return false;
    const QString &path = *item.localPath;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // The dot must belong to the file name and not to a folder: in "C:/my.dir/Makefile" the dot is
    // at 5 and the last slash at 9, so there is no extension. "src/app.py" has them at 7 and 3 and
    // yields ".py".
    if (dot < 0 || dot < slash)
        return false;
    return LocalExec::editableExtensions().contains(path.mid(dot).toLower());
}

std::optional<WorkspaceFileContext> AchengWorkbenchState::workspaceContext() const
{
    const QString root = workspacePath();
    // Without a workspace path there is nothing to attach, even when the user has the context
    // switched on.
    if (!m_attachContext || root.isEmpty())
        return std::nullopt;
    WorkspaceFileContext context;
    context.workspaceName = workspaceName();
    context.workspaceRoot = root;
    context.fileNames = m_store ? m_store->knownFileNames() : QStringList();
    const auto tab = activeTab();
    // isEditable also guarantees that localPath is set, which makes the dereference below valid.
    if (tab && m_editorTexts.contains(tab->id) && isEditable(*tab)) {
        context.name = tab->title;
        context.path = *tab->localPath;
        // The text comes from the editor map and not from the item, so unsaved edits reach the
        // chat.
        context.content = m_editorTexts.value(tab->id);
    } else {
        // No editable tab: the workspace itself stands in, with its folder as path and empty
        // content.
        context.name = context.workspaceName;
        context.path = root;
    }
    return context;
}

void AchengWorkbenchState::hostChat(AIChatScreenState *chat)
{
    if (!chat)
        return;
    // The callbacks are kept by the chat and may run after the workbench has gone, so each goes
    // through a guarded pointer and has a harmless answer for null.
    QPointer<AchengWorkbenchState> self(this);
    ChatDelivery::Host host;
    // This lambda is no coroutine itself: it hands on the member's task, or one that finishes at
    // once. Its capture therefore need not survive a suspension.
    host.onCodeSaved = [self](QList<LocalCodeFile> files, bool shownRun) -> QCoro::Task<void> {
        if (self)
            return self->refreshAfterCodeSaved(std::move(files), shownRun);
        return []() -> QCoro::Task<void> { co_return; }();
    };
    host.onDeliveryPreview = [self](QList<LocalCodeFile> files, bool shownRun) -> QCoro::Task<void> {
        if (self)
            return self->showDeliveryPreview(std::move(files), shownRun);
        return []() -> QCoro::Task<void> { co_return; }();
    };
    host.onApplyCode = [self](ExtractedCode code) {
        if (self)
            self->applyCode(code);
    };
    host.onOpenPreview = [self]() -> QCoro::Task<bool> {
        if (self)
            return self->openLatestPreview();
        return []() -> QCoro::Task<bool> { co_return false; }();
    };
    host.hasUnsavedEdits = [self](QString path) { return self && self->hasUnsavedEdits(path); };
    host.editorText = [self](QString path) { return self ? self->openEditorText(path) : std::nullopt; };
    chat->setWorkspaceHost(std::move(host));
}

void AchengWorkbenchState::adoptTab(const WorkspaceItem &item, const QString &editorText)
{
    m_tabs.append(item);
    m_editorTexts.insert(item.id, editorText);
    // Editor text and saved text begin equal, so the new tab starts with nothing to save.
    m_savedTexts.insert(item.id, editorText);
    m_activeTab = int(m_tabs.size()) - 1;
    // The new tab decides the switch anew: an editable file turns the context on and any other
    // item turns it off, whatever the user had chosen before.
    m_attachContext = isEditable(item);
    refreshRows();
    Q_EMIT changed();
}

// Actions

void AchengWorkbenchState::toggleFiles()
{
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
        // Only the choice for a fixed column is written to the stored layout; the overlay and page
        // flags of the other modes are not saved.
        m_layout->setFilesCollapsed(!m_layout->filesCollapsed());
        m_layout->save();
        break;
    case WbLayoutMode::dual:
        m_filesOverlayOpen = !m_filesOverlayOpen;
        break;
    case WbLayoutMode::overlay:
        m_filesOverlayOpen = !m_filesOverlayOpen;
        // In overlay mode the two panes exclude each other, so opening one closes the other. Dual
        // has no such step, because its right pane is a column.
        if (m_filesOverlayOpen)
            m_rightOverlayOpen = false;
        break;
    case WbLayoutMode::single:
        // In single mode page 1 holds both panes, with sub-page 0 for files and 1 for the editor.
        // Toggling leaves for page 0 only if the files are in front; from the editor it switches
        // to them.
        if (m_singlePage == 1 && m_singleSubPage == 0) {
            m_singlePage = 0;
        } else {
            m_singlePage = 1;
            m_singleSubPage = 0;
        }
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::revealFiles()
{
    // Same targets as toggleFiles, but it sets them instead of flipping, so calling it with the
    // pane already open leaves the pane open.
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
        m_layout->setFilesCollapsed(false);
        m_layout->save();
        break;
    case WbLayoutMode::dual:
        m_filesOverlayOpen = true;
        break;
    case WbLayoutMode::overlay:
        m_filesOverlayOpen = true;
        m_rightOverlayOpen = false;
        break;
    case WbLayoutMode::single:
        m_singlePage = 1;
        m_singleSubPage = 0;
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::toggleEditor()
{
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        m_layout->setRightCollapsed(!m_layout->rightCollapsed());
        m_layout->save();
        break;
    case WbLayoutMode::overlay:
        m_rightOverlayOpen = !m_rightOverlayOpen;
        if (m_rightOverlayOpen)
            m_filesOverlayOpen = false;
        break;
    case WbLayoutMode::single:
        // Mirror of the files case: from the files sub-page this goes to the editor, and only a
        // second call returns to page 0.
        if (m_singlePage == 1 && m_singleSubPage == 1) {
            m_singlePage = 0;
        } else {
            m_singlePage = 1;
            m_singleSubPage = 1;
        }
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::revealRightPane(bool session)
{
    // The session view is only ever switched on here; with false the view the pane had before
    // stays.
    if (session)
        m_sessionView = true;
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        m_layout->setRightCollapsed(false);
        m_layout->save();
        break;
    case WbLayoutMode::overlay:
        m_rightOverlayOpen = true;
        m_filesOverlayOpen = false;
        break;
    case WbLayoutMode::single:
        // In single mode the session slides over the present page. Without a session request
        // nothing moves, which is why toggleTerminalPanel sets the page itself.
        if (session)
            m_rightOverlayOpen = true;
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::collapseRightPane()
{
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        // The overlay flag is cleared along with the column, so that a later change to overlay
        // mode does not bring the pane back open.
        m_rightOverlayOpen = false;
        m_layout->setRightCollapsed(true);
        m_layout->save();
        break;
    case WbLayoutMode::overlay:
        m_rightOverlayOpen = false;
        break;
    case WbLayoutMode::single:
        // Goes back one layer at a time: an open overlay closes first, and only without one does
        // the page return to the files.
        if (m_rightOverlayOpen)
            m_rightOverlayOpen = false;
        else
            m_singleSubPage = 0;
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::closeOverlays()
{
    switch (m_pass.mode) {
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        m_filesOverlayOpen = false;
        break;
    case WbLayoutMode::overlay:
        if (m_filesOverlayOpen || m_rightOverlayOpen) {
            m_filesOverlayOpen = false;
            m_rightOverlayOpen = false;
        }
        break;
    case WbLayoutMode::single:
        // Also one step per call: the first closes the overlay, the next goes back to page 0 and
        // resets its sub-page to the files.
        if (m_rightOverlayOpen) {
            m_rightOverlayOpen = false;
        } else if (m_singlePage != 0) {
            m_singlePage = 0;
            m_singleSubPage = 0;
        }
        break;
    }
    Q_EMIT changed();
}

void AchengWorkbenchState::selectExplorerActivity()
{
    if (m_pass.mode == WbLayoutMode::single) {
        m_activity = 0;
        m_singlePage = 1;
        m_singleSubPage = 0;
        Q_EMIT changed();
        return;
    }
    // Choosing the activity already in front closes its pane; choosing it while the pane is
    // hidden, or coming from the search, falls through and shows it.
    if (m_activity == 0 && filesVisible()) {
        toggleFiles();
        return;
    }
    // Set before revealFiles, whose changed() would otherwise announce the pane with the old
    // activity.
    m_activity = 0;
    if (!filesVisible())
        revealFiles();
    Q_EMIT changed();
}

void AchengWorkbenchState::selectSearchActivity()
{
    if (m_pass.mode == WbLayoutMode::single) {
        m_activity = 1;
        m_singlePage = 1;
        m_singleSubPage = 0;
        Q_EMIT changed();
        return;
    }
    // Explorer and search share one pane. Going from activity 0 to 1 with the pane open only swaps
    // its content, and a second choice of search hides it.
    if (m_activity == 1 && filesVisible()) {
        toggleFiles();
        return;
    }
    m_activity = 1;
    if (!filesVisible())
        revealFiles();
    Q_EMIT changed();
}

void AchengWorkbenchState::toggleOutput()
{
    m_outputOpen = !m_outputOpen;
    Q_EMIT changed();
}

void AchengWorkbenchState::toggleTerminalPanel()
{
    m_outputOpen = !m_outputOpen;
    Q_EMIT changed();
    // Closing the output leaves the panes as they are. Opening it goes on only if the right pane
    // is hidden, since the panel would otherwise open out of sight.
    if (!m_outputOpen || rightVisible())
        return;
    if (m_pass.mode == WbLayoutMode::single) {
        m_singlePage = 1;
        m_singleSubPage = 1;
        Q_EMIT changed();
        return;
    }
    // Passing false keeps whichever view the pane last had.
    revealRightPane(false);
}

void AchengWorkbenchState::setSessionView(bool session)
{
    if (session == m_sessionView)
        return;
    m_sessionView = session;
    Q_EMIT changed();
}

void AchengWorkbenchState::setSinglePage(int page)
{
    // Any value but 1 becomes 0, so the flag holds no other page. Going to page 1 also leaves the
    // session view, so the editor sub-page does not open on the session.
    m_singlePage = page == 1 ? 1 : 0;
    if (m_singlePage == 1)
        m_sessionView = false;
    Q_EMIT changed();
}

void AchengWorkbenchState::setSingleSubPage(int view)
{
    m_singleSubPage = view == 1 ? 1 : 0;
    if (m_singleSubPage == 1)
        m_sessionView = false;
    Q_EMIT changed();
}

void AchengWorkbenchState::closeFilesOverlay()
{
    m_filesOverlayOpen = false;
    Q_EMIT changed();
}

void AchengWorkbenchState::closeRightOverlay()
{
    m_rightOverlayOpen = false;
    Q_EMIT changed();
}

void AchengWorkbenchState::openRightOverlay(bool artifact)
{
    m_rightOverlayOpen = true;
    // An artifact needs the session view off; without one, the overlay opens on whichever view was
    // last chosen.
    if (artifact)
        m_sessionView = false;
    Q_EMIT changed();
}

void AchengWorkbenchState::setAttachContext(bool attach)
{
    if (attach == m_attachContext)
        return;
    m_attachContext = attach;
    Q_EMIT changed();
}

void AchengWorkbenchState::toggleAttachContext()
{
    setAttachContext(!m_attachContext);
}

// Dividers

void AchengWorkbenchState::dragFilesDivider(double dx)
{
    // The step is added to the width now in effect, not to the stored one, and then clamped by
    // mode: 260 with a step of 15 asks for 275.
    m_layout->setFilesWidth(wbClampFilesDrag(m_pass.mode, m_pass.filesWidth + dx));
}

void AchengWorkbenchState::dragRightDivider(double dx)
{
    if (!rightDividerEnabled())
        return;
    // The sign is reversed because this pane lies to the right of its divider: at width 400 a step
    // of 30 to the right asks for 370.
    m_layout->setRightWidth(wbClampRightDrag(m_pass.rightWidth - dx));
}

void AchengWorkbenchState::endDividerDrag()
{
    // The drag methods change the layout without saving, so the one write comes at the end of the
    // drag and not at each mouse step.
    m_layout->save();
}

void AchengWorkbenchState::resetFilesDivider()
{
    m_layout->resetFilesWidth();
    m_layout->save();
}

void AchengWorkbenchState::resetRightDivider()
{
    if (!rightDividerEnabled())
        return;
    m_layout->resetRightWidth();
    m_layout->save();
}

// Keys and menus

bool AchengWorkbenchState::handleKey(int key, int modifiers)
{
    // The result tells the caller whether the key was used. Escape without modifiers counts as
    // used even when no overlay is open.
    switch (wbKeyCommand(key, Qt::KeyboardModifiers(modifiers))) {
    case WbKeyCommand::none:
        return false;
    case WbKeyCommand::palette:
        showCommandPalette();
        return true;
    case WbKeyCommand::save:
        saveActive();
        return true;
    case WbKeyCommand::toggleFiles:
        toggleFiles();
        return true;
    case WbKeyCommand::closeOverlays:
        closeOverlays();
        return true;
    case WbKeyCommand::runActive:
        runActive();
        return true;
    case WbKeyCommand::toggleOutput:
        toggleTerminalPanel();
        return true;
    }
    return false;
}

void AchengWorkbenchState::laterCommand(const QString &label)
{
    Q_EMIT commandChosen(label);
}

QCoro::Task<bool> AchengWorkbenchState::showConsentDialog()
{
    return wbAskExecConsent(ApprovalPresenter::windowPresenter(), workspacePath());
}

void AchengWorkbenchState::firstFrameDrawn()
{
    // Attaches once; a later call finds the flag set and does nothing.
    if (!m_menusAttached)
        attachMenus();
}

void AchengWorkbenchState::makeSparePartsAfterFrame(QQuickItem *item)
{
    // The flag is set only once a window is found, so a call without one can be repeated from the
    // handler below.
    if (!item || m_sparePartsWatched)
        return;
    QQuickWindow *window = item->window();
    if (!window) {
        // Not in a window yet: watch the one it is put into.
        QPointer<QQuickItem> watched(item);
        connect(
            item, &QQuickItem::windowChanged, this,
            [this, watched](QQuickWindow *) {
                // Runs the whole method again: if the change was to no window, it simply waits for
                // the next one.
                if (watched)
                    makeSparePartsAfterFrame(watched);
            },
            Qt::SingleShotConnection);
        return;
    }
    m_sparePartsWatched = true;
    // The swap may be signalled from the render thread: the connection then
    // queues. Either way the parts come one more turn later, so that the
    // frame's own events go first.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_sparePartsWanted = true;
                    Q_EMIT sparePartsWantedChanged();
                },
                Qt::QueuedConnection);
        },
        Qt::SingleShotConnection);
    // Asks for a frame, because an idle window draws none and frameSwapped would then not arrive.
    window->update();
}

void AchengWorkbenchState::attachMenus()
{
    QPointer<AchengWorkbenchState> self(this);
    // Wraps a member function as a menu command. The menu controller is shared and may hold the
    // command longer than this object lives, hence the guarded pointer. The shortcut text is
    // written separately from wbKeyCommand, so a change to one needs the same change in the other.
    const auto entry = [self](const char *label, const char *shortcut, void (AchengWorkbenchState::*action)()) {
        return WorkbenchMenuCommand{QString::fromUtf8(label), QString::fromLatin1(shortcut), [self, action] {
                                        if (self)
                                            (self.data()->*action)();
                                    }};
    };
    const auto openProgramFolder = WorkbenchMenuCommand{QStringLiteral("打开程序目录"), QString(), [self] {
                                                            if (!self)
                                                                return;
                                                            // The explorer is chosen first, so that the pane
                                                            // shows the files even if the search was in front.
                                                            self->m_activity = 0;
                                                            self->revealFiles();
                                                        }};
    const auto shortcuts = WorkbenchMenuCommand{QStringLiteral("快捷键"), QString(), [self] {
                                                    if (self)
                                                        Q_EMIT self->shortcutsRequested();
                                                }};
    // Same wrapper for entries whose dialog is opened elsewhere: a signal is a member function
    // too, so its pointer can be passed in and emitted.
    const auto signalled = [self](const char *label, void (AchengWorkbenchState::*signal)()) {
        return WorkbenchMenuCommand{QString::fromUtf8(label), QString(), [self, signal] {
                                        if (self)
                                            Q_EMIT(self.data()->*signal)();
                                    }};
    };
    const auto about = WorkbenchMenuCommand{QStringLiteral("关于 Brenmoor"), QString(), [self] {
                                                if (self)
                                                    Q_EMIT self->aboutRequested();
                                            }};
    WorkbenchMenuController::instance().attach({
        .edit = {entry("保存当前文件", "Ctrl+S", &AchengWorkbenchState::saveActive),
                 entry("回退未保存修改", "", &AchengWorkbenchState::revertActive),
                 entry("运行当前文件", "Ctrl+Enter", &AchengWorkbenchState::runActive),
                 entry("切换当前文件上下文", "", &AchengWorkbenchState::toggleAttachContext)},
        .file = {entry("新建代码文件", "", &AchengWorkbenchState::createFile),
                 entry("新建文件夹", "", &AchengWorkbenchState::createFolder),
                 entry("保存当前文件", "Ctrl+S", &AchengWorkbenchState::saveActive),
                 entry("载入示例工程", "", &AchengWorkbenchState::loadSampleProject),
                 entry("安装当前工作区依赖", "", &AchengWorkbenchState::installDependencies), openProgramFolder},
        .help = {shortcuts, signalled("模型路由", &AchengWorkbenchState::modelDialogRequested),
                 signalled("额度与用量", &AchengWorkbenchState::quotaDialogRequested), about},
        .view = {entry("资源管理器", "Ctrl+B", &AchengWorkbenchState::toggleFiles),
                 entry("切换编辑器", "", &AchengWorkbenchState::toggleEditor),
                 entry("切换输出面板", "", &AchengWorkbenchState::toggleTerminalPanel),
                 entry("命令面板", "Ctrl+K", &AchengWorkbenchState::showCommandPalette)},
    });
    // The destructor reads this flag to know whether it has menus to detach.
    m_menusAttached = true;
    Q_EMIT changed();
}

// Automatic changes

void AchengWorkbenchState::onStoreChanged()
{
    const QString root = workspacePath();
    // The panel opens by itself only while a dependency install runs for the present workspace.
    // Nothing here closes it, so the output stays readable after the install ends.
    if (!root.isEmpty() && LocalExec::instance().running().contains(LocalExec::dependencyOutputKey(root)))
        m_outputOpen = true;
    Q_EMIT changed();
}

void AchengWorkbenchState::onRunTimelineChanged()
{
    const RunTimelineState next = runTimelineProvider().state();
    const bool started = wbRunStarted(m_lastRun, next);
    // Stored whether or not a run started, so the next notice is compared with this one and the
    // same run is not announced twice.
    m_lastRun = next;
    // In single mode the session would slide over the page the user is on, so a starting run
    // leaves that mode alone.
    if (started && m_pass.mode != WbLayoutMode::single)
        revealRightPane(true);
}

void AchengWorkbenchState::readQuota()
{
    ProviderContainer *container = ProviderContainer::instance();
    bool warning = false;
    if (container && container->quotaProvider()) {
        const std::optional<QuotaModel> quota = container->quotaProvider()->current();
        // The zeros only fill the arguments: without a quota the first argument is false and the
        // result is false before any number counts.
        warning = wbQuotaExhausted(quota.has_value(), quota && quota->admin, quota ? quota->allowance : 0,
                                   quota ? quota->remaining : 0);
    }
    // Quota notices that leave the warning as it was end here, which spares the screen a full
    // changed().
    if (warning == m_quotaWarning)
        return;
    m_quotaWarning = warning;
    Q_EMIT changed();
}

} // namespace bm

#include "moc_acheng_workbench.cpp"

// The workbench's explorer, workspace picker, new files and folders, and
// the command palette's dispatcher.

#include "screens/ai/workbench/acheng_workbench.h"

#include "platform/file_dialogs.h"
#include "platform/haptics.h"
#include "screens/ai/workbench/command_palette.h"
#include "services/local_exec/local_exec.h"
#include "utils/guard.h"

#include <QDebug>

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

} // namespace

// ---- explorer rows

void AchengWorkbenchState::refreshRows()
{
    if (!m_store)
        return;
    WbTreeInputs inputs{activeTab(), m_expandedSections};
    m_treeModel->apply(WorkspaceTreeModel::treeRows(*m_store, inputs));
    refreshSearch();
}

void AchengWorkbenchState::refreshSearch()
{
    if (!m_store)
        return;
    const QString query = m_searchText.trimmed().toLower();
    WbTreeInputs inputs{activeTab(), {}};
    m_searchModel->apply(WorkspaceTreeModel::searchRows(*m_store, inputs, query));
}

void AchengWorkbenchState::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    refreshSearch();
    Q_EMIT changed();
}

void AchengWorkbenchState::clearSearch()
{
    setSearchText(QString());
}

QString AchengWorkbenchState::searchEmptyText() const
{
    const QString trimmed = m_searchText.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("输入文件名或正文关键词");
    if (m_searchModel->count() == 0)
        return QStringLiteral("没有匹配 “") + trimmed + QStringLiteral("”");
    return QString();
}

bool AchengWorkbenchState::searchNoMatch() const
{
    return !m_searchText.trimmed().isEmpty() && m_searchModel->count() == 0;
}

bool AchengWorkbenchState::treeSkeleton() const
{
    return m_store && m_store->loading() && !m_store->tree();
}

bool AchengWorkbenchState::loadFailed() const
{
    return m_store && !m_store->error().isEmpty();
}

void AchengWorkbenchState::retryLoad()
{
    if (m_store)
        runDetached(m_store->load(), "workspace reload");
}

void AchengWorkbenchState::activateTreeRow(int index)
{
    const WbTreeRow *row = m_treeModel->rowAt(index);
    if (!row || !m_store)
        return;
    switch (row->kind) {
    case WbTreeRow::Root:
    case WbTreeRow::Node:
        if (row->node && row->node->isDir)
            runDetached(m_store->toggleDir(row->node), "folder toggle");
        else if (row->node)
            runDetached(openNode(row->node), "file open");
        return;
    case WbTreeRow::Section:
        if (m_expandedSections.contains(row->itemId))
            m_expandedSections.remove(row->itemId);
        else
            m_expandedSections.insert(row->itemId);
        refreshRows();
        Q_EMIT changed();
        return;
    case WbTreeRow::Item:
        for (const WorkspaceItem &item : m_store->remoteItems())
            if (item.id == row->itemId) {
                openItem(item);
                return;
            }
        return;
    case WbTreeRow::Hint:
    case WbTreeRow::Divider:
        return;
    }
}

void AchengWorkbenchState::activateSearchRow(int index)
{
    const WbTreeRow *row = m_searchModel->rowAt(index);
    if (!row || !m_store)
        return;
    if (row->kind == WbTreeRow::Node && row->node) {
        runDetached(openNode(row->node), "file open");
        return;
    }
    if (row->kind == WbTreeRow::Item)
        for (const WorkspaceItem &item : m_store->remoteItems())
            if (item.id == row->itemId) {
                openItem(item);
                return;
            }
}

QCoro::Task<void> AchengWorkbenchState::openNode(WorkspaceNodePtr node)
{
    if (!m_store)
        co_return;
    auto alive = guard(this);
    const std::optional<WorkspaceItem> item = co_await m_store->openNode(node);
    if (!alive)
        co_return;
    if (item)
        openItem(*item);
    else
        Q_EMIT toastRequested(QStringLiteral("这个文件无法预览（可能超过 2MB）"), true);
}

void AchengWorkbenchState::rootSecondaryClick(double x, double y)
{
    const auto folder = m_store ? m_store->activeFolder() : std::nullopt;
    if (!folder || folder->builtin)
        return;
    m_folderMenuFolder = folder->id;
    m_folderMenuAt = QPointF(x, y);
    m_folderMenuOpen = true;
    Q_EMIT changed();
}

void AchengWorkbenchState::answerFolderMenu(bool remove)
{
    if (!m_folderMenuOpen)
        return;
    m_folderMenuOpen = false;
    Q_EMIT changed();
    if (remove && m_store)
        runDetached(m_store->removeFolder(m_folderMenuFolder), "folder removal");
}

// ---- picker and switching

QVariantList AchengWorkbenchState::pickerChoices() const
{
    QVariantList out;
    if (!m_store)
        return out;
    const WorkspaceFolder &code = WorkspaceStore::builtinFolders().first();
    const QString active = m_store->activeFolderId();
    out << QVariant::fromValue(WbFolderChoice{code.id, code.name, QString(), code.id == active});
    for (const WorkspaceFolder &f : m_store->folders())
        out << QVariant::fromValue(WbFolderChoice{f.id, f.name, f.path, f.id == active});
    return out;
}

void AchengWorkbenchState::showWorkspacePicker()
{
    m_pickerOpen = true;
    Q_EMIT changed();
}

void AchengWorkbenchState::answerPicker(const QString &answer)
{
    if (!m_pickerOpen)
        return;
    m_pickerOpen = false;
    Q_EMIT changed();
    if (answer == u"choose")
        runDetached(chooseWorkspace(), "workspace choice");
    else if (!answer.isEmpty())
        runDetached(selectWorkspace(answer), "workspace switch");
}

QCoro::Task<void> AchengWorkbenchState::selectWorkspace(QString id)
{
    if (!m_store || id == m_store->activeFolderId())
        co_return;
    int dirty = 0;
    for (const WorkspaceItem &tab : std::as_const(m_tabs))
        if (isDirty(tab))
            ++dirty;
    if (dirty > 0) {
        m_pendingSwitch = id;
        m_switchQuestion = QString::number(dirty) + QStringLiteral(" 个文件有未保存修改，保存后再切换？");
        Q_EMIT changed();
        co_return;
    }
    co_await switchTo(id);
}

void AchengWorkbenchState::answerSwitch(bool saveAndSwitch)
{
    if (m_switchQuestion.isEmpty())
        return;
    m_switchQuestion.clear();
    const QString id = std::exchange(m_pendingSwitch, QString());
    Q_EMIT changed();
    if (saveAndSwitch)
        runDetached(switchTo(id), "workspace switch");
}

QCoro::Task<void> AchengWorkbenchState::switchTo(QString id)
{
    auto alive = guard(this);
    // Unsaved tabs first, in tab order; the first failure ends the switch.
    const QList<WorkspaceItem> tabs = m_tabs;
    for (const WorkspaceItem &tab : tabs) {
        if (!isDirty(tab))
            continue;
        const bool saved = co_await saveItem(tab);
        if (!alive || !saved)
            co_return;
    }
    if (hasServices()) {
        co_await LocalExec::instance().stopPreview();
        if (!alive)
            co_return;
    }
    m_editorTexts.clear();
    m_savedTexts.clear();
    m_tabs.clear();
    m_activeTab = 0;
    Q_EMIT changed();
    co_await m_store->selectFolder(id);
    if (!alive)
        co_return;
    co_await m_store->load();
    if (!alive)
        co_return;
    m_attachContext = true;
    refreshRows();
    Q_EMIT changed();
    if (hasServices())
        runDetached(autoInstallWorkspaceDependencies(), "dependency install");
}

QCoro::Task<void> AchengWorkbenchState::chooseWorkspace()
{
    if (!m_store)
        co_return;
    auto alive = guard(this);
    const std::optional<QString> chosen =
        co_await FileDialogs::instance().chooseFolder(QStringLiteral("选择阿澄工作区"), m_store->activePath());
    if (!alive || !chosen)
        co_return;
    const bool added = co_await m_store->addFolder(*chosen);
    if (!alive)
        co_return;
    if (!added) {
        Q_EMIT toastRequested(QStringLiteral("无法使用这个目录"), true);
        co_return;
    }
    if (hasServices())
        runDetached(autoInstallWorkspaceDependencies(), "dependency install");
}

// ---- new folder and new file

void AchengWorkbenchState::createFolder()
{
    if (m_newFolderDialog || !m_store)
        return;
    const QStringList drives = hasServices() ? LocalExec::instance().drives() : QStringList();
    const QString root = hasServices() ? LocalExec::instance().defaultRoot() : QString();
    m_newFolderDialog = new WbNewFolderDialog(m_store, drives, root, this);
    connect(m_newFolderDialog, &WbNewFolderDialog::closed, this, &AchengWorkbenchState::closeNewFolderDialog);
    Q_EMIT changed();
}

void AchengWorkbenchState::closeNewFolderDialog()
{
    if (!m_newFolderDialog)
        return;
    m_newFolderDialog->deleteLater();
    m_newFolderDialog = nullptr;
    Q_EMIT changed();
}

void AchengWorkbenchState::createFile()
{
    if (m_newFileDialog || !m_store)
        return;
    WbNewFileDialog::Creator creator = [](QString name, QString folder) {
        return LocalExec::instance().createTextFile(std::move(name), std::move(folder));
    };
    m_newFileDialog = new WbNewFileDialog(m_store->activePath(), std::move(creator), this);
    QPointer<AchengWorkbenchState> self(this);
    m_newFileDialog->onClosed = [self](std::optional<LocalCodeFile> created) {
        if (self)
            self->closeNewFileDialog(std::move(created));
    };
    Q_EMIT changed();
}

void AchengWorkbenchState::closeNewFileDialog(std::optional<LocalCodeFile> created)
{
    if (!m_newFileDialog)
        return;
    const QString name = m_newFileDialog->name().trimmed();
    m_newFileDialog->deleteLater();
    m_newFileDialog = nullptr;
    Q_EMIT changed();
    if (created)
        runDetached(finishCreateFile(*created, name), "new file");
}

QCoro::Task<void> AchengWorkbenchState::finishCreateFile(LocalCodeFile file, QString name)
{
    auto alive = guard(this);
    co_await m_store->load();
    if (!alive)
        co_return;
    const std::optional<WorkspaceItem> item = co_await m_store->itemForPath(file.path);
    if (!alive)
        co_return;
    if (item)
        openItem(*item);
    else
        Q_EMIT toastRequested(QStringLiteral("文件已创建，但暂时无法打开：") + name, true);
}

// ---- command palette

void AchengWorkbenchState::showCommandPalette()
{
    if (m_paletteOpen)
        return;
    m_paletteOpen = true;
    Q_EMIT changed();
}

void AchengWorkbenchState::answerPalette(const QString &id)
{
    if (!m_paletteOpen)
        return;
    m_paletteOpen = false;
    Q_EMIT changed();
    Q_EMIT composerFocusRequested();
    if (!id.isEmpty())
        runPaletteCommand(id);
}

void AchengWorkbenchState::runPaletteCommand(const QString &id)
{
    if (id == u"new") {
        createFile();
    } else if (id == u"folder") {
        createFolder();
    } else if (id == u"save") {
        saveActive();
    } else if (id == u"code") {
        m_activity = 0;
        Q_EMIT changed();
        revealFiles();
    } else if (id == u"run") {
        const auto tab = activeTab();
        if (tab && tab->kind == WorkspaceKind::code)
            runActive();
    } else if (id == u"terminal") {
        m_outputOpen = !m_outputOpen;
        Q_EMIT changed();
    } else if (id == u"editor") {
        toggleEditor();
    } else if (id == u"context") {
        toggleAttachContext();
    } else if (id == u"sample") {
        loadSampleProject();
    } else if (id == u"dependencies") {
        installDependencies();
    } else if (id == u"explain" || id == u"fix" || id == u"test") {
        askAboutFile(id);
    }
}

} // namespace bm

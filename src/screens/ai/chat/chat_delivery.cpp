/*
 * Takes code blocks out of assistant replies, writes them to files and lets the workbench react
 * through its host callbacks. The automatic path leads from a finished reply through finalizeRun
 * to autoSaveGeneratedCode, which saves the blocks, reports the files, installs dependencies and
 * may open a preview. The buttons use extractCodeToLocal and applyLatestCode, which ignore the
 * record of delivered replies. That record, kept per account, and the set of saves in progress
 * stop the automatic path from writing a reply twice. Code that resumes after an await checks that
 * this object lives before using its members.
 */
#include "screens/ai/chat/chat_delivery.h"

#include "providers/run_timeline_provider.h"
#include "screens/ai/chat/chat_core.h"
#include "screens/ai/chat/chat_workspace.h"
#include "screens/ai/chat/workspace_file_context.h"
#include "services/local_exec/local_exec.h"
#include "services/local_exec/local_paths.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "utils/preference_store.h"
#include "utils/storage_util.h"

namespace bm {

namespace {

const QString kWriteFailed = QStringLiteral("代码未能写入工作区，请检查目录权限");

// A missing key and an unknown id both give none, so callers can try one map after another.
template<class T>
std::optional<T> lookup(const QHash<qint64, T> &map, std::optional<qint64> key)
{
    if (!key)
        return std::nullopt;
    if (const auto it = map.constFind(*key); it != map.cend())
        return *it;
    return std::nullopt;
}

} // namespace

ChatDelivery::ChatDelivery(ChatCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_snackTimer(Clock::instance().createTimer(this))
{
    m_snackTimer->setSingleShot(true);
    connect(m_snackTimer, &Timer::timeout, this, [this] {
        m_snack.clear();
        Q_EMIT snackChanged();
    });
    setDisk({});
}

// An operation left empty is replaced by the LocalExec one, so a caller may supply just one of the
// two, and the code that uses m_disk need not test either.
void ChatDelivery::setDisk(Disk disk)
{
    if (!disk.saveCode)
        disk.saveCode = [](ExtractedCode block, std::optional<QString> folder, std::optional<QString> overwrite) {
            return LocalExec::instance().saveCode(std::move(block), std::move(folder), std::move(overwrite));
        };
    if (!disk.autoInstallDependencies)
        disk.autoInstallDependencies = [](QString folder) {
            return LocalExec::instance().autoInstallDependencies(std::move(folder));
        };
    m_disk = std::move(disk);
}

bool ChatDelivery::gone() const
{
    return m_core.disposed;
}

QString ChatDelivery::deliveredKey(const QString &account)
{
    return QStringLiteral("chat_delivered_messages_v1:") + account;
}

// The methods that consult the record call this first, which is how a change of account is
// noticed: the ids in memory are dropped and the new account's list is read. For an unchanged
// account it returns at once.
void ChatDelivery::loadDelivered()
{
    const QString account = StorageUtil::authenticatedUserId().value_or(QStringLiteral("anon"));
    if (m_deliveredAccount == account)
        return;
    m_deliveredAccount = account;
    m_delivered.clear();
    m_deliveredOrder.clear();
    const QStringList stored = PreferenceStore::shared().getStringList(deliveredKey(account)).value_or(QStringList());
    for (const QString &text : stored) {
        bool ok = false;
        const qint64 id = text.toLongLong(&ok);
        // Entries that are not numbers or that repeat are skipped, so the set and the ordered list
        // hold the same ids.
        if (ok && !m_delivered.contains(id)) {
            m_delivered.insert(id);
            m_deliveredOrder.append(id);
        }
    }
}

void ChatDelivery::storeDelivered()
{
    if (!m_deliveredAccount)
        return;
    QStringList out;
    // Keeps the newest ids, which stand at the end. With three more than kDeliveredLimit in the
    // list, from is 3 and the three oldest are not stored. The list in memory is not shortened.
    const qsizetype from = std::max<qsizetype>(0, m_deliveredOrder.size() - kDeliveredLimit);
    for (qsizetype i = from; i < m_deliveredOrder.size(); ++i)
        out << QString::number(m_deliveredOrder[i]);
    ChatCore::detach(PreferenceStore::shared().setStringList(deliveredKey(*m_deliveredAccount), out));
}

void ChatDelivery::markDelivered(qint64 messageId)
{
    loadDelivered();
    if (m_delivered.contains(messageId))
        return;
    m_delivered.insert(messageId);
    m_deliveredOrder.append(messageId);
    storeDelivered();
}

// Makes the reply eligible for automatic delivery again after a failed save.
void ChatDelivery::forgetDelivered(qint64 messageId)
{
    loadDelivered();
    if (!m_delivered.remove(messageId))
        return;
    m_deliveredOrder.removeAll(messageId);
    storeDelivered();
}

void ChatDelivery::showSnack(const QString &text)
{
    if (gone())
        return;
    m_snack = text;
    Q_EMIT snackChanged();
    m_snackTimer->start(kSnackMs);
}

// True only for the last message in the list, and only if the timeline shows no run or this
// message's run. The host callbacks receive the result, computed just before each call because the
// list may have changed during an await.
bool ChatDelivery::ofShownRun(const ChatMessage &message) const
{
    const QList<ChatMessage> &list = m_core.messages->messages();
    if (list.isEmpty() || !message.id || list.constLast().id != message.id)
        return false;
    const std::optional<qint64> shown = m_core.timeline().state().runId;
    return !shown || shown == message.runId;
}

QCoro::Task<void> ChatDelivery::finalizeLatestWorkspaceDelivery()
{
    if (gone() || !m_core.embedded || !m_host.onCodeSaved)
        co_return;
    const QList<ChatMessage> list = m_core.messages->messages();
    // Walks from the newest message back, passing over the user's messages, replies still
    // streaming and replies without code. Only the first match is tried; if it was already
    // delivered, older replies are not considered.
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        if (it->isUser() || it->streaming)
            continue;
        if (extractCodeBlocksFromContent(it->content).isEmpty())
            continue;
        const std::optional<qint64> id = it->id;
        const std::optional<qint64> runId = it->runId;
        co_await finalizeRun(id, runId);
        co_return;
    }
}

// Works out where a reply belongs and hands it on for saving. It needs an embedded chat, a host
// that takes saved files and a message id; without a workspace root nothing is written.
QCoro::Task<void> ChatDelivery::finalizeRun(std::optional<qint64> messageId, std::optional<qint64> runId)
{
    ChatCore &c = m_core;
    if (gone() || !c.embedded || !m_host.onCodeSaved || !messageId)
        co_return;
    loadDelivered();
    if (m_delivered.contains(*messageId))
        co_return;
    const ChatMessage *found = c.messages->find(*messageId);
    if (!found || found->isUser() || found->streaming)
        co_return;
    // Copied because the pointer leads into the message list, which can change while the save is
    // suspended.
    const ChatMessage message = *found;
    // The root recorded for the message wins, then the one recorded for its run, and only then the
    // workspace open now. A reply made for one folder thus does not land in another that was
    // opened later.
    std::optional<QString> root = lookup(c.messageWorkspaceRoots, messageId);
    if (!root)
        root = lookup(c.runWorkspaceRoots, runId);
    if (!root)
        root = c.workspaceRoot;
    if (!root || root->isEmpty())
        co_return;
    // The file this reply was asked to edit, if any: looked up by message first, then by run.
    std::optional<QString> editTarget;
    if (c.workspace) {
        editTarget = c.workspace->messageEditTarget(*messageId);
        if (!editTarget && runId)
            editTarget = c.workspace->runEditTarget(*runId);
    }
    const std::optional<QString> name = lookup(c.messageWorkspaceNames, messageId);
    const QString folder = *root;
    co_await autoSaveGeneratedCode(message, editTarget, name, folder);
}

// Saves the blocks of one reply and follows up with the host, the dependencies and the preview.
// The caller passes copies, since the coroutine outlives several awaits.
QCoro::Task<void> ChatDelivery::autoSaveGeneratedCode(ChatMessage message, std::optional<QString> editTarget,
                                                      std::optional<QString> workspaceName, QString root)
{
    ChatCore &c = m_core;
    if (gone() || !message.id || root.isEmpty())
        co_return;
    const qint64 id = *message.id;
    loadDelivered();
    if (m_delivered.contains(id))
        co_return;
    const QList<ExtractedCode> blocks = extractCodeBlocksFromContent(message.content);
    if (blocks.isEmpty())
        co_return;
    // Names one save by message and folder, such as 42@/home/demo, so that a second call for the
    // same pair stops while the first is running.
    const QString key = QString::number(id) + u'@' + root;
    if (m_saving.contains(key))
        co_return;
    m_saving.insert(key);
    // Marked before the first await, so a call arriving during the save already finds the reply
    // delivered. A failure takes the mark back.
    markDelivered(id);

    // Lower-case extension with its dot: App.JS gives .js, and a name without a dot gives a lone
    // dot.
    QString targetExt;
    if (editTarget) {
        const qsizetype dot = editTarget->lastIndexOf(u'.');
        targetExt = dot >= 0 ? u'.' + editTarget->mid(dot + 1).toLower() : QStringLiteral(".");
    }
    auto alive = guard(this);
    QList<LocalCodeFile> saved;
    std::optional<QString> keptAside; // a file with unsaved edits: the name the block took instead
    bool failed = false;
    try {
        for (const ExtractedCode &original : blocks) {
            ExtractedCode block = original;
            std::optional<QString> overwrite;
            // A block replaces the edited file if it names no path, names that file, or is the
            // reply's only block and has the same extension. With index.html as the target, a
            // reply holding index.html and style.css overwrites the first and saves the second as
            // its own file, while a lone page.html block would replace index.html.
            if (editTarget
                && (!block.path || block.path->compare(*editTarget, Qt::CaseInsensitive) == 0
                    || (blocks.size() == 1 && block.ext.compare(targetExt, Qt::CaseInsensitive) == 0)))
                overwrite = editTarget;
            // Never over a file whose tab holds unsaved edits: the block
            // takes the next free name beside it.
            if (overwrite && m_host.hasUnsavedEdits && m_host.hasUnsavedEdits(localpath::join(root, *overwrite))) {
                // The block keeps the target's path as its wanted name but loses the right to
                // overwrite. The empty string marks that the name actually given is still to come,
                // and it is filled in after the save.
                block.path = overwrite;
                overwrite.reset();
                keptAside = QString();
            }
            const std::optional<QString> folder = root;
            LocalCodeFile file = co_await m_disk.saveCode(block, folder, overwrite);
            if (!alive)
                co_return;
            if (keptAside && keptAside->isEmpty())
                keptAside = file.name;
            saved << file;
        }
        if (m_host.onCodeSaved) {
            const QList<LocalCodeFile> files = saved;
            const bool shownRun = ofShownRun(message);
            co_await m_host.onCodeSaved(files, shownRun);
        }
    } catch (...) {
        // Covers the host callback as well as the writes: an exception from either counts as a
        // failed delivery.
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed) {
        // Blocks written before the failure stay on disk; only the delivered mark is withdrawn, so
        // that a later call can try the whole reply again.
        forgetDelivered(id);
        if (!gone())
            c.toast(kWriteFailed, true);
        m_saving.remove(key);
        co_return;
    }
    m_saving.remove(key);
    if (gone())
        co_return;

    // The name is only for the notice: the one passed in, then the one recorded for the message,
    // then the open workspace's, then the file context's. If none is found or it is empty, a
    // general word is shown.
    std::optional<QString> name = workspaceName;
    if (!name)
        name = lookup(c.messageWorkspaceNames, message.id);
    if (!name)
        name = c.workspaceName;
    if (!name && c.workspaceContext)
        name = c.workspaceContext->workspaceName;
    // A kept-aside file is reported in place of the usual notice, because the user must know that
    // the open file was not changed. Otherwise two files generated into demo read 已生成到demo · 2
    // 个文件.
    if (keptAside)
        showSnack(QStringLiteral("当前文件有未保存的修改，已另存为 ") + *keptAside);
    else
        showSnack((editTarget ? QStringLiteral("已更新到") : QStringLiteral("已生成到"))
                  + (name && !name->isEmpty() ? *name : QStringLiteral("工作区")) + QStringLiteral(" · ")
                  + QString::number(saved.size()) + QStringLiteral(" 个文件"));

    const QString answer = co_await installAndTell(root);
    if (!alive || gone())
        co_return;
    if (answer == u"failed") {
        c.toast(QStringLiteral("依赖未就绪，暂不自动打开预览"), true);
        co_return;
    }
    // The preview follows newly generated files only; a reply that edited an existing file stops
    // here.
    if (editTarget || !m_host.onDeliveryPreview)
        co_return;
    bool previewFailed = false;
    try {
        const QList<LocalCodeFile> files = saved;
        const bool shownRun = ofShownRun(message);
        co_await m_host.onDeliveryPreview(files, shownRun);
    } catch (...) {
        // The files are already saved by now, so a failed preview costs only a toast and the reply
        // stays delivered.
        previewFailed = true;
    }
    if (previewFailed && alive && !gone())
        c.toast(QStringLiteral("代码已保存，但自动预览未打开，可手动点击演示网页"), true);
}

// Runs the dependency installation and tells the user its outcome. An exception is turned into the
// answer "failed", so callers only compare strings; answers not listed below pass without a toast.
QCoro::Task<QString> ChatDelivery::installAndTell(QString root)
{
    auto alive = guard(this);
    QString answer;
    try {
        answer = co_await m_disk.autoInstallDependencies(root);
    } catch (...) {
        answer = QStringLiteral("failed");
    }
    if (!alive || gone())
        co_return answer;
    if (answer == u"installed")
        m_core.toast(QStringLiteral("依赖已自动安装"), false);
    else if (answer == u"failed")
        m_core.toast(QStringLiteral("依赖安装失败，请查看输出"), true);
    else if (answer == u"unauthorized")
        m_core.toast(QStringLiteral("依赖未安装（本机执行未授权）"), false);
    co_return answer;
}

// Saves the code at the user's request, so it neither reads nor sets the delivered mark and can be
// repeated. No overwrite target is passed for any block.
QCoro::Task<void> ChatDelivery::extractCodeToLocal()
{
    ChatCore &c = m_core;
    if (gone())
        co_return;
    const QList<ExtractedCode> blocks = extractCodeBlocks(c.messages->messages());
    if (blocks.isEmpty()) {
        showSnack(QStringLiteral("回复里还没有可运行的代码块"));
        co_return;
    }
    const std::optional<QString> root = c.workspaceRoot;
    auto alive = guard(this);
    QList<LocalCodeFile> saved;
    for (const ExtractedCode &block : blocks) {
        bool failed = false;
        try {
            const std::optional<QString> folder = root;
            const std::optional<QString> noOverwrite;
            LocalCodeFile file = co_await m_disk.saveCode(block, folder, noOverwrite);
            if (!alive)
                co_return;
            saved << file;
        } catch (...) {
            failed = true;
        }
        // The first block that fails ends the whole action; blocks saved before it remain, but the
        // host is not told of them.
        if (failed) {
            if (alive && !gone())
                showSnack(QStringLiteral("本机工作区不可写，代码未保存"));
            co_return;
        }
    }
    if (m_host.onCodeSaved) {
        const QList<LocalCodeFile> files = saved;
        try {
            co_await m_host.onCodeSaved(files, true);
        } catch (...) {
            // The files are written; the workbench refreshes on its next look.
        }
    }
    if (!alive || gone())
        co_return;
    showSnack(QStringLiteral("已存 ") + QString::number(saved.size()) + QStringLiteral(" 个代码文件到本机工作区"));
    // Stands when no workspace folder is open: installation is skipped, and the preview below may
    // still go ahead.
    QString answer = QStringLiteral("none");
    if (root && !root->isEmpty()) {
        const QString folder = *root;
        answer = co_await installAndTell(folder);
        if (!alive || gone())
            co_return;
    }
    if (answer == u"failed" || !m_host.onDeliveryPreview)
        co_return;
    bool previewFailed = false;
    try {
        const QList<LocalCodeFile> files = saved;
        co_await m_host.onDeliveryPreview(files, true);
    } catch (...) {
        previewFailed = true;
    }
    if (previewFailed && alive && !gone())
        c.toast(QStringLiteral("代码已保存，但自动预览未打开"), true);
}

void ChatDelivery::applyLatestCode()
{
    if (gone() || !m_host.onApplyCode)
        return;
    const QList<ExtractedCode> blocks = extractCodeBlocks(m_core.messages->messages());
    if (blocks.isEmpty()) {
        showSnack(QStringLiteral("回复里还没有可应用的代码块"));
        return;
    }
    // With several blocks in the result, the last one is applied; the host decides what to do with
    // it.
    m_host.onApplyCode(blocks.last());
}

// Returns true when the composer's text was a preview command and has been used up, so the caller
// should not send it. A pending attachment, no open workspace or a host without a preview leaves
// the text untouched and gives false.
bool ChatDelivery::takePreviewCommand()
{
    ChatCore &c = m_core;
    const QString text = c.composerText;
    if (gone() || text.trimmed().isEmpty() || c.attachment || !c.workspaceRoot || !m_host.onOpenPreview
        || !isPreviewCommand(text))
        return false;
    c.composerText.clear();
    c.publishComposer();
    Q_EMIT releaseFocusRequested();
    // Started only after the composer is cleared, and not waited for: the outcome arrives as a
    // toast.
    ChatCore::detach(openPreview());
    return true;
}

QCoro::Task<void> ChatDelivery::openPreview()
{
    auto alive = guard(this);
    bool opened = false;
    try {
        opened = co_await m_host.onOpenPreview();
    } catch (...) {
        // An exception is treated like the host's answer that nothing was opened, so both end in
        // the same toast.
        opened = false;
    }
    if (!alive || gone())
        co_return;
    if (opened)
        m_core.toast(QStringLiteral("已打开本机网页预览"), false);
    else
        m_core.toast(QStringLiteral("当前工作区还没有可预览的 HTML 文件"), true);
}

} // namespace bm

#include "moc_chat_delivery.cpp"

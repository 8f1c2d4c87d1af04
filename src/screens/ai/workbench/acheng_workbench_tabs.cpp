// The workbench's editor tabs: opening, typing, saving over the text last
// read or written, reverting, closing with its question, and where an
// item's source lies.

#include "screens/ai/workbench/acheng_workbench.h"

#include "platform/haptics.h"
#include "services/local_exec/local_exec.h"
#include "shell/routes.h"
#include "utils/guard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>

namespace bm {

namespace {

// Starts a task nobody awaits and keeps its failure from getting lost: a std::exception ends as a
// debug line with the given name. The callers go on as soon as the task first suspends.
void runDetached(QCoro::Task<void> task, const char *what)
{
    // The lambda captures nothing on purpose. Its parameters are moved into the coroutine frame
    // and live until the task ends, while captures would die with the temporary lambda at the
    // first suspension.
    [](QCoro::Task<void> t, const char *name) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            qDebug() << "Workbench:" << name << "failed:" << e.what();
        }
    }(std::move(task), what);
}

} // namespace

bool wbInsideFolder(const QString &path, const QString &folder)
{
    // Links resolved on both sides: a link inside the folder that leads out
    // of it is outside.
    const QString root = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so a missing file or folder
    // counts as outside.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (root.isEmpty() || target.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    if (target.compare(root, cs) == 0)
        return true;
    // The closing slash keeps sibling folders apart: with root "/work/a", the file "/work/ab/x"
    // does not start with "/work/a/". A root that already ends in a slash, such as "/", must not
    // get a second one.
    const QString prefix = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    return target.startsWith(prefix, cs);
}

bool AchengWorkbenchState::isDirty(const WorkspaceItem &item) const
{
    // An item without an editor text is never dirty. Opening an editable item fills both maps with
    // the same text, so a fresh tab starts clean.
    return m_editorTexts.contains(item.id) && m_editorTexts.value(item.id) != m_savedTexts.value(item.id);
}

bool AchengWorkbenchState::dirty() const
{
    const auto tab = activeTab();
    return tab && isDirty(*tab);
}

bool AchengWorkbenchState::activeEditable() const
{
    const auto tab = activeTab();
    return tab && isEditable(*tab) && m_editorTexts.contains(tab->id);
}

QString AchengWorkbenchState::activeText() const
{
    const auto tab = activeTab();
    return tab ? m_editorTexts.value(tab->id) : QString();
}

QVariantList AchengWorkbenchState::tabList() const
{
    QVariantList out;
    for (int i = 0; i < m_tabs.size(); ++i) {
        const WorkspaceItem &item = m_tabs.at(i);
        WbTabFacts facts;
        facts.id = item.id;
        facts.title = item.title;
        facts.kind = int(item.kind);
        facts.active = i == m_activeTab;
        facts.dirty = facts.active && isDirty(item);
        facts.valid = true;
        out << QVariant::fromValue(facts);
    }
    return out;
}

// With no active tab the facts come back as constructed; valid is set only when there is a tab.
// content is the item's own content, not the text being edited, and hasContent tells an empty
// content from none.
WbTabFacts AchengWorkbenchState::activeFacts() const
{
    WbTabFacts facts;
    const auto tab = activeTab();
    if (!tab)
        return facts;
    facts.id = tab->id;
    facts.title = tab->title;
    facts.kind = int(tab->kind);
    facts.meta = tab->meta;
    facts.path = tab->localPath.value_or(QString());
    facts.content = tab->content.value_or(QString());
    facts.hasContent = tab->content.has_value();
    facts.imagePath = tab->localImagePath.value_or(QString());
    facts.imageUrl = tab->imageUrl.value_or(QString());
    facts.active = true;
    facts.dirty = isDirty(*tab);
    facts.valid = true;
    return facts;
}

namespace {

// Whether a text breaks its lines the Windows way, judged by its first break.
bool breaksWithCrLf(const QString &text)
{
    // For "a\r\nb" the break is at 2 and index 1 holds "\r", so the answer is true. The test at >
    // 0 covers both a text without a break (-1) and one that begins with "\n".
    const qsizetype at = text.indexOf(u'\n');
    return at > 0 && text.at(at - 1) == u'\r';
}

} // namespace

void AchengWorkbenchState::setEditorText(const QString &id, const QString &edited)
{
    const auto it = m_editorTexts.find(id);
    if (it == m_editorTexts.end())
        return;
    // The saved text decides the kind of break, not the current one. With "a\r\nb" saved, an
    // edited "a\nc" is stored as "a\r\nc".
    const QString saved = m_savedTexts.value(id);
    // The editor breaks every line with "\n"; a file with Windows line breaks
    // keeps them, so an edit changes only the lines it touched.
    const QString text = breaksWithCrLf(saved) && !edited.contains(u'\r')
        ? QString(edited).replace(u'\n', QStringLiteral("\r\n"))
        : edited;
    // Compared after the breaks are converted, so an editor handing back the same text emits
    // nothing.
    if (*it == text)
        return;
    // Both facts must be taken before the text is overwritten; typed() compares them with the new
    // state.
    const bool wasDirty = *it != saved;
    const bool wasEmpty = it->isEmpty();
    *it = text;
    typed(id, wasDirty, wasEmpty);
}

// Called after the text has changed, with the state from before it; the id must already have an
// editor text, since operator[] would insert an empty one. With "ab" saved, typing "abc" makes the
// tab dirty and emits changed(); going on to "abcd" emits only textEdited().
void AchengWorkbenchState::typed(const QString &id, bool wasDirty, bool wasEmpty)
{
    const QString &text = m_editorTexts[id];
    // Typing touches only the text unless it makes the tab dirty or clean:
    // everything else the workbench shows stays, and is not recomputed at
    // every key.
    if (wasDirty != (text != m_savedTexts.value(id))) {
        Q_EMIT changed();
        return;
    }
    // The context signal follows only when the text goes from empty to filled or back, not at
    // every key.
    Q_EMIT textEdited();
    if (wasEmpty != text.isEmpty())
        Q_EMIT workspaceContextChanged();
}

void AchengWorkbenchState::setActiveText(const QString &text)
{
    if (const auto tab = activeTab())
        setEditorText(tab->id, text);
}

QString AchengWorkbenchState::activeTabId() const
{
    return m_activeTab >= 0 && m_activeTab < m_tabs.size() ? m_tabs.at(m_activeTab).id : QString();
}

// Applies the editor's edits to the stored text without passing the whole text. A false return
// means nothing was changed, and the caller must hand over the full text through setActiveText
// instead.
bool AchengWorkbenchState::editActiveText(const QString &id, const QList<WbTextEdit> &edits, qsizetype length)
{
    if (id.isEmpty() || activeTabId() != id)
        return false;
    const auto it = m_editorTexts.find(id);
    if (it == m_editorTexts.end())
        return false;
    const QString saved = m_savedTexts.value(id);
    // The editor's positions count "\n" breaks; a text kept with "\r\n"
    // takes the whole text (setEditorText).
    if (breaksWithCrLf(saved))
        return false;
    // A dry run over the sizes alone, so a bad edit is found before the first one is applied. Each
    // position refers to the text left by the edits before it: from size 5, inserting 2 characters
    // at 5 gives 7, and removing 1 at 6 then gives 6.
    qsizetype size = it->size();
    for (const WbTextEdit &edit : edits) {
        // Subtracting the position from the size, rather than adding position and removed, keeps
        // the check free of overflow.
        if (edit.position < 0 || edit.removed < 0 || edit.position > size || edit.removed > size - edit.position)
            return false;
        size += edit.inserted.size() - edit.removed;
    }
    // length is the size of the editor's document now; a different result means the edits do not
    // lead from this text to that one.
    if (size != length)
        return false;
    if (edits.isEmpty())
        return true;
    QString &text = *it;
    const bool wasDirty = text != saved;
    const bool wasEmpty = text.isEmpty();
    // In place: nothing else holds the text between keystrokes (a freshly
    // opened tab shares it with its saved text, so the first edit copies).
    for (const WbTextEdit &edit : edits)
        text.replace(edit.position, edit.removed, edit.inserted);
    typed(id, wasDirty, wasEmpty);
    return true;
}

// Opens an item or brings its existing tab forward; tabs are matched by id, so opening twice adds
// no second tab.
void AchengWorkbenchState::openItem(const WorkspaceItem &item, bool requestPreview)
{
    Haptics::instance().selectionClick();
    const bool editable = isEditable(item);
    // Texts already held are kept, so reopening an item with unsaved edits does not throw them
    // away.
    if (editable && !m_editorTexts.contains(item.id)) {
        m_editorTexts.insert(item.id, item.content.value_or(QString()));
        m_savedTexts.insert(item.id, item.content.value_or(QString()));
    }
    m_filesOverlayOpen = false;
    qsizetype at = -1;
    for (qsizetype i = 0; i < m_tabs.size(); ++i)
        if (m_tabs.at(i).id == item.id) {
            at = i;
            break;
        }
    if (at < 0) {
        m_tabs.append(item);
        at = m_tabs.size() - 1;
    }
    m_activeTab = int(at);
    // Raised when a tab is opened, selected, closed or reverted, but not by typing.
    ++m_editorRevision;
    m_sessionView = false;
    m_attachContext = editable;
    switch (m_pass.mode) {
    case WbLayoutMode::single:
        m_singlePage = 1;
        m_singleSubPage = 1;
        break;
    case WbLayoutMode::wide:
    case WbLayoutMode::mid:
    case WbLayoutMode::dual:
        m_layout->setRightCollapsed(false);
        m_layout->save();
        break;
    case WbLayoutMode::overlay:
        m_rightOverlayOpen = true;
        break;
    }
    refreshRows();
    Q_EMIT changed();
    if (requestPreview && LocalExec::isPreviewPath(item.localPath.value_or(QString())))
        schedulePreviewRequest(item);
}

void AchengWorkbenchState::selectTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    m_activeTab = index;
    ++m_editorRevision;
    m_attachContext = isEditable(m_tabs.at(index));
    refreshRows();
    Q_EMIT changed();
}

// Queued, so the changed() of the tab switch is handled before the request. By then another tab
// may be active, and the request is dropped.
void AchengWorkbenchState::schedulePreviewRequest(const WorkspaceItem &item)
{
    QPointer<AchengWorkbenchState> self(this);
    const QString id = item.id;
    QMetaObject::invokeMethod(
        this,
        [self, id] {
            if (!self)
                return;
            const auto tab = self->activeTab();
            if (!tab || tab->id != id)
                return;
            // A counter rather than a flag: the pane compares it with the number it last saw, so
            // asking again for the same page is noticed too.
            ++self->m_previewRequest;
            Q_EMIT self->changed();
        },
        Qt::QueuedConnection);
}

// Takes the item by value because the coroutine outlives the call, and a reference into the tabs
// could dangle while it waits. Returns whether the file was written.
QCoro::Task<bool> AchengWorkbenchState::saveItem(WorkspaceItem item)
{
    if (!m_editorTexts.contains(item.id) || !item.localPath)
        co_return false;
    auto alive = guard(this);
    // A snapshot for the whole save, since typing can go on during the write.
    const QString text = m_editorTexts.value(item.id);
    // A tab only writes inside the active folder, links resolved: a file
    // that a link now leads out of the folder is refused like a changed one.
    const QString root = workspacePath();
    bool written = false;
    if (!root.isEmpty() && wbInsideFolder(*item.localPath, root))
        written = co_await LocalExec::instance().writeText(*item.localPath, text, m_savedTexts.value(item.id));
    if (!alive)
        co_return written;
    if (!written) {
        Q_EMIT toastRequested(QStringLiteral("保存失败：文件已在外部修改，或权限／大小受限"), true);
        co_return false;
    }
    m_store->invalidateText(*item.localPath);
    // Records what was written, not what the editor holds now: if "abc" was written and "abcd"
    // typed meanwhile, the tab stays dirty.
    m_savedTexts.insert(item.id, text);
    Q_EMIT changed();
    co_await m_store->load();
    if (alive)
        Q_EMIT toastRequested(QStringLiteral("已保存 ") + item.title, false);
    co_return true;
}

void AchengWorkbenchState::saveActive()
{
    const auto tab = activeTab();
    if (!tab || !isDirty(*tab))
        return;
    [](QPointer<AchengWorkbenchState> self, WorkspaceItem item) -> QCoro::Task<void> {
        if (self)
            co_await self->saveItem(item);
    }(this, *tab);
}

void AchengWorkbenchState::revertActive()
{
    runDetached(revertActiveTab(), "revert");
}

// Asks first, then puts the saved text back. The tab is a copy, so its id stays usable even if the
// tab list changes during the wait.
QCoro::Task<void> AchengWorkbenchState::revertActiveTab()
{
    const auto tab = activeTab();
    if (!tab || !isDirty(*tab))
        co_return;
    auto alive = guard(this);
    WbQuestion q;
    q.kind = QStringLiteral("revert");
    q.title = QStringLiteral("还原未保存修改？");
    q.text = QStringLiteral("将恢复到上次保存的 ") + tab->title + QStringLiteral("。");
    q.labels = {QStringLiteral("取消"), QStringLiteral("还原")};
    q.answers = {QStringLiteral("false"), QStringLiteral("true")};
    q.filled = 1;
    // The question is registered before changed() so listeners find it, and awaited only
    // afterwards; answerQuestion supplies the answer.
    auto wait = m_questions.ask(std::move(q));
    Q_EMIT changed();
    const QString answer = co_await wait;
    if (!alive || answer != u"true")
        co_return;
    // The tab may have been closed during the question; inserting now would bring back a text that
    // closeTab removed.
    if (!m_editorTexts.contains(tab->id))
        co_return;
    m_editorTexts.insert(tab->id, m_savedTexts.value(tab->id));
    ++m_editorRevision;
    Q_EMIT changed();
}

void AchengWorkbenchState::closeTabAt(int index)
{
    runDetached(closeTab(index), "tab close");
}

QCoro::Task<void> AchengWorkbenchState::closeTab(int index)
{
    if (index < 0 || index >= m_tabs.size())
        co_return;
    auto alive = guard(this);
    // A copy, because the index may point to another tab after the waits below.
    const WorkspaceItem item = m_tabs.at(index);
    if (isDirty(item)) {
        WbQuestion q;
        q.kind = QStringLiteral("close");
        q.title = QStringLiteral("保存 ") + item.title + QStringLiteral("？");
        q.text = QStringLiteral("文件有未保存修改。");
        q.labels = {QStringLiteral("取消"), QStringLiteral("不保存"), QStringLiteral("保存")};
        q.answers = {QStringLiteral("cancel"), QStringLiteral("discard"), QStringLiteral("save")};
        q.filled = 2;
        auto wait = m_questions.ask(std::move(q));
        Q_EMIT changed();
        const QString answer = co_await wait;
        if (!alive)
            co_return;
        if (answer == u"save") {
            const bool saved = co_await saveItem(item);
            // A failed save leaves the tab open with its edits.
            if (!alive || !saved)
                co_return;
        } else if (answer != u"discard") {
            // Any answer other than "save" or "discard" keeps the tab.
            co_return;
        }
    }
    // The tab may have moved while the question was open.
    qsizetype at = index < m_tabs.size() && m_tabs.at(index).id == item.id ? index : -1;
    if (at < 0)
        for (qsizetype i = 0; i < m_tabs.size(); ++i)
            if (m_tabs.at(i).id == item.id) {
                at = i;
                break;
            }
    if (at < 0)
        co_return;
    m_tabs.removeAt(at);
    // With three tabs and the last one active, closing it moves the index from 2 to 1. An empty
    // list gives 0, which activeTabId still reads as no tab.
    if (m_activeTab >= m_tabs.size())
        m_activeTab = m_tabs.isEmpty() ? 0 : int(m_tabs.size()) - 1;
    const auto next = activeTab();
    m_attachContext = next && isEditable(*next);
    bool stillOpen = false;
    for (const WorkspaceItem &tab : std::as_const(m_tabs))
        stillOpen = stillOpen || tab.id == item.id;
    // The texts are keyed by id, so they go only with the last tab of that id; a later opening
    // starts again from the item's content.
    if (!stillOpen) {
        m_editorTexts.remove(item.id);
        m_savedTexts.remove(item.id);
    }
    ++m_editorRevision;
    refreshRows();
    Q_EMIT changed();
}

void AchengWorkbenchState::gotoActiveSource()
{
    if (const auto tab = activeTab())
        gotoItemSource(*tab);
}

void AchengWorkbenchState::gotoItemSource(const WorkspaceItem &item)
{
    // A local path wins over the kind: a note with a file is revealed on disk, and the routes
    // below serve items without one.
    if (item.localPath) {
        runDetached(LocalExec::instance().reveal(*item.localPath), "reveal");
        return;
    }
    QString location;
    switch (item.kind) {
    case WorkspaceKind::note:
        location = QStringLiteral("/notes");
        break;
    case WorkspaceKind::wrongQuestion:
        location = QStringLiteral("/wrong-questions");
        break;
    case WorkspaceKind::courseFile:
        location = QStringLiteral("/courses/files");
        break;
    case WorkspaceKind::code:
    case WorkspaceKind::localFile:
        location = QStringLiteral("/acheng");
        break;
    }
    if (AppRouter *router = AppRouter::instance())
        router->go(location);
}

void AchengWorkbenchState::answerQuestion(const QString &answer)
{
    // changed() is emitted only if the answer was taken, so listeners are not told of an answer
    // that had no effect.
    if (m_questions.answer(answer))
        Q_EMIT changed();
}

} // namespace bm

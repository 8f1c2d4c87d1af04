/*
 * Runs the notes page. loadNotes fetches a page of notes and setNotes hands them to the card
 * model; a pin, a delete, a save or a new course filter ends by fetching again instead of patching
 * the list in place. The picks live in m_select and are copied into m_cards when they or the notes
 * change, so that rows and toolbar agree. The coroutines take a guard before they wait, because
 * the page may be destroyed while a reply or a dialog is pending.
 */
#include "screens/knowledge/notes_screen_state.h"

#include "api/note_api.h"
#include "api/notebook_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/knowledge/note_editor_state.h"
#include "shell/routes.h"
#include "utils/guard.h"
#include "widgets/image_viewer.h"
#include "widgets/ios_helpers.h"

#include <QMetaObject>

#include <stdexcept>

namespace bm {

namespace {

constexpr double kViewerMinZoom = 0.8;

} // namespace

NotesScreenState::NotesScreenState(QObject *parent)
    : QObject(parent)
    , m_flights(new FlightListModel(this))
{
    // The card model keeps its own copy of the selection for its rows, so it is updated before the
    // signal makes bindings read the counts again.
    connect(&m_select, &SelectMode::selectionChanged, this, [this] {
        m_cards.setSelection(m_select.selection());
        Q_EMIT selectionChanged();
    });
    // batchDeleting and canBatchDelete name selectionChanged as their NOTIFY signal, so a change
    // of the deleting state has to raise it as well.
    connect(&m_select, &SelectMode::deletingChanged, this, &NotesScreenState::selectionChanged);
    // Landing removes only the flying card. The note's own row stays until the reload that follows
    // the server's answer.
    connect(m_flights, &FlightListModel::landed, this, [this](qint64 noteId) {
        m_flights->removeItem(noteId);
        deleteAfterFlight(noteId);
    });
    // Without a container m_courses stays null, and courses() then gives an empty list.
    if (ProviderContainer *container = ProviderContainer::instance())
        m_courses = container->coursesNotifier();
}

NotesScreenState::~NotesScreenState()
{
    // Done here, while the members still exist. The QPointer reads null when the editor is already
    // gone, and deleting null does nothing.
    delete m_editor;
}

NoteApi *NotesScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::noteApiProvider);
}

QList<CourseModel> NotesScreenState::courses() const
{
    return m_courses ? m_courses->state() : QList<CourseModel>{};
}

QString NotesScreenState::templateTitle(int index)
{
    // The indexes must stay in step with templateContent, since newFromTemplate passes the same
    // index to both. An index outside 0 to 2 gives a null string.
    switch (index) {
    case 0:
        return QStringLiteral("课堂笔记");
    case 1:
        return QStringLiteral("错题整理");
    case 2:
        return QStringLiteral("读书摘录");
    default:
        return {};
    }
}

QString NotesScreenState::templateContent(int index)
{
    switch (index) {
    case 0:
        return QStringLiteral("课程：\n知识点：\n疑问：\n");
    case 1:
        return QStringLiteral("题目：\n错误原因：\n正确思路：\n");
    case 2:
        return QStringLiteral("书名/章节：\n摘录：\n思考：\n");
    default:
        return {};
    }
}

void NotesScreenState::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    m_cards.setSearch(text);
    Q_EMIT searchTextChanged();
    // Emitted even if the same notes stay visible: the empty-state texts and emptyOffersTemplates
    // depend on the search text and notify through this signal.
    Q_EMIT visibleChanged();
    Q_EMIT selectionChanged(); // "全选" compares with the visible notes
}

QString NotesScreenState::emptyHeadline() const
{
    // The search takes precedence over the course filter: with both set and nothing found, the
    // text speaks of the search.
    if (!m_search.isEmpty())
        return QStringLiteral("没有匹配的笔记");
    return m_courseFilter ? QStringLiteral("该课程下暂无笔记") : QStringLiteral("把知识整理成自己的笔记");
}

QString NotesScreenState::emptyLine() const
{
    return m_search.isEmpty() ? QStringLiteral("从模板开始，也可以拍照识别书中内容") : QStringLiteral("换个关键词试试");
}

QString NotesScreenState::selectionTitle() const
{
    return QStringLiteral("已选择 %1 项").arg(m_select.count());
}

QString NotesScreenState::batchCountText() const
{
    return QStringLiteral("已选 %1 项").arg(m_select.count());
}

void NotesScreenState::setNotes(QList<NoteRecord> notes)
{
    m_cards.setNotes(std::move(notes));
    // Applied again after the notes, so that the new rows are matched against the current picks.
    // Both signals follow because allSelected compares the number of picks with the number of
    // visible notes.
    m_cards.setSelection(m_select.selection());
    Q_EMIT visibleChanged();
    Q_EMIT selectionChanged();
}

void NotesScreenState::setLoading(bool loading)
{
    // m_loading starts as true, so the first load emits nothing here when it begins; the first
    // change seen is the one to false.
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void NotesScreenState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void NotesScreenState::start()
{
    // Only the first call queues a load; reload() is not held back by this flag. The queued call
    // runs from the event loop, after the caller has returned, and is dropped if this object is
    // destroyed before that.
    if (m_started)
        return;
    m_started = true;
    QMetaObject::invokeMethod(
        this, [this] { loadNotes(); }, Qt::QueuedConnection);
}

void NotesScreenState::reload()
{
    loadNotes();
}

QCoro::Task<void> NotesScreenState::loadNotes()
{
    auto alive = guard(this);
    setLoading(true);
    try {
        NoteApi *notes = api();
        // Thrown inside the try so that a missing endpoint takes the path of a failed request and
        // still reaches setLoading(false) below.
        if (!notes)
            throw std::runtime_error("no endpoint");
        auto call = NotebookApi().notes(m_courseFilter, pageSize);
        const ApiResponse<QList<NoteRecord>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // An answer without data leaves the shown notes as they are, just like a failure.
        if (answer.data)
            setNotes(*answer.data);
    } catch (const std::exception &) {
        // A failed load keeps what is shown.
    }
    // Reached after success and failure alike. When loads overlap, the first to end clears the
    // flag although another may still be waiting.
    if (alive)
        setLoading(false);
}

void NotesScreenState::toggleSelectMode()
{
    Haptics::instance().selectionClick();
    m_select.toggleActive();
}

void NotesScreenState::toggleSelect(qint64 noteId)
{
    m_select.toggle(noteId);
}

void NotesScreenState::selectAll()
{
    // Only ids that pass the current search are offered, not every loaded note.
    m_select.selectAllOrNone(m_cards.visibleIds());
}

void NotesScreenState::confirmBatchDelete()
{
    runBatchDelete();
}

QCoro::Task<void> NotesScreenState::runBatchDelete()
{
    // Tested here and again after the dialog, because the selection or the deleting state may
    // change while the question is open.
    if (!canBatchDelete())
        co_return;
    auto alive = guard(this);
    const std::optional<bool> confirmed = co_await IOSDialog::confirmDelete(
        QStringLiteral("批量删除"), QStringLiteral("确定删除选中的 %1 个笔记吗？").arg(m_select.count()));
    // The comparison with true covers both an answer of no and an empty optional, so only an
    // explicit yes goes on.
    if (!alive || confirmed != true || !canBatchDelete())
        co_return;
    Haptics::instance().lightImpact();

    auto deleting = m_select.deleteSelected([this](qint64 id) { return deletedOnAnswer(api(), &NoteApi::remove, id); });
    const std::optional<SelectMode::Outcome> done = co_await std::move(deleting);
    // An empty outcome ends the run with neither a reload nor an alert.
    if (!done)
        co_return;
    // The list is fetched before the alert, which then appears over current rows. This is one more
    // wait, so the guard is tested again. With nothing deleted the reload still happens, but no
    // alert follows.
    co_await loadNotes();
    if (!alive)
        co_return;
    if (done->deleted > 0) {
        const QString title = QStringLiteral("提示");
        const QString message = QStringLiteral("已删除 %1 个笔记").arg(done->deleted);
        IOSDialog::alert(title, message);
        Q_EMIT alertShown(title, message);
    }
}

void NotesScreenState::showFilter()
{
    QList<ActionSheetItem> items;
    // The sheet's callbacks may run after the page is gone; the QPointer is then null and they do
    // nothing.
    QPointer<NotesScreenState> self(this);
    items.append(ActionSheetItem{QStringLiteral("全部课程"), [self] {
                                     if (self)
                                         self->chooseCourseFilter(std::nullopt);
                                 }});
    for (const CourseModel &course : courses()) {
        // Copied out because `course` refers to an element of a temporary list that no longer
        // exists when the user taps.
        const qint64 id = course.id;
        items.append(ActionSheetItem{course.name, [self, id] {
                                         if (self)
                                             self->chooseCourseFilter(id);
                                     }});
    }
    IOSDialog::actionSheet(std::move(items), QStringLiteral("选择课程"));
}

void NotesScreenState::chooseCourseFilter(std::optional<qint64> courseId)
{
    m_courseFilter = courseId;
    Q_EMIT courseFilterChanged();
    // emptyHeadline depends on the filter, so it is read again now. The rows of the previous
    // choice stay until the load answers.
    Q_EMIT visibleChanged();
    loadNotes();
}

void NotesScreenState::showOptions(qint64 noteId)
{
    const NoteRecord *note = m_cards.note(noteId);
    // An id that is not in the list, or a running select mode, opens no sheet.
    if (!note || m_select.active())
        return;
    QPointer<NotesScreenState> self(this);
    // The caption reflects the pin state when the sheet opens. Both captions lead to the same
    // toggle call.
    IOSDialog::actionSheet({{note->isPinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"), [self, noteId] {
                                 if (self)
                                     self->togglePin(noteId);
                             }}});
}

void NotesScreenState::togglePin(qint64 noteId)
{
    runTogglePin(noteId);
}

QCoro::Task<void> NotesScreenState::runTogglePin(qint64 noteId)
{
    auto alive = guard(this);
    try {
        NoteApi *notes = api();
        if (!notes)
            co_return;
        // The answer's code is not looked at: the reload shows the server's state.
        auto call = whateverCode(notes->togglePin(noteId));
        co_await std::move(call);
    } catch (const std::exception &) {
        co_return; // no answer: nothing changes
    }
    if (alive)
        co_await loadNotes();
}

bool NotesScreenState::flyToDelete(qint64 noteId, const QRectF &rect, bool buttonLaidOut, const QPointF &target)
{
    if (!buttonLaidOut || m_select.active())
        return false;
    Haptics::instance().selectionClick();
    // True means the flight has begun, not that the note is deleted: the request is sent by the
    // landed handler connected in the constructor.
    m_flights->launch(noteId, rect, target);
    return true;
}

QCoro::Task<void> NotesScreenState::deleteAfterFlight(qint64 noteId)
{
    auto alive = guard(this);
    bool accepted = false;
    NoteApi *notes = api();
    if (!notes)
        co_return;
    try {
        auto call = notes->remove(noteId);
        co_await std::move(call);
        accepted = true;
    } catch (const ApiError &e) {
        // A refusal is an answer, so it falls through with `accepted` still false, to the failure
        // toast and the reload. Other kinds end here silently.
        if (e.kind() != ApiError::Kind::Refused)
            co_return; // no answer: the list stays as it was
    } catch (const std::exception &) {
        co_return;
    }
    if (!alive)
        co_return;
    if (accepted)
        toast(QStringLiteral("已删除"));
    else
        toast(QStringLiteral("删除失败"), true);
    co_await loadNotes();
}

void NotesScreenState::previewImages(QQuickItem *context, const QStringList &images, int index)
{
    if (images.isEmpty())
        return;
    Haptics::instance().selectionClick();
    (void)ImageViewerPage::show(context, images, index, kViewerMinZoom);
}

void NotesScreenState::openEditor(NoteEditorState *editor)
{
    // At most one editor is held: one that is still open is destroyed before the new one takes its
    // place.
    delete m_editor;
    m_editor = editor;
    connect(editor, &NoteEditorState::closeRequested, this, &NotesScreenState::closeEditor);
    // closeEditor runs here while the editor is still emitting `saved`, which is why it defers the
    // destruction with deleteLater.
    connect(editor, &NoteEditorState::saved, this, [this] {
        toast(QStringLiteral("已保存"));
        closeEditor();
        loadNotes();
    });
    connect(editor, &NoteEditorState::toastShown, this, &NotesScreenState::toastShown);
    Q_EMIT editorChanged();
}

void NotesScreenState::editNote(qint64 noteId)
{
    if (const NoteRecord *note = m_cards.note(noteId))
        openEditor(new NoteEditorState(*note, courses(), this));
}

void NotesScreenState::newNote()
{
    openEditor(new NoteEditorState(std::nullopt, courses(), this));
}

void NotesScreenState::newFromTemplate(int templateIndex)
{
    auto *editor = new NoteEditorState(std::nullopt, courses(), this);
    // Filled before openEditor announces it, so editorChanged publishes an editor that already
    // holds the template.
    editor->openWith(templateTitle(templateIndex), templateContent(templateIndex));
    openEditor(editor);
}

void NotesScreenState::closeEditor()
{
    if (!m_editor)
        return;
    // m_editor is cleared first, so handlers of editorChanged read null and a second closeEditor
    // returns at once. The local pointer keeps the object reachable until deleteLater.
    NoteEditorState *editor = m_editor;
    m_editor = nullptr;
    editor->markClosed();
    Q_EMIT editorChanged();
    editor->deleteLater();
}

void NotesScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/home"));
}

} // namespace bm

#include "moc_notes_screen_state.cpp"

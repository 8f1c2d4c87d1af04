#pragma once

#include "models/course_model.h"
#include "screens/knowledge/note_cards.h"
#include "screens/knowledge/note_editor_state.h"
#include "utils/select_mode.h"
#include "widgets/flying_card.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class NoteApi;
class CoursesNotifier;

// The notes list ("/notes"): the first page of the user's notes, searched
// and split into pinned and other notes, the course filter, pins, the swipe
// delete through flying cards, the select mode with batch delete, and the
// editor sheet (NoteEditorState) it opens. Loads may overlap; the answer
// that arrives last wins.
class NotesScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool hasCourseFilter READ hasCourseFilter NOTIFY courseFilterChanged)
    Q_PROPERTY(bool anyVisible READ anyVisible NOTIFY visibleChanged)
    Q_PROPERTY(QString emptyHeadline READ emptyHeadline NOTIFY visibleChanged)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY visibleChanged)
    Q_PROPERTY(bool emptyOffersTemplates READ emptyOffersTemplates NOTIFY visibleChanged)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString batchCountText READ batchCountText NOTIFY selectionChanged)
    Q_PROPERTY(bool batchDeleting READ batchDeleting NOTIFY selectionChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bm::NoteCardListModel *notes READ notes CONSTANT)
    Q_PROPERTY(bm::FlightListModel *flights READ flights CONSTANT)
    Q_PROPERTY(bm::NoteEditorState *editor READ editor NOTIFY editorChanged)

public:
    static constexpr int pageSize = 20;

    explicit NotesScreenState(QObject *parent = nullptr);
    ~NotesScreenState() override;

    bool loading() const { return m_loading; }
    QString searchText() const { return m_search; }
    void setSearchText(const QString &text);
    bool hasCourseFilter() const { return m_courseFilter.has_value(); }
    std::optional<qint64> courseFilter() const { return m_courseFilter; }
    bool anyVisible() const { return m_cards.count() > 0; }
    QString emptyHeadline() const;
    QString emptyLine() const;
    bool emptyOffersTemplates() const { return m_search.isEmpty(); }
    bool selectMode() const { return m_select.active(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_select.allOf(m_cards.count()); }
    QString selectionTitle() const;
    QString batchCountText() const;
    bool batchDeleting() const { return m_select.deleting(); }
    bool canBatchDelete() const { return m_select.canDelete(); }
    NoteCardListModel *notes() { return &m_cards; }
    FlightListModel *flights() { return m_flights; }
    NoteEditorState *editor() const { return m_editor; }
    const OrderedIdSet &selection() const { return m_select.selection(); }

    // Queues the first load (the page calls it once it is built).
    Q_INVOKABLE void start();
    // Pull-to-refresh and every change: loads the first page again.
    Q_INVOKABLE void reload();

    Q_INVOKABLE void toggleSelectMode();
    Q_INVOKABLE void toggleSelect(qint64 noteId);
    Q_INVOKABLE void selectAll();
    // "删除选中": asks, then deletes the selection one note after the other.
    Q_INVOKABLE void confirmBatchDelete();
    // The course filter's sheet ("选择课程").
    Q_INVOKABLE void showFilter();
    // A long press: the sheet with "置顶" or "取消置顶".
    Q_INVOKABLE void showOptions(qint64 noteId);
    Q_INVOKABLE void togglePin(qint64 noteId);
    // A swiped card: when the delete button is laid out, a flying card from
    // `rect` to `target`; the note is deleted when it lands. False when
    // nothing was started.
    Q_INVOKABLE bool flyToDelete(qint64 noteId, const QRectF &rect, bool buttonLaidOut, const QPointF &target);
    // The full-screen viewer over `images` (as stored), at `index`.
    Q_INVOKABLE void previewImages(QQuickItem *context, const QStringList &images, int index);

    // The editor sheet: an existing note, a new empty note, or a new note
    // from template 0 ("课堂笔记"), 1 ("错题整理") or 2 ("读书摘录").
    Q_INVOKABLE void editNote(qint64 noteId);
    Q_INVOKABLE void newNote();
    Q_INVOKABLE void newFromTemplate(int templateIndex);
    // Closes the editor without saving (close icon, a tap outside).
    Q_INVOKABLE void closeEditor();

    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> loadNotes();
    QCoro::Task<void> runBatchDelete();
    QCoro::Task<void> runTogglePin(qint64 noteId);
    QCoro::Task<void> deleteAfterFlight(qint64 noteId);
    // The course filter's choice: none for "全部课程".
    void chooseCourseFilter(std::optional<qint64> courseId);

    // The templates' titles and texts.
    static QString templateTitle(int index);
    static QString templateContent(int index);

Q_SIGNALS:
    void loadingChanged();
    void searchTextChanged();
    void courseFilterChanged();
    void visibleChanged();
    void selectionChanged();
    void editorChanged();
    // Every toast and alert this page shows ("title|message" for alerts).
    void toastShown(const QString &message, bool isError);
    void alertShown(const QString &title, const QString &message);

private:
    // The endpoint object of the provider container; null without one.
    NoteApi *api() const;
    QList<CourseModel> courses() const;
    void setNotes(QList<NoteRecord> notes);
    void setLoading(bool loading);
    void toast(const QString &message, bool isError = false);
    void openEditor(NoteEditorState *editor);

    NoteCardListModel m_cards;
    FlightListModel *m_flights;
    QPointer<CoursesNotifier> m_courses;
    QPointer<NoteEditorState> m_editor;
    SelectMode m_select;
    QString m_search;
    std::optional<qint64> m_courseFilter;
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm

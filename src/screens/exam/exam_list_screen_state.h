#pragma once

#include "models/exam_model.h"
#include "screens/exam/exam_cards.h"
#include "utils/select_mode.h"
#include "widgets/flying_card.h"

#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class ExamApi;

// The state of the exam list ("/exams"): the user's exams under a status
// filter, "标记完成", the exam form as a bottom sheet (the list reloads
// whenever it closes), the swipe delete through flying cards and the select
// mode with batch delete. Days left and statuses come from the server.
class ExamListScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // No exam is loaded (the empty state; "多选" is disabled).
    Q_PROPERTY(bool empty READ empty NOTIFY examsChanged)
    Q_PROPERTY(QString statusFilter READ statusFilter WRITE setStatusFilter NOTIFY statusFilterChanged)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString batchCountText READ batchCountText NOTIFY selectionChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bm::ExamCardListModel *exams READ exams CONSTANT)
    Q_PROPERTY(bm::FlightListModel *flights READ flights CONSTANT)

public:
    explicit ExamListScreenState(QObject *parent = nullptr);
    ~ExamListScreenState() override;

    bool loading() const { return m_loading; }
    bool empty() const { return m_exams.isEmpty(); }
    QString statusFilter() const { return m_statusFilter; }
    void setStatusFilter(const QString &key);
    bool selectMode() const { return m_select.active(); }
    bool deleting() const { return m_select.deleting(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_select.allOf(m_cards.count()); }
    QString selectionTitle() const;
    QString batchCountText() const;
    bool canBatchDelete() const { return m_select.canDelete(); }
    ExamCardListModel *exams() { return &m_cards; }
    FlightListModel *flights() { return m_flights; }
    const OrderedIdSet &selection() const { return m_select.selection(); }
    const QList<ExamModel> &loadedExams() const { return m_exams; }

    // The exams shown under `filter` ("all" or a status), in the server's order.
    static QList<ExamModel> filtered(const QList<ExamModel> &exams, const QString &filter);

    // Queues the first load (the page calls it once it is built).
    Q_INVOKABLE void start();
    Q_INVOKABLE void refresh();
    Q_INVOKABLE void markCompleted(qint64 examId);
    Q_INVOKABLE void openAdd();
    Q_INVOKABLE void openEdit(qint64 examId);

    Q_INVOKABLE void enterSelectMode();
    Q_INVOKABLE void exitSelectMode();
    Q_INVOKABLE void toggleSelect(qint64 examId);
    Q_INVOKABLE void toggleSelectAll();
    Q_INVOKABLE void batchDelete();
    // A swiped card: when the delete button is laid out, a flying card from
    // `rect` to `target` (both in the flying layer's coordinates); the exam
    // is deleted when it lands. False when nothing was started.
    Q_INVOKABLE bool flyToDelete(qint64 examId, const QRectF &rect, bool buttonLaidOut, const QPointF &target);
    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> loadExams();
    QCoro::Task<void> updateStatus(qint64 examId);
    QCoro::Task<void> showExamForm(std::optional<ExamModel> exam);
    QCoro::Task<void> runBatchDelete();
    QCoro::Task<void> deleteAfterFlight(qint64 examId);

Q_SIGNALS:
    void loadingChanged();
    void examsChanged();
    void statusFilterChanged();
    void selectionChanged();
    void deletingChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    ExamApi *api() const;
    void showExams();
    void toast(const QString &message, bool isError = false);

    QList<ExamModel> m_exams;
    ExamCardListModel m_cards;
    FlightListModel *m_flights;
    SelectMode m_select;
    QString m_statusFilter = QStringLiteral("all");
    bool m_loading = true;
    bool m_started = false;
};

} // namespace bm

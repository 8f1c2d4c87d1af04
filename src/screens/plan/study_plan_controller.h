#pragma once

#include "api/plan_api.h"
#include "screens/plan/plan_cards.h"
#include "screens/plan/plan_detail_controller.h"
#include "utils/request_counter.h"
#include "utils/select_mode.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class FlightListModel;

// What the generation sheet sends: the four fields as the student left
// them and the course ids read when the sheet opened.
struct PlanRequestInput {
    QString goal;      // trimmed, never empty
    QString startDate; // trimmed, as typed
    QString endDate;
    qint64 minutes = 120;
    QList<qint64> courseIds;

    // The request body, keys in the order the server expects.
    OrderedJsonWriter body() const;
};

// The study-plan page ("/plans"): the first page of plans under three tabs,
// generation through the sheet and the preview, the detail dialog, the
// select mode with batch delete and the swipe delete through flying cards.
class StudyPlanController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool hasPlans READ hasPlans NOTIFY plansChanged)
    Q_PROPERTY(int tabIndex READ tabIndex WRITE setTabIndex NOTIFY tabIndexChanged)
    Q_PROPERTY(bm::PlanCardListModel *plans READ plans CONSTANT)
    Q_PROPERTY(bm::FlightListModel *flights READ flights CONSTANT)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString selectedCountText READ selectedCountText NOTIFY selectionChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY selectionChanged)
    Q_PROPERTY(bool generating READ generating NOTIFY generatingChanged)
    // The generation sheet and its four fields.
    Q_PROPERTY(bool sheetOpen READ sheetOpen NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetGoal MEMBER m_sheetGoal NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetStartDate MEMBER m_sheetStart NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetEndDate MEMBER m_sheetEnd NOTIFY sheetChanged)
    Q_PROPERTY(QString sheetMinutes MEMBER m_sheetMinutes NOTIFY sheetChanged)
    // The detail dialog: shown while `detailOpen`; `detail` is the last one
    // opened (kept after closing, so a closing dialog never sees null).
    Q_PROPERTY(bool detailOpen READ detailOpen NOTIFY detailChanged)
    Q_PROPERTY(bm::PlanDetailController *detail READ detail NOTIFY detailChanged)

public:
    explicit StudyPlanController(QObject *parent = nullptr);
    ~StudyPlanController() override;

    bool loading() const { return m_loading; }
    bool hasPlans() const { return !m_plans.isEmpty(); }
    int tabIndex() const { return m_tab; }
    void setTabIndex(int index);
    PlanCardListModel *plans() { return &m_cards; }
    FlightListModel *flights() { return m_flights; }
    const QList<StudyPlanSummary> &loadedPlans() const { return m_plans; }
    bool selectMode() const { return m_select.active(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_select.allOf(m_plans.size()); }
    QString selectionTitle() const;
    QString selectedCountText() const;
    bool canBatchDelete() const { return m_select.canDelete(); }
    bool deleting() const { return m_select.deleting(); }
    bool generating() const { return m_generatingCount > 0; }
    bool sheetOpen() const { return m_sheetOpen; }
    PlanDetailController *detail() const { return m_detail; }
    bool detailOpen() const { return m_detailOpen; }
    const OrderedIdSet &selection() const { return m_select.selection(); }

    // Minutes as the sheet reads them: the trimmed text as a decimal
    // integer, 120 when it is not one.
    static qint64 parseMinutes(const QString &text);

    // Queues the first load (the page calls it once it is built).
    Q_INVOKABLE void start();
    // Pull-to-refresh.
    Q_INVOKABLE void refresh();

    // The sheet: "生成" opens it with today, today + 7 days and 120; a
    // regeneration opens it with the texts that were sent.
    Q_INVOKABLE void openGenerateSheet();
    void openSheetWith(const QString &goal, const QString &startDate, const QString &endDate, const QString &minutes);
    Q_INVOKABLE void closeSheet();
    // "生成计划": checks the goal, closes the sheet and sends the request.
    Q_INVOKABLE void submitSheet();

    Q_INVOKABLE void toggleSelectMode();
    Q_INVOKABLE void enterSelectMode();
    Q_INVOKABLE void toggleSelect(qint64 planId);
    Q_INVOKABLE void selectAll();
    // Asks "批量删除", then deletes the selection one plan after the other.
    Q_INVOKABLE void confirmBatchDelete();
    // A swiped card: a flight from `rect` to `target` (both in the flying
    // layer's coordinates) when the delete button is laid out; the plan is
    // deleted when it lands. False when nothing was started.
    Q_INVOKABLE bool flyToDelete(qint64 planId, const QRectF &rect, bool buttonLaidOut, const QPointF &target);

    Q_INVOKABLE void openDetail(qint64 planId);
    Q_INVOKABLE void closeDetail();
    Q_INVOKABLE void goBack();

    // The running steps, for tests.
    QCoro::Task<void> loadPlans();
    QCoro::Task<void> generate(PlanRequestInput input);
    QCoro::Task<void> runBatchDelete();
    QCoro::Task<void> batchDelete();
    // The request of the sheet as it stands; none when the goal is empty.
    std::optional<PlanRequestInput> sheetRequest() const;

Q_SIGNALS:
    void loadingChanged();
    void plansChanged();
    void tabIndexChanged();
    void selectionChanged();
    void generatingChanged();
    void sheetChanged();
    void detailChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    void showPlans();
    void toast(const QString &message, bool isError = false);
    void setGenerating(int delta);
    QCoro::Task<void> deleteAfterFlight(qint64 planId);

    PlanApi m_planApi;
    PlanCardListModel m_cards;
    FlightListModel *m_flights;
    QList<StudyPlanSummary> m_plans;
    RequestCounter m_loads;
    SelectMode m_select;
    QPointer<PlanDetailController> m_detail;
    QList<qint64> m_sheetCourseIds;
    QString m_sheetGoal;
    QString m_sheetStart;
    QString m_sheetEnd;
    QString m_sheetMinutes;
    int m_tab = 0;
    int m_generatingCount = 0;
    bool m_loading = true;
    bool m_sheetOpen = false;
    bool m_detailOpen = false;
    bool m_started = false;
};

} // namespace bm

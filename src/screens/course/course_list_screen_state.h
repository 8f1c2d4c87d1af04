#pragma once

#include "screens/course/course_cards.h"
#include "utils/select_mode.h"
#include "widgets/animation_controller.h"
#include "widgets/flying_card.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

class CoursesNotifier;

// The state of the course list ("/courses"): the shared course list of
// CoursesNotifier as cards, the first load with its placeholders, the
// select mode with batch delete, and the swipe delete through flying cards.
// It changes courses only through the notifier.
class CourseListScreenState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    // The first load failed without an answer: the message, and a retry.
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadingChanged)
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(bool empty READ empty NOTIFY coursesChanged)
    Q_PROPERTY(bool selectMode READ selectMode NOTIFY selectionChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString selectionTitle READ selectionTitle NOTIFY selectionChanged)
    Q_PROPERTY(QString batchCountText READ batchCountText NOTIFY selectionChanged)
    Q_PROPERTY(bool canBatchDelete READ canBatchDelete NOTIFY selectionChanged)
    Q_PROPERTY(bool entranceDone READ entranceDone NOTIFY entranceDoneChanged)
    Q_PROPERTY(bm::CourseCardListModel *courses READ courses CONSTANT)
    Q_PROPERTY(bm::FlightListModel *flights READ flights CONSTANT)
    Q_PROPERTY(bm::AnimationController *entrance READ entrance CONSTANT)
    Q_PROPERTY(bm::AnimationController *shimmer READ shimmer CONSTANT)

public:
    static constexpr int entranceMs = 800;
    static constexpr int shimmerMs = 1500;

    explicit CourseListScreenState(QObject *parent = nullptr);
    ~CourseListScreenState() override;

    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    bool refreshing() const { return m_refreshing; }
    bool empty() const { return m_cards.count() == 0; }
    bool selectMode() const { return m_select.active(); }
    bool deleting() const { return m_select.deleting(); }
    int selectedCount() const { return m_select.count(); }
    bool allSelected() const { return m_select.allOf(m_cards.count()); }
    QString selectionTitle() const;
    QString batchCountText() const;
    bool canBatchDelete() const { return m_select.canDelete(); }
    bool entranceDone() const { return m_entranceDone; }
    CourseCardListModel *courses() { return &m_cards; }
    FlightListModel *flights() { return m_flights; }
    AnimationController *entrance() { return m_entrance; }
    AnimationController *shimmer() { return m_shimmer; }
    const OrderedIdSet &selection() const { return m_select.selection(); }

    // The entrance of card `index` at entrance value `e`: eased progress q
    // of clamp(e - 0.08 index, 0, 1).
    Q_INVOKABLE static double cardProgress(double e, int index);
    // The opacity of a placeholder block at shimmer value `t` with `phase`.
    Q_INVOKABLE static double shimmerOpacity(double t, double phase);

    // Queues the first load (the page calls it once it is built).
    Q_INVOKABLE void start();
    Q_INVOKABLE void retry();
    // Pull-to-refresh: reloads; `refreshing` while it runs.
    Q_INVOKABLE void refresh();

    Q_INVOKABLE void enterSelectMode();
    Q_INVOKABLE void exitSelectMode();
    Q_INVOKABLE void toggleSelect(qint64 courseId);
    Q_INVOKABLE void toggleSelectAll();
    // Asks, then deletes the selection one course after the other.
    Q_INVOKABLE void batchDelete();
    // A swiped card: when the delete button is laid out, a flying card from
    // `rect` to `target` (both in the flying layer's coordinates); the
    // course is deleted when it lands. False when nothing was started.
    Q_INVOKABLE bool flyToDelete(qint64 courseId, const QRectF &rect, bool buttonLaidOut, const QPointF &target);

    // Navigation.
    Q_INVOKABLE void goBack();
    Q_INVOKABLE void openCreate(); // refetches when the form pops true
    Q_INVOKABLE void openCreateWithoutWaiting();
    Q_INVOKABLE void openFiles();
    Q_INVOKABLE void openSchedule();
    Q_INVOKABLE void openUpload();
    Q_INVOKABLE void openGoalLibrary();
    Q_INVOKABLE void openCourse(qint64 courseId);

    // The running steps, for tests.
    QCoro::Task<void> firstLoad();
    QCoro::Task<void> runBatchDelete();
    QCoro::Task<void> createAndRefetch();

Q_SIGNALS:
    void loadingChanged();
    void refreshingChanged();
    void coursesChanged();
    void selectionChanged();
    void deletingChanged();
    void entranceDoneChanged();
    // Every toast this page shows.
    void toastShown(const QString &message, bool isError);

private:
    CoursesNotifier *notifier() const;
    void syncCourses();
    void syncShimmer();
    void toast(const QString &message, bool isError = false);
    QCoro::Task<void> deleteAfterFlight(qint64 courseId);
    QCoro::Task<void> runRefresh();

    CourseCardListModel m_cards;
    QPointer<CoursesNotifier> m_notifier;
    FlightListModel *m_flights;
    AnimationController *m_entrance;
    AnimationController *m_shimmer;
    SelectMode m_select;
    QString m_loadError;
    bool m_loading = true;
    bool m_refreshing = false;
    bool m_entranceDone = false;
    bool m_started = false;
};

} // namespace bm

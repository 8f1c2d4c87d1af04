#pragma once

#include "models/study_record_model.h"
#include "platform/app_lifecycle.h"
#include "utils/request_counter.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class CoursesNotifier;
class Timer;

// One card of today's focus records, as the records tab draws it.
struct FocusRecordCard {
    Q_GADGET
    QML_VALUE_TYPE(focusRecordCard)
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool focusMode MEMBER focusMode CONSTANT)

public:
    qint64 id = 0;
    QString title;    // the course, or "自由学习"
    QString subtitle; // "14:30 | 25分钟"
    bool focusMode = false;

    static FocusRecordCard from(const StudyRecordModel &record);
};

// The focus timer of "/focus": a countdown of a chosen number of minutes
// bound to a course and recorded by the server as a focus session, with
// pause, resume, an early stop, a completion that also happens while the
// app is in the background, and today's records.
//
// The countdown rests on an end moment of the wall clock (bm::Clock): the
// display is recomputed from it on each 1-s tick, so late or missed ticks
// never drift. In the background nothing ticks; one check fires one second
// after the end moment.
//
// Each session is ended on the server exactly once: a completion reports
// the planned minutes, an early stop the whole minutes studied, and so does
// leaving the page or quitting while a session runs.
class FocusSessionController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int remainingSeconds READ remainingSeconds NOTIFY timerChanged)
    Q_PROPERTY(int totalSeconds READ totalSeconds NOTIFY timerChanged)
    Q_PROPERTY(QString countdownText READ countdownText NOTIFY timerChanged)
    Q_PROPERTY(double progress READ progress NOTIFY timerChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY timerChanged)
    Q_PROPERTY(bool paused READ isPaused NOTIFY timerChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY timerChanged)
    Q_PROPERTY(int durationMinutes READ durationMinutes NOTIFY durationChanged)
    Q_PROPERTY(QStringList courseNames READ courseNames NOTIFY coursesChanged)
    Q_PROPERTY(int selectedCourseIndex READ selectedCourseIndex NOTIFY coursesChanged)
    Q_PROPERTY(bool loadingRecords READ isLoadingRecords NOTIFY recordsChanged)
    Q_PROPERTY(QVariantList records READ recordsVariant NOTIFY recordsChanged)

public:
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 180;
    static constexpr qint64 kQuitWaitMs = 2000;

    explicit FocusSessionController(QObject *parent = nullptr);
    // A session still open is ended on the server with the minutes studied.
    ~FocusSessionController() override;

    int remainingSeconds() const { return m_remainingSeconds; }
    int totalSeconds() const { return m_totalSeconds; }
    QString countdownText() const { return countdownText(m_remainingSeconds); }
    // (total − remaining) ÷ total; 0 when total is 0.
    double progress() const;
    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    // "已暂停", "准备开始", or empty while running.
    QString statusText() const;
    int durationMinutes() const { return m_durationMinutes; }
    std::optional<qint64> selectedCourseId() const { return m_selectedCourseId; }
    std::optional<QString> sessionId() const { return m_sessionId; }
    QStringList courseNames() const;
    int selectedCourseIndex() const;
    bool isLoadingRecords() const { return m_loadingRecords; }
    const QList<StudyRecordModel> &records() const { return m_records; }
    QVariantList recordsVariant() const;
    bool isForeground() const { return m_foreground; }

    // "mm:ss" of whole minutes and the seconds left over (180:00 too).
    static QString countdownText(int seconds);
    // The record card's second line; "--:--" for a start time too short to
    // hold hours and minutes.
    static QString recordSubtitle(const StudyRecordModel &record);
    // The breathing cue for the breath value v (0..1): "吸气..." below 0.5,
    // else "呼气...", and its opacity.
    Q_INVOKABLE static QString breathCue(double v);
    Q_INVOKABLE static double breathCueOpacity(double v);

    // The page's actions.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void resume();
    Q_INVOKABLE void stop();
    // −5 or +5; a result outside 1..180, or a running session, changes
    // nothing.
    Q_INVOKABLE void adjustDuration(int step);
    // The custom picker's "确定".
    Q_INVOKABLE void setDurationMinutes(int minutes);
    Q_INVOKABLE void selectCourseIndex(int index);
    Q_INVOKABLE void selectCourse(qint64 courseId);
    // Pull to refresh of the records tab.
    Q_INVOKABLE void refreshRecords();

    // The running steps, for tests.
    QCoro::Task<void> runStart();
    QCoro::Task<void> runStop();
    QCoro::Task<void> loadTodayRecords();
    // What quitting runs: ends an open session on the server, waiting for
    // the answer at most kQuitWaitMs of clock time.
    void endBeforeQuit();
    bool completionCheckPending() const;

Q_SIGNALS:
    void timerChanged();
    void durationChanged();
    void coursesChanged();
    void recordsChanged();
    // Every toast and alert this page shows.
    void toastShown(const QString &message, bool isError);
    void alertShown(const QString &title, const QString &message);

private:
    // Whole seconds from now to the end moment, truncated toward zero.
    qint64 secondsToEnd() const;
    // The whole seconds left at this moment.
    int secondsLeftNow() const;
    void startTicking();
    void tick();
    void scheduleCompletionCheck();
    void completionCheckFired();
    void updateNotification();
    void lifecycleChanged(AppLifecycle::State state);
    void complete();
    QCoro::Task<void> runComplete();
    QCoro::Task<void> endSession(int minutes);
    void pickFirstCourse();
    void toast(const QString &message, bool isError);
    static QCoro::Task<bool> sendEnd(QString sessionId, int minutes);

    QPointer<CoursesNotifier> m_courses;
    Timer *m_ticker = nullptr;
    Timer *m_completionTimer = nullptr;
    int m_remainingSeconds = 1500;
    int m_totalSeconds = 1500;
    bool m_running = false;
    bool m_paused = false;
    int m_durationMinutes = 25;
    std::optional<qint64> m_selectedCourseId;
    std::optional<QString> m_sessionId;
    bool m_loadingRecords = false;
    QList<StudyRecordModel> m_records;
    std::optional<qint64> m_endMs; // the end moment, epoch ms
    int m_pausedRemainingSeconds = 0;
    bool m_foreground = true;
    bool m_starting = false;
    bool m_ending = false;
    bool m_pickQueued = false;
    RequestCounter m_recordLoads;
};

} // namespace bm

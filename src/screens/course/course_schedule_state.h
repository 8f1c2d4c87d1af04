#pragma once

#include "models/course_model.h"
#include "models/exam_model.h"

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

namespace bm {

// One class of the chosen day in the timetable.
struct TimetableRow {
    qint64 courseId = 0;
    QString name;
    QString teacher;
    QString startTime;
    QString endTime;
    QString location;
    quint32 argb = 0;
};

// The state of the timetable ("/courses/schedule"): its own copy of the
// courses and the upcoming exams, the weekday shown (today's at first, from
// bm::Clock), today's tasks from the shared holder, and the actions on a
// class.
class CourseScheduleState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(QString addTip READ addTip NOTIFY tabChanged)
    Q_PROPERTY(int selectedDay READ selectedDay WRITE selectDay NOTIFY dayChanged)
    Q_PROPERTY(QStringList dayNames READ dayNames CONSTANT)
    // Per weekday: whether it has a class.
    Q_PROPERTY(QVariantList daysWithClasses READ daysWithClasses NOTIFY dataChanged)
    // The chosen day's classes: {position, courseId, name, teacher,
    // startTime, endTime, location, color}.
    Q_PROPERTY(QVariantList dayRows READ dayRows NOTIFY dayRowsChanged)
    // Today's tasks: {title, done, minutesText}.
    Q_PROPERTY(QVariantList tasks READ tasks NOTIFY tasksChanged)
    // Upcoming exams: {name, examDate, badge, urgent}.
    Q_PROPERTY(QVariantList exams READ exams NOTIFY dataChanged)

public:
    explicit CourseScheduleState(QObject *parent = nullptr);
    ~CourseScheduleState() override;

    bool loading() const { return m_loading; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    QString addTip() const;
    int selectedDay() const { return m_day; }
    void selectDay(int day);
    static QStringList dayNames();
    QVariantList daysWithClasses() const;
    QVariantList dayRows() const;
    QVariantList tasks() const;
    QVariantList exams() const;

    // The classes of day `day` (0 = Monday) of `courses`, sorted by their
    // start-time text.
    static QList<TimetableRow> rowsForDay(const QList<CourseModel> &courses, int day);
    void setData(QList<CourseModel> courses, QList<ExamModel> exams);

    // Queues the first load.
    Q_INVOKABLE void start();
    Q_INVOKABLE void addPressed();
    Q_INVOKABLE void editCourse(qint64 courseId);
    Q_INVOKABLE void deleteCourse(qint64 courseId);
    // The action sheet of a long-pressed class.
    Q_INVOKABLE void showActions(qint64 courseId);

    QCoro::Task<void> loadData();
    QCoro::Task<void> runAdd();
    QCoro::Task<void> runDelete(qint64 courseId);

Q_SIGNALS:
    void loadingChanged();
    void tabChanged();
    void dayChanged();
    void dataChanged();
    void dayRowsChanged();
    void tasksChanged();
    void toastShown(const QString &message, bool isError);

private:
    const CourseModel *courseOf(qint64 courseId) const;
    void toast(const QString &message, bool isError = false);

    bool m_loading = true;
    bool m_started = false;
    int m_tab = 0;
    int m_day = 0;
    QList<CourseModel> m_courses;
    QList<ExamModel> m_exams;
};

} // namespace bm

#pragma once

#include "models/goal_library_records.h"
#include "models/home_records.h"
#include "utils/request_counter.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The goal course library ("/goal-library"): the study profile's subjects,
// the curriculum of the selected subject grouped by chapter with a badge per
// atom, the day's plan, generating a missing curriculum, and an atom's study
// task opened in the task study sheet. The study goal is set or changed in
// the goal form; a saved goal reloads the screen.
class GoalLibraryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    // The profile could not be read: the error with a retry, not the prompt.
    Q_PROPERTY(bool profileFailed READ profileFailed NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QStringList subjects READ subjects NOTIFY subjectsChanged)
    Q_PROPERTY(QString subjectLine READ subjectLine NOTIFY changed)
    Q_PROPERTY(QString selectedSubject READ selectedSubject NOTIFY changed)
    Q_PROPERTY(bool hasSelectedSubject READ hasSelectedSubject NOTIFY changed)
    Q_PROPERTY(bool loadingCurriculum READ loadingCurriculum NOTIFY changed)
    Q_PROPERTY(bool curriculumEmpty READ curriculumEmpty NOTIFY changed)
    Q_PROPERTY(bool generating READ generating NOTIFY changed)
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(bool hasPlan READ hasPlan NOTIFY changed)
    Q_PROPERTY(bm::CurriculumPlan plan READ plan NOTIFY changed)
    Q_PROPERTY(QString todayLine READ todayLine NOTIFY changed)
    // The chapters: {chapter, learned, total, atoms: [{atom, badge}]}.
    Q_PROPERTY(QVariantList groups READ groups NOTIFY groupsChanged)

public:
    explicit GoalLibraryState(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasProfile() const { return m_profile.has_value(); }
    bool profileFailed() const { return m_profileFailed; }
    QString error() const { return m_error.value_or(QString()); }
    QStringList subjects() const { return m_subjects; }
    QString subjectLine() const;
    QString selectedSubject() const { return m_selectedSubject.value_or(QString()); }
    bool hasSelectedSubject() const { return m_selectedSubject.has_value(); }
    bool loadingCurriculum() const { return m_loadingCurriculum; }
    bool curriculumEmpty() const { return m_curriculum.isEmpty(); }
    bool generating() const { return m_generating; }
    bool opening() const { return m_opening; }
    bool hasPlan() const { return m_plan.has_value(); }
    CurriculumPlan plan() const { return m_plan.value_or(CurriculumPlan{}); }
    QString todayLine() const;
    QVariantList groups() const;
    const QList<CurriculumAtom> &curriculum() const { return m_curriculum; }
    std::optional<StudyProfile> profile() const { return m_profile; }

    struct Group {
        QString chapter;
        QList<CurriculumAtom> atoms;
        int learned = 0;
    };
    // The atoms by the text of their chapter, the groups in the order of
    // their first atom, the atoms in their order.
    static QList<Group> groupByChapter(const QList<CurriculumAtom> &atoms);
    // "今日已完成" / "今日任务" for an atom with a task today, else the label
    // of its status.
    static QString badgeFor(const CurriculumAtom &atom, const QList<TaskModel> &todayTasks);

    Q_INVOKABLE void reload();
    Q_INVOKABLE void selectSubject(const QString &subject);
    Q_INVOKABLE void generate();
    Q_INVOKABLE void openAtom(int index);
    // "修改目标" / "填写目标科目" (with the profile) and "设定学习目标" (without).
    Q_INVOKABLE void editGoal();
    // Back to the page below, or home.
    Q_INVOKABLE void goBack();

    QCoro::Task<void> load();
    QCoro::Task<void> runSelectSubject(std::optional<QString> subject);
    QCoro::Task<void> runGenerate();
    QCoro::Task<void> runOpenAtom(qint64 atomId);
    QCoro::Task<void> runEditGoal();

Q_SIGNALS:
    void changed();
    void groupsChanged();
    void subjectsChanged();
    void toastShown(const QString &message, bool isError);

private:
    QCoro::Task<void> refreshToday();
    std::optional<QString> defaultSubject() const;
    void toast(const QString &message, bool isError);

    std::optional<StudyProfile> m_profile;
    QStringList m_subjects;
    std::optional<QString> m_selectedSubject;
    QList<CurriculumAtom> m_curriculum;
    bool m_loading = true;
    bool m_profileFailed = false;
    bool m_loadingCurriculum = false;
    bool m_generating = false;
    bool m_opening = false;
    RequestCounter m_curriculumRequests;
    std::optional<CurriculumPlan> m_plan;
    QList<TaskModel> m_todayTasks;
    std::optional<QString> m_error;
};

} // namespace bm

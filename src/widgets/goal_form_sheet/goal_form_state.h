/*
 * Keeps the fields of a form that QML edits and works out which parts of it the catalogue serves.
 * QML writes through the property setters and starts work through invokables that return nothing;
 * results come back as property values announced by changed(), and messages go out through
 * toastShown(). The Task-returning steps can be awaited from C++, and the apply methods take a
 * choice as a plain value, so the form can be driven without a picker. Whether the major and the
 * exam code are catalogue fields is derived on each read from the codes, the goal kind and
 * m_manualCode, so there is no extra flag to keep in step.
 */
#pragma once

#include "api/agent_api.h"
#include "models/home_records.h"
#include "models/study_goal_records.h"
#include "utils/request_counter.h"
#include "widgets/sheet_host.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// The study-goal form: the goal kind, school, years, grade, discipline,
// major, the exam code with its catalogue options, and the subjects; saved
// whole. For a postgraduate goal the school, major and exam code come from
// the admissions catalogue; the other kinds are typed by hand.
class GoalFormState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY changed)
    Q_PROPERTY(bm::StudyProfile initial READ initial WRITE setInitial NOTIFY changed)
    Q_PROPERTY(bool hasInitial READ hasInitial WRITE setHasInitial NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString goalType READ goalType WRITE setGoalType NOTIFY changed)
    Q_PROPERTY(bool postgrad READ postgrad NOTIFY changed)
    Q_PROPERTY(QString school READ school WRITE setSchool NOTIFY changed)
    Q_PROPERTY(QString schoolCode READ schoolCode NOTIFY changed)
    Q_PROPERTY(QString grade READ grade WRITE setGrade NOTIFY changed)
    Q_PROPERTY(QString currentGrade READ currentGrade WRITE setCurrentGrade NOTIFY changed)
    Q_PROPERTY(QString targetYear READ targetYear WRITE setTargetYear NOTIFY changed)
    Q_PROPERTY(QString discipline READ discipline WRITE setDiscipline NOTIFY changed)
    Q_PROPERTY(QString major READ major WRITE setMajor NOTIFY changed)
    Q_PROPERTY(QString majorCode READ majorCode NOTIFY changed)
    Q_PROPERTY(QString examCode READ examCode WRITE setExamCode NOTIFY changed)
    Q_PROPERTY(QString subjects READ subjects WRITE setSubjects NOTIFY changed)
    Q_PROPERTY(bool manualCode READ manualCode NOTIFY changed)
    Q_PROPERTY(bool codesComplete READ codesComplete NOTIFY changed)
    Q_PROPERTY(bool catalogCode READ catalogCode NOTIFY changed)
    Q_PROPERTY(bool majorFromCatalog READ majorFromCatalog NOTIFY changed)
    Q_PROPERTY(bool loadingOptions READ loadingOptions NOTIFY changed)
    Q_PROPERTY(QString optionsMessage READ optionsMessage NOTIFY changed)
    Q_PROPERTY(QString selectedSubjectsText READ selectedSubjectsText NOTIFY changed)
    Q_PROPERTY(QString schoolHint READ schoolHint NOTIFY changed)
    Q_PROPERTY(QString targetYearHint READ targetYearHint NOTIFY changed)
    Q_PROPERTY(QString majorHint READ majorHint NOTIFY changed)
    Q_PROPERTY(QString note READ note NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)

public:
    explicit GoalFormState(QObject *parent = nullptr);

    // Null when no sheet was set or when the sheet has been destroyed since, so check it before
    // each use.
    SheetRequest *sheet() const { return m_sheet; }
    void setSheet(SheetRequest *sheet);
    StudyProfile initial() const { return m_initial; }
    void setInitial(const StudyProfile &profile);
    bool hasInitial() const { return m_hasInitial; }
    void setHasInitial(bool has);

    QString title() const;
    QString goalType() const { return m_goalType; }
    void setGoalType(const QString &code);
    // majorFromCatalog() depends on this, so for another kind it is false even while a school code
    // is stored. catalogCode() does not ask for the kind; it follows the two codes and
    // m_manualCode alone.
    bool postgrad() const;
    QString school() const { return m_school; }
    void setSchool(const QString &v);
    // Has no setter, unlike the school name: QML can write the name, but the code changes only
    // inside this class.
    QString schoolCode() const { return m_schoolCode; }
    QString grade() const { return m_grade; }
    void setGrade(const QString &v);
    QString currentGrade() const { return m_currentGrade; }
    void setCurrentGrade(const QString &v);
    QString targetYear() const { return m_targetYear; }
    void setTargetYear(const QString &v);
    QString discipline() const { return m_discipline; }
    void setDiscipline(const QString &v);
    QString major() const { return m_major; }
    void setMajor(const QString &v);
    QString majorCode() const { return m_majorCode; }
    QString examCode() const { return m_examCode; }
    void setExamCode(const QString &v);
    QString subjects() const { return m_subjects; }
    void setSubjects(const QString &v);
    bool manualCode() const { return m_manualCode; }
    // Needs both codes. With a school code but an empty major code this is false, and so is
    // catalogCode(), even when m_manualCode is false.
    bool codesComplete() const { return !m_schoolCode.isEmpty() && !m_majorCode.isEmpty(); }
    // The exam code is picked from the catalogue's options.
    bool catalogCode() const { return !m_manualCode && codesComplete(); }
    // The major is a catalogue field (a school from the catalogue is set).
    bool majorFromCatalog() const { return postgrad() && !m_schoolCode.isEmpty(); }
    bool loadingOptions() const { return m_loadingOptions; }
    // No message and an empty message look the same to QML: both read as an empty string.
    QString optionsMessage() const { return m_optionsMessage.value_or(QString()); }
    QString selectedSubjectsText() const;
    QString schoolHint() const;
    QString targetYearHint() const;
    QString majorHint() const;
    QString note() const;
    bool saving() const { return m_saving; }
    // Refers to the live member, so its contents can change while a holder is suspended in a
    // coroutine; copy it to keep it across a co_await.
    const QList<ExamOption> &examOptions() const { return m_examOptions; }
    // A copy, empty while no option is selected.
    std::optional<ExamOption> selectedOption() const { return m_selectedOption; }
    QString optionsYear() const { return m_optionsYear; }

    // The goal kinds as {code, label} maps, in order.
    Q_INVOKABLE static QVariantList goalKinds();
    Q_INVOKABLE static QStringList grades();

    // After the first frame: loads the exam options of a stored goal.
    Q_INVOKABLE void start();
    Q_INVOKABLE void pickSchool();
    Q_INVOKABLE void pickMajor();
    Q_INVOKABLE void pickExamOption();
    // "从研招网选择代码" and "找不到？手动填写代码".
    Q_INVOKABLE void useCatalogCode();
    Q_INVOKABLE void useManualCode();
    Q_INVOKABLE void save();

    // The steps, for tests and for the pickers' answers.
    void applySchool(const CatalogItem &choice);
    void applyMajor(const CatalogItem &choice);
    void applyExamOption(const ExamOption &option);
    void applyManualCode(const QString &code);
    // QCoro tasks start running when called; awaiting one only waits for its end. A member
    // coroutine holds a bare `this`, so the form must still exist whenever the coroutine resumes.
    QCoro::Task<void> loadExamOptions();
    QCoro::Task<void> runPickSchool();
    QCoro::Task<void> runPickMajor();
    QCoro::Task<void> runPickExamOption();
    QCoro::Task<void> runSave();
    // The body a save sends now.
    AgentApi::StudyProfileForm form() const;

Q_SIGNALS:
    // Shared by every property, so one emission makes QML read all bound values again. Derived
    // values such as codesComplete need it too whenever a code, the kind or m_manualCode changes.
    void changed();
    void toastShown(const QString &message, bool isError);

private:
    void fill();
    void toast(const QString &message, bool isError);

    // Not owned; the pointer clears itself when the sheet is destroyed.
    QPointer<SheetRequest> m_sheet;
    // Set apart from m_hasInitial through its own property. QML gives no order for the two
    // assignments, so neither setter can count on the other having run.
    StudyProfile m_initial;
    bool m_hasInitial = false;
    // A new form starts as a postgraduate goal until a setter or a stored goal changes it.
    QString m_goalType = QStringLiteral("EXAM_POSTGRAD");
    QString m_school;
    QString m_schoolCode;
    QString m_grade;
    QString m_currentGrade;
    QString m_targetYear;
    QString m_discipline;
    QString m_major;
    QString m_majorCode;
    QString m_examCode;
    QString m_subjects;
    QList<ExamOption> m_examOptions;
    // A copy, not an index into m_examOptions: replacing the list leaves it intact, but does not
    // clear it either.
    std::optional<ExamOption> m_selectedOption;
    // Starts true, so catalogCode() stays false, even with both codes present, until this is
    // cleared.
    bool m_manualCode = true;
    bool m_loadingOptions = false;
    std::optional<QString> m_optionsMessage;
    QString m_optionsYear;
    RequestCounter m_optionsRequests;
    bool m_saving = false;
    bool m_started = false;
};

} // namespace bm

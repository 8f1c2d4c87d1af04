#pragma once

#include "api/task_api.h"
#include "models/task_model.h"
#include "utils/request_counter.h"
#include "widgets/sheet_host.h"

#include <QAbstractListModel>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

// One knowledge point of the learn stage, numbered from 1.
struct StudyPointRow {
    Q_GADGET
    QML_VALUE_TYPE(studyPointRow)
    Q_PROPERTY(int number MEMBER number CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString example MEMBER example CONSTANT)
    Q_PROPERTY(QString pitfall MEMBER pitfall CONSTANT)
    Q_PROPERTY(QString memory MEMBER memory CONSTANT)

public:
    int number = 0;
    QString title;
    QString detail;
    QString example;
    QString pitfall;
    QString memory;
    friend bool operator==(const StudyPointRow &, const StudyPointRow &) = default;
};

// One option of a graded question: its label ("A. …") and its mark.
struct GradedOptionRow {
    Q_GADGET
    QML_VALUE_TYPE(gradedOptionRow)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(int mark MEMBER mark CONSTANT)

public:
    enum Mark { Neutral = 0, Correct = 1, Wrong = 2 };
    QString text;
    int mark = Neutral;
    friend bool operator==(const GradedOptionRow &, const GradedOptionRow &) = default;
};

// One graded question as the result shows it.
struct GradedLineRow {
    Q_GADGET
    QML_VALUE_TYPE(gradedLineRow)
    Q_PROPERTY(QString heading MEMBER heading CONSTANT)
    Q_PROPERTY(QVariantList options MEMBER options CONSTANT)
    // "答对了" or "答错了"; empty when the server gave no explanation.
    Q_PROPERTY(QString verdict MEMBER verdict CONSTANT)
    Q_PROPERTY(bool correct MEMBER correct CONSTANT)
    Q_PROPERTY(QString why MEMBER why CONSTANT)

public:
    QString heading;
    QVariantList options; // GradedOptionRow
    QString verdict;
    bool correct = false;
    QString why;
    friend bool operator==(const GradedLineRow &, const GradedLineRow &) = default;
};

// The quiz items of the loaded pack, in the pack's order, with the option
// chosen for each. Answers belong to the item's position in the list.
class QuizItemListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    enum Role { PositionRole = Qt::UserRole + 1, HardRole, HeadingRole, OptionsRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void reset(const QList<StudyQuizItem> &items, const QMap<int, int> &answers);
    void setAnswers(const QMap<int, int> &answers);

private:
    QList<StudyQuizItem> m_items;
    QMap<int, int> m_answers;
};

// The study sheet of one task: learn from the task's study pack, answer its
// quiz, read the server's grading. The sheet's QML makes one, hands it the
// task and the sheet request it was opened with, and draws what it holds.
// Other screens open the sheet through TaskStudySheet::show
// (shell/task_study_sheet_opener.h).
class TaskStudySheetController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bm::TaskModel task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(bm::SheetRequest *sheet READ sheet WRITE setSheet NOTIFY sheetChanged)

    Q_PROPERTY(Stage stage READ stage NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(Action action READ action NOTIFY changed)

    // Header.
    Q_PROPERTY(QString title READ title NOTIFY taskChanged)
    Q_PROPERTY(QString courseName READ courseName NOTIFY taskChanged)
    Q_PROPERTY(QString stageLabel READ stageLabel NOTIFY changed)
    Q_PROPERTY(bool stageSucceeded READ stageSucceeded NOTIFY changed)

    // Learn stage.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(QString primerText READ primerText NOTIFY changed)
    Q_PROPERTY(QVariantList points READ points NOTIFY pointsChanged)
    Q_PROPERTY(bool hasWorked READ hasWorked NOTIFY changed)
    Q_PROPERTY(QString workedStem READ workedStem NOTIFY changed)
    Q_PROPERTY(QStringList workedSteps READ workedSteps NOTIFY workedStepsChanged)
    Q_PROPERTY(QString workedAnswerText READ workedAnswerText NOTIFY changed)
    Q_PROPERTY(QString passLine READ passLine NOTIFY changed)
    Q_PROPERTY(QString learnButtonText READ learnButtonText NOTIFY changed)

    // Quiz stage.
    Q_PROPERTY(QString quizIntro READ quizIntro NOTIFY changed)
    Q_PROPERTY(bm::QuizItemListModel *questions READ questions CONSTANT)
    Q_PROPERTY(bool allAnswered READ allAnswered NOTIFY changed)

    // Graded stage.
    Q_PROPERTY(bool passed READ passed NOTIFY changed)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed)
    Q_PROPERTY(QString wrongBookLine READ wrongBookLine NOTIFY changed)
    Q_PROPERTY(QString hardLine READ hardLine NOTIFY changed)
    Q_PROPERTY(bool hardMissed READ hardMissed NOTIFY changed)
    Q_PROPERTY(QVariantList gradedLines READ gradedLines NOTIFY gradedLinesChanged)
    Q_PROPERTY(bool hasReviewBox READ hasReviewBox NOTIFY changed)
    Q_PROPERTY(QStringList reviewItems READ reviewItems NOTIFY reviewItemsChanged)
    Q_PROPERTY(QString nextStepText READ nextStepText NOTIFY changed)

public:
    enum class Stage { Learn, Quiz, Graded };
    Q_ENUM(Stage)
    // What the action row offers.
    enum class Action { None, Retry, StartQuiz, Submit, Finish, RelearnOrRetake };
    Q_ENUM(Action)

    explicit TaskStudySheetController(QObject *parent = nullptr);
    ~TaskStudySheetController() override;

    const TaskModel &task() const { return m_task; }
    void setTask(const TaskModel &task);
    SheetRequest *sheet() const;
    void setSheet(SheetRequest *sheet);

    Stage stage() const { return m_stage; }
    bool loading() const { return m_loading; }
    bool submitting() const { return m_submitting; }
    bool hasError() const { return m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    Action action() const;
    const std::optional<StudyPack> &pack() const { return m_pack; }
    const std::optional<StudyQuizResult> &result() const { return m_result; }
    // Chosen option by quiz item position.
    const QMap<int, int> &answers() const { return m_answers; }

    QString title() const { return m_task.title; }
    QString courseName() const { return m_task.course ? m_task.course->name : QString(); }
    QString stageLabel() const;
    bool stageSucceeded() const { return m_stage == Stage::Graded && passed(); }

    QString summary() const;
    QString primerText() const;
    QVariantList points() const;
    bool hasWorked() const { return m_pack && m_pack->worked; }
    QString workedStem() const;
    QStringList workedSteps() const;
    QString workedAnswerText() const;
    QString passLine() const;
    QString learnButtonText() const;

    QString quizIntro() const;
    QuizItemListModel *questions() { return &m_questions; }
    bool allAnswered() const;

    bool passed() const { return m_result && m_result->passed; }
    QString bannerText() const;
    QString wrongBookLine() const;
    QString hardLine() const;
    bool hardMissed() const { return m_result && m_result->hardCorrect < 1; }
    QVariantList gradedLines() const;
    bool hasReviewBox() const;
    QStringList reviewItems() const;
    QString nextStepText() const;

    // "A" for position 0, then the following character codes.
    static QString optionLetter(int position);

    // The first fetch (once; the sheet calls it when it is built).
    Q_INVOKABLE void start();
    // "重试": fetches again without force; the stage stays.
    Q_INVOKABLE void retry();
    // The learn stage's button.
    Q_INVOKABLE void startQuiz();
    // Records `option` for the quiz item at `position`, replacing any earlier
    // choice.
    Q_INVOKABLE void choose(int position, int option);
    Q_INVOKABLE void submit();
    // "换题再考": a new pack, straight into its quiz.
    Q_INVOKABLE void retake();
    // "再学一遍": back to the learn stage; answers and result stay.
    Q_INVOKABLE void relearn();
    // "完成": closes the sheet with true.
    Q_INVOKABLE void finish();

    // The running steps, for tests.
    QCoro::Task<void> load(bool force);
    QCoro::Task<void> runSubmit();

Q_SIGNALS:
    void taskChanged();
    void sheetChanged();
    void changed();
    void reviewItemsChanged();
    void gradedLinesChanged();
    void workedStepsChanged();
    void pointsChanged();
    // Every toast this sheet shows.
    void toastShown(const QString &message, bool isError);

private:
    bool gone() const;
    void toast(const QString &message);

    TaskApi m_api;
    TaskModel m_task;
    QPointer<SheetRequest> m_sheet;
    bool m_sheetClosed = false;
    bool m_started = false;
    bool m_loading = true;
    bool m_submitting = false;
    Stage m_stage = Stage::Learn;
    std::optional<QString> m_error;
    std::optional<StudyPack> m_pack;
    QMap<int, int> m_answers;
    std::optional<StudyQuizResult> m_result;
    QuizItemListModel m_questions;
    RequestCounter m_loads;
};

} // namespace bm

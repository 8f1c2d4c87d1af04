#pragma once

#include "models/question_bank_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

namespace bm {

class QuestionBankApi;

// One option tile of a practice page: its letter, its text without the
// leading label, and how it is marked ("neutral", "selected", "correct",
// "wrong").
struct PracticeOption {
    Q_GADGET
    QML_VALUE_TYPE(practiceOption)
    Q_PROPERTY(QString letter MEMBER letter CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString mark MEMBER mark CONSTANT)

public:
    QString letter;
    QString text;
    QString mark = QStringLiteral("neutral");
};

// The question pages of one pass; a page's row changes when its selection
// or its checked state does.
class PracticePageListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the practice page")
    Q_PROPERTY(int count READ rowCount CONSTANT)

public:
    enum Role {
        QuestionIdRole = Qt::UserRole + 1,
        StemRole,
        KnowledgePointRole,
        MultipleRole,
        OptionsRole,
        CheckedRole,
    };

    class Source
    {
    public:
        virtual ~Source() = default;
        virtual QVariantList optionsOf(int row) const = 0;
        virtual bool isCheckedRow(int row) const = 0;
    };

    PracticePageListModel(const QList<BankQuestionModel> &questions, const Source &source, QObject *parent)
        : QAbstractListModel(parent)
        , m_questions(questions)
        , m_source(source)
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void rowChanged(int row);

private:
    const QList<BankQuestionModel> &m_questions;
    const Source &m_source;
};

// One pass over a bank's questions, one question at a time: picks, the check
// of each answer on the device, the wrong-book chip, paging forward only,
// the submit and the result. The page that shows it pops with `closed`:
// the server's grading after a successful submit, nothing otherwise.
class QuestionPracticeState : public QObject, private PracticePageListModel::Source
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("opened by the bank pages")
    Q_PROPERTY(bm::PracticePageListModel *pages READ pages CONSTANT)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    // The page the pager is asked to move to (the current one until "下一题").
    Q_PROPERTY(int pageTarget READ pageTarget NOTIFY advanceRequested)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString counterText READ counterText NOTIFY currentChanged)
    Q_PROPERTY(double progress READ progress NOTIFY currentChanged)
    Q_PROPERTY(QString typeLabel READ typeLabel NOTIFY currentChanged)
    Q_PROPERTY(QColor typeColor READ typeColor NOTIFY currentChanged)
    Q_PROPERTY(bool checked READ isChecked NOTIFY answerChanged)
    Q_PROPERTY(QString confirmLabel READ confirmLabel NOTIFY answerChanged)
    Q_PROPERTY(bool answeredCorrectly READ answeredCorrectly NOTIFY answerChanged)
    Q_PROPERTY(QString correctAnswerText READ correctAnswerText NOTIFY currentChanged)
    Q_PROPERTY(QString analysis READ analysis NOTIFY currentChanged)
    Q_PROPERTY(bool inWrongBook READ inWrongBook NOTIFY answerChanged)
    Q_PROPERTY(bool adding READ adding NOTIFY addingChanged)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY currentChanged)
    Q_PROPERTY(bool submitting READ submitting NOTIFY submittingChanged)
    Q_PROPERTY(bool finished READ finished NOTIFY finishedChanged)
    Q_PROPERTY(int resultCorrect READ resultCorrect NOTIFY finishedChanged)
    Q_PROPERTY(int resultTotal READ resultTotal NOTIFY finishedChanged)
    Q_PROPERTY(double resultRatio READ resultRatio NOTIFY finishedChanged)
    Q_PROPERTY(QString resultLine READ resultLine NOTIFY finishedChanged)
    // The line "答错的题已自动加入错题本" shows only with the server's grading.
    Q_PROPERTY(bool graded READ graded NOTIFY finishedChanged)

public:
    QuestionPracticeState(qint64 bankId, QList<BankQuestionModel> questions, QObject *parent = nullptr);
    ~QuestionPracticeState() override;

    PracticePageListModel *pages() { return m_pages; }
    int currentIndex() const { return m_index; }
    int pageTarget() const { return m_pageTarget; }
    int count() const { return int(m_questions.size()); }
    QString counterText() const;
    double progress() const;
    QString typeLabel() const;
    QColor typeColor() const;
    bool isChecked() const;
    QString confirmLabel() const;
    bool answeredCorrectly() const;
    QString correctAnswerText() const;
    QString analysis() const;
    bool inWrongBook() const;
    bool adding() const { return m_adding; }
    QString nextLabel() const;
    bool submitting() const { return m_submitting; }
    bool finished() const { return m_finished; }
    int resultCorrect() const;
    int resultTotal() const;
    double resultRatio() const;
    QString resultLine() const;
    bool graded() const { return m_result.has_value(); }

    qint64 bankId() const { return m_bankId; }
    // The stored answer of a question ("" when none).
    QString answerOf(qint64 questionId) const { return m_answers.value(questionId); }
    // Questions with an answer that is right.
    int localCorrect() const;
    const std::optional<PracticeResultModel> &result() const { return m_result; }
    // The value the page pops with: a PracticeResultModel, or invalid.
    QVariant popValue() const;
    // The letters that count as right for `question`, normalised.
    static QString correctLettersOf(const BankQuestionModel &question);
    // The marks of a question's tiles for `answer` (checked or not).
    static QList<PracticeOption> optionsFor(const BankQuestionModel &question, const QString &answer, bool checked);

    Q_INVOKABLE void selectOption(int position);
    Q_INVOKABLE void confirm();
    // "下一题" / "查看成绩".
    Q_INVOKABLE void next();
    // The page finished moving to `index`.
    Q_INVOKABLE void pageShown(int index);
    Q_INVOKABLE void addCurrentToWrongBook();
    // The close button or a back request.
    Q_INVOKABLE void requestLeave();
    // "完成".
    Q_INVOKABLE void done();

    QCoro::Task<void> submitPass();
    QCoro::Task<void> addToWrongBook(qint64 questionId);
    QCoro::Task<void> leave();

Q_SIGNALS:
    void currentChanged();
    void answerChanged();
    void addingChanged();
    void submittingChanged();
    void finishedChanged();
    // Move the pager to `index` (280 ms).
    void advanceRequested(int index);
    // The page pops with `result` (a PracticeResultModel, or invalid).
    void closed(const QVariant &result);
    void toastShown(const QString &message, bool isError);

private:
    QVariantList optionsOf(int row) const override;
    bool isCheckedRow(int row) const override;
    const BankQuestionModel &current() const { return m_questions.at(m_index); }
    bool isCorrect(const BankQuestionModel &question) const;
    QuestionBankApi *api() const;
    void toast(const QString &message, bool isError = false);
    void close(const QVariant &result);

    qint64 m_bankId = 0;
    QList<BankQuestionModel> m_questions;
    PracticePageListModel *m_pages = nullptr;
    int m_index = 0;
    int m_pageTarget = 0;
    QHash<qint64, QString> m_answers;
    QSet<qint64> m_checked;
    QSet<qint64> m_added;
    bool m_adding = false;
    bool m_submitting = false;
    bool m_finished = false;
    bool m_closed = false;
    bool m_leaving = false;
    std::optional<PracticeResultModel> m_result;
};

} // namespace bm

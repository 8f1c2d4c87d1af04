#include "widgets/question_practice.h"

#include "api/question_bank_api.h"
#include "models/practice_answer.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "utils/answer_normalizer.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/option_label.h"
#include "widgets/ios_helpers.h"

#include <QColor>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace bm {

int PracticePageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_questions.size());
}

QVariant PracticePageListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BankQuestionModel &q = m_questions.at(index.row());
    switch (role) {
    case QuestionIdRole:
        return double(q.id);
    case StemRole:
        return q.stem;
    case KnowledgePointRole:
        return q.knowledgePoint.value_or(QString());
    case MultipleRole:
        return q.isMultiple();
    case OptionsRole:
        return m_source.optionsOf(index.row());
    case CheckedRole:
        return m_source.isCheckedRow(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> PracticePageListModel::roleNames() const
{
    return {{QuestionIdRole, "questionId"}, {StemRole, "stem"},       {KnowledgePointRole, "knowledgePoint"},
            {MultipleRole, "multiple"},     {OptionsRole, "options"}, {CheckedRole, "checked"}};
}

void PracticePageListModel::rowChanged(int row)
{
    const QModelIndex at = index(row, 0);
    Q_EMIT dataChanged(at, at, {OptionsRole, CheckedRole});
}

QuestionPracticeState::QuestionPracticeState(qint64 bankId, QList<BankQuestionModel> questions, QObject *parent)
    : QObject(parent)
    , m_bankId(bankId)
    , m_questions(std::move(questions))
{
    m_pages = new PracticePageListModel(m_questions, *this, this);
}

QuestionPracticeState::~QuestionPracticeState() = default;

QuestionBankApi *QuestionPracticeState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::questionBankApiProvider);
}

void QuestionPracticeState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

QString QuestionPracticeState::correctLettersOf(const BankQuestionModel &q)
{
    return AnswerNormalizer::correctLetters(q.answer, q.options, q.questionType == "JUDGE"_L1);
}

bool QuestionPracticeState::isCorrect(const BankQuestionModel &q) const
{
    return AnswerNormalizer::isCorrect(m_answers.value(q.id), q.answer, q.options, q.questionType == "JUDGE"_L1);
}

QList<PracticeOption> QuestionPracticeState::optionsFor(const BankQuestionModel &q, const QString &answer, bool checked)
{
    const QString right = correctLettersOf(q);
    QList<PracticeOption> out;
    out.reserve(q.options.size());
    for (int i = 0; i < q.options.size(); ++i) {
        PracticeOption o;
        o.letter = OptionLabel::letter(i);
        o.text = OptionLabel::strip(q.options.at(i), QLatin1Char('E'));
        const bool picked = answer.contains(o.letter);
        if (!checked && picked)
            o.mark = u"selected"_s;
        else if (checked && right.contains(o.letter))
            o.mark = u"correct"_s;
        else if (checked && picked)
            o.mark = u"wrong"_s;
        out.append(o);
    }
    return out;
}

QVariantList QuestionPracticeState::optionsOf(int row) const
{
    const BankQuestionModel &q = m_questions.at(row);
    QVariantList out;
    const auto options = optionsFor(q, m_answers.value(q.id), m_checked.contains(q.id));
    for (const PracticeOption &o : options)
        out.append(QVariant::fromValue(o));
    return out;
}

bool QuestionPracticeState::isCheckedRow(int row) const
{
    return m_checked.contains(m_questions.at(row).id);
}

QString QuestionPracticeState::counterText() const
{
    return u"第 %1 / %2 题"_s.arg(m_index + 1).arg(count());
}

double QuestionPracticeState::progress() const
{
    return count() < 1 ? 0.0 : double(m_index + 1) / double(count());
}

QString QuestionPracticeState::typeLabel() const
{
    if (m_questions.isEmpty())
        return {};
    const QString &type = current().questionType;
    if (type == "MULTIPLE"_L1)
        return u"多选"_s;
    if (type == "JUDGE"_L1)
        return u"判断"_s;
    return u"单选"_s;
}

QColor QuestionPracticeState::typeColor() const
{
    if (m_questions.isEmpty())
        return QColor(0xFF6B7FD7);
    const QString &type = current().questionType;
    if (type == "MULTIPLE"_L1)
        return QColor(0xFFFF9F0A);
    if (type == "JUDGE"_L1)
        return QColor(0xFF30D158);
    return QColor(0xFF6B7FD7);
}

bool QuestionPracticeState::isChecked() const
{
    return !m_questions.isEmpty() && m_checked.contains(current().id);
}

QString QuestionPracticeState::confirmLabel() const
{
    if (m_questions.isEmpty())
        return {};
    const int picked = int(m_answers.value(current().id).size());
    if (current().isMultiple() && picked >= 1)
        return u"确认答案（已选 %1 项）"_s.arg(picked);
    return u"确认答案"_s;
}

bool QuestionPracticeState::answeredCorrectly() const
{
    return !m_questions.isEmpty() && isCorrect(current());
}

QString QuestionPracticeState::correctAnswerText() const
{
    return m_questions.isEmpty() ? QString() : u"正确答案："_s + current().answer;
}

QString QuestionPracticeState::analysis() const
{
    return m_questions.isEmpty() ? QString() : current().analysis;
}

bool QuestionPracticeState::inWrongBook() const
{
    return !m_questions.isEmpty() && m_added.contains(current().id);
}

QString QuestionPracticeState::nextLabel() const
{
    return m_index + 1 >= count() ? u"查看成绩"_s : u"下一题"_s;
}

int QuestionPracticeState::localCorrect() const
{
    int n = 0;
    for (const BankQuestionModel &q : m_questions) {
        if (!m_answers.value(q.id).isEmpty() && isCorrect(q))
            ++n;
    }
    return n;
}

int QuestionPracticeState::resultCorrect() const
{
    return m_result ? int(m_result->correct) : localCorrect();
}

int QuestionPracticeState::resultTotal() const
{
    return m_result ? int(m_result->total) : count();
}

double QuestionPracticeState::resultRatio() const
{
    const int total = resultTotal();
    return total < 1 ? 0.0 : double(resultCorrect()) / double(total);
}

QString QuestionPracticeState::resultLine() const
{
    return u"答对 %1 / %2 题"_s.arg(resultCorrect()).arg(resultTotal());
}

QVariant QuestionPracticeState::popValue() const
{
    return m_result ? QVariant::fromValue(*m_result) : QVariant();
}

void QuestionPracticeState::selectOption(int position)
{
    if (m_questions.isEmpty() || isChecked() || m_finished)
        return;
    const BankQuestionModel &q = current();
    if (position < 0 || position >= q.options.size() || position >= 26)
        return;
    const QString letter = OptionLabel::letter(position);
    QString answer = m_answers.value(q.id);
    if (q.isMultiple()) {
        if (answer.contains(letter))
            answer.remove(letter);
        else
            answer.append(letter);
        std::sort(answer.begin(), answer.end());
    } else {
        answer = letter;
    }
    m_answers.insert(q.id, answer);
    m_pages->rowChanged(m_index);
    Q_EMIT answerChanged();
    Haptics::instance().selectionClick();
}

void QuestionPracticeState::confirm()
{
    if (m_questions.isEmpty() || isChecked() || m_finished)
        return;
    const BankQuestionModel &q = current();
    if (m_answers.value(q.id).isEmpty()) {
        toast(q.isMultiple() ? u"请选择所有正确选项"_s : u"请先选择答案"_s, true);
        return;
    }
    m_checked.insert(q.id);
    m_pages->rowChanged(m_index);
    Q_EMIT answerChanged();
    Haptics::instance().lightImpact();
}

void QuestionPracticeState::next()
{
    if (m_questions.isEmpty() || !isChecked() || m_submitting || m_finished)
        return;
    if (m_index + 1 < count()) {
        if (m_pageTarget != m_index + 1) {
            m_pageTarget = m_index + 1;
            Q_EMIT advanceRequested(m_pageTarget);
        }
        return;
    }
    submitPass();
}

// Only forward: the pager reports each page it settled on.
void QuestionPracticeState::pageShown(int index)
{
    if (index <= m_index || index >= count())
        return;
    m_index = index;
    Q_EMIT currentChanged();
    Q_EMIT answerChanged();
}

QCoro::Task<void> QuestionPracticeState::submitPass()
{
    if (m_submitting || m_finished)
        co_return;
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    m_submitting = true;
    Q_EMIT submittingChanged();
    QList<PracticeAnswer> items;
    for (const BankQuestionModel &q : std::as_const(m_questions)) {
        const QString answer = m_answers.value(q.id);
        if (!answer.isEmpty())
            items.append({q.id, answer});
    }
    std::optional<PracticeResultModel> graded;
    std::optional<QString> transportError;
    try {
        auto call = banks->submit(m_bankId, PracticeAnswer::toJsonArray(items));
        const ApiResponse<PracticeResultModel> answer = co_await std::move(call);
        graded = answer.data;
    } catch (const ApiError &e) {
        if (e.kind() != ApiError::Kind::Refused)
            transportError = friendlyErrorMessage(e, QString());
    } catch (const std::exception &) {
        // An answer whose data does not read is an answer without grading.
    }
    if (!alive)
        co_return;
    if (graded) {
        m_result = graded;
    } else if (transportError) {
        toast(u"提交失败: "_s + *transportError, true);
    } else {
        toast(u"成绩上传失败，错题可能未同步错题本"_s, true);
    }
    m_finished = true;
    m_submitting = false;
    Q_EMIT submittingChanged();
    Q_EMIT finishedChanged();
}

void QuestionPracticeState::addCurrentToWrongBook()
{
    if (m_questions.isEmpty() || !isChecked() || answeredCorrectly() || inWrongBook())
        return;
    addToWrongBook(current().id);
}

QCoro::Task<void> QuestionPracticeState::addToWrongBook(qint64 questionId)
{
    if (m_adding || m_added.contains(questionId))
        co_return;
    QuestionBankApi *banks = api();
    if (!banks)
        co_return;
    auto alive = guard(this);
    m_adding = true;
    Q_EMIT addingChanged();
    QString failure;
    bool ok = false;
    try {
        auto call = banks->addToWrongBook(m_bankId, questionId, m_answers.value(questionId));
        co_await std::move(call);
        ok = true;
    } catch (const ApiError &e) {
        if (e.kind() == ApiError::Kind::Refused)
            failure = e.serverMessage();
        else
            failure = u"加入失败: "_s + friendlyErrorMessage(e, QString());
    } catch (const std::exception &e) {
        failure = u"加入失败: "_s + QString::fromUtf8(e.what());
    }
    if (!alive)
        co_return;
    if (ok) {
        m_added.insert(questionId);
        toast(u"已加入错题本"_s);
        Q_EMIT answerChanged();
    } else {
        toast(failure, true);
    }
    m_adding = false;
    Q_EMIT addingChanged();
}

void QuestionPracticeState::requestLeave()
{
    leave();
}

QCoro::Task<void> QuestionPracticeState::leave()
{
    if (m_closed || m_leaving)
        co_return;
    if (m_finished) {
        close(popValue());
        co_return;
    }
    auto alive = guard(this);
    m_leaving = true;
    auto asking = IOSDialog::confirm(u"退出练习？"_s, u"本次作答进度将不会保存"_s, u"退出"_s, true, u"继续做题"_s);
    const std::optional<bool> quit = co_await std::move(asking);
    if (!alive)
        co_return;
    m_leaving = false;
    if (quit == true)
        close(QVariant());
}

void QuestionPracticeState::done()
{
    if (m_finished)
        close(popValue());
}

void QuestionPracticeState::close(const QVariant &result)
{
    if (m_closed)
        return;
    m_closed = true;
    Q_EMIT closed(result);
}

} // namespace bm

#include "moc_question_practice.cpp"

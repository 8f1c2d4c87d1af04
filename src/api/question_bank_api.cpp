/*
 * Turns each question-bank operation into one request on the client given at construction and
 * returns the client's task directly, without awaiting it. Ids travel in the path and answers in a
 * JSON body, while an import goes up as a multipart form. Reading, regenerating and importing a
 * bank share one converter, so callers handle their results alike.
 */
#include "api/question_bank_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<QuestionBankModel>>> QuestionBankApi::getAllBanks()
{
    return m_client->get(u"/question-banks/all"_s, {}, {}, &conv::listOf<QuestionBankModel>);
}

QCoro::Task<ApiResponse<QuestionBankModel>> QuestionBankApi::getBankForCourse(qint64 courseId)
{
    return m_client->get(u"/question-banks/course"_s + pathSegment(courseId), {}, {}, &QuestionBankModel::fromJson);
}

QCoro::Task<ApiResponse<QuestionBankModel>> QuestionBankApi::regenerate(qint64 courseId)
{
    return m_client->post(u"/question-banks/course"_s + pathSegment(courseId) + u"/regenerate"_s, {}, {},
                          &QuestionBankModel::fromJson);
}

QCoro::Task<ApiResponse<QuestionBankModel>> QuestionBankApi::getQuestions(qint64 bankId)
{
    return m_client->get(u"/question-banks"_s + pathSegment(bankId) + u"/questions"_s, {}, {},
                         &QuestionBankModel::fromJson);
}

QCoro::Task<ApiResponse<PracticeResultModel>> QuestionBankApi::submit(qint64 bankId, QJsonArray items)
{
    // The array is wrapped as {"items": [...]} and passed on as given; neither its length nor its
    // entries are checked here.
    return m_client->post(u"/question-banks"_s + pathSegment(bankId) + u"/submit"_s, {},
                          OrderedJsonWriter().add(u"items"_s, items), &PracticeResultModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> QuestionBankApi::addToWrongBook(qint64 bankId, qint64 questionId,
                                                                     QString userAnswer)
{
    // Bank 5 and question 12 give /question-banks/5/questions/12/wrong-book; the literals before
    // the ids have no trailing slash, so pathSegment must supply it. With no converter passed, the
    // data stays a raw QJsonValue.
    return m_client->post(u"/question-banks"_s + pathSegment(bankId) + u"/questions"_s + pathSegment(questionId)
                              + u"/wrong-book"_s,
                          {}, OrderedJsonWriter().add(u"userAnswer"_s, userAnswer));
}

QCoro::Task<ApiResponse<QuestionBankModel>> QuestionBankApi::importBank(QString fileName, QByteArray bytes,
                                                                        QString name)
{
    MultipartForm form;
    form.addFile(u"file"_s, fileName, bytes, "application/octet-stream");
    // A name of spaces only trims to nothing and adds no field.
    if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
        form.addField(u"name"_s, trimmed);
    return m_client->postMultipart(u"/question-banks/import"_s, std::move(form), {}, &QuestionBankModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> QuestionBankApi::deleteBank(qint64 bankId)
{
    return m_client->del(u"/question-banks"_s + pathSegment(bankId));
}

} // namespace bm

/*
 * Maps the agent, study and file actions to HTTP requests and picks the function that turns each
 * answer into a model, a list or plain JSON. Most methods only build a path, query or body and
 * return the client's task. Uploads and downloads are coroutines, because they read a file first
 * or unpack the raw answer afterwards. Catalogue searches have their answers read on a worker. The
 * last methods build the stream path and turn a caught exception into text for the user.
 */
#include "api/agent_api.h"

#include "api/endpoint_support.h"
#include "api/upload_parts.h"
#include "api/worker_answer.h"
#include "utils/api_error.h"
#include "utils/json_reader.h"

#include <QFileInfo>
#include <QIODevice>
#include <QUrl>

#include <memory>
#include <utility>

namespace bm {

namespace {

// `data` must be a list; each element becomes its text form.
QStringList textList(const QJsonValue &data)
{
    QStringList out;
    // Strings are taken as they are, because their JSON form would bring quotes and escapes along.
    for (const QJsonValue &item : conv::list(data))
        out << (item.isString() ? item.toString() : QString::fromUtf8(jsonValueText(item)));
    return out;
}

// The task under `task` of `data`.
TaskModel taskOf(const QJsonValue &data)
{
    return TaskModel::fromJson(JsonReader(data, "data").reqObject(QStringLiteral("task")));
}

// Joins prefix, id and suffix, as in the /messages path of a session. Prefix and suffix are read
// as Latin-1, so they should stay plain ASCII.
QString idPath(const char *prefix, qint64 id, const char *suffix = "")
{
    return QString::fromLatin1(prefix) + pathSegment(id) + QString::fromLatin1(suffix);
}

// Pictures are named by their storage path but fetched through the file endpoint:
// /uploads/agent-images/a.png is requested as /files/agent-image/a.png.
const QString kStoredImages = QStringLiteral("/uploads/agent-images/");
const QString kImageFiles = QStringLiteral("/files/agent-image/");

// The largest assistant picture taken: the bytes are kept in memory.
constexpr qint64 kMaxAgentImageBytes = 32ll * 1024 * 1024;

// Memory that takes at most `limit` bytes: a write past it fails, which ends
// the download at once.
class CappedBuffer : public QIODevice
{
public:
    explicit CappedBuffer(qint64 limit)
        : m_limit(limit)
    {
        // Opened at once because QIODevice refuses writes to a device that is not open.
        open(QIODevice::WriteOnly);
    }
    // Moves the bytes out without copying them and leaves the buffer empty.
    QByteArray take() { return std::exchange(m_bytes, QByteArray()); }

protected:
    // QIODevice requires this override; the device is write-only, so reading always fails.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // A write is taken whole or not at all. With a limit of 10 and 8 bytes held, 2 more fit
        // exactly, while 3 more are refused and the 8 stay as they were.
        if (m_bytes.size() + size > m_limit)
            return -1;
        m_bytes.append(data, size);
        return size;
    }

private:
    QByteArray m_bytes;
    qint64 m_limit;
};

} // namespace

QCoro::Task<ApiResponse<QList<AgentSession>>> AgentApi::sessions(bool desktop)
{
    // Without the desktop flag no channel is sent at all, so the list is not narrowed from this
    // side.
    Query query;
    if (desktop)
        query.add(QStringLiteral("channel"), QStringLiteral("DESKTOP"));
    return m_client->get(QStringLiteral("/agent/sessions"), query, {}, &conv::listOf<AgentSession>);
}

QCoro::Task<ApiResponse<AgentSession>> AgentApi::createSession(bool desktop)
{
    // Stays an empty object unless the session is for the desktop.
    QJsonObject body;
    if (desktop)
        body.insert(QStringLiteral("channel"), QStringLiteral("DESKTOP"));
    return m_client->post(QStringLiteral("/agent/sessions"), {}, body, &AgentSession::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> AgentApi::deleteSession(qint64 id)
{
    return m_client->del(idPath("/agent/sessions", id));
}

QCoro::Task<ApiResponse<QList<ChatMessage>>> AgentApi::messages(qint64 sessionId)
{
    return m_client->get(idPath("/agent/sessions", sessionId, "/messages"), {}, {}, &conv::listOf<ChatMessage>);
}

QCoro::Task<ApiResponse<AgentSendReceipt>> AgentApi::sendMessage(qint64 sessionId, QString text, QString clientMsgId,
                                                                 std::optional<QJsonObject> attachment,
                                                                 std::optional<QString> knowledgeMode, bool localTools,
                                                                 bool workspace)
{
    OrderedJsonWriter body;
    body.add(QStringLiteral("text"), text).add(QStringLiteral("clientMsgId"), clientMsgId);
    body.addOpt(QStringLiteral("attachment"), attachment).addOpt(QStringLiteral("knowledgeMode"), knowledgeMode);
    // Each of the two flags is sent only when true; a false one leaves its key out of the body.
    if (localTools)
        body.add(QStringLiteral("localTools"), true);
    if (workspace)
        body.add(QStringLiteral("workspace"), true);
    return m_client->post(idPath("/agent/sessions", sessionId, "/messages"), {}, body, &AgentSendReceipt::fromJson);
}

QCoro::Task<ApiResponse<CompanionGreeting>> AgentApi::companionGreeting()
{
    return m_client->get(QStringLiteral("/agent/companion/greeting"), {}, {}, &CompanionGreeting::fromJson);
}

QCoro::Task<ApiResponse<QStringList>> AgentApi::suggestions()
{
    return m_client->get(QStringLiteral("/agent/suggestions"), {}, {}, &textList);
}

QCoro::Task<ApiResponse<AgentRun>> AgentApi::run(qint64 runId)
{
    return m_client->get(idPath("/agent/runs", runId), {}, {}, &AgentRun::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::cancelRun(qint64 runId)
{
    return m_client->post(idPath("/agent/runs", runId, "/cancel"), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<AgentDecision>> AgentApi::confirmAction(qint64 confirmationId)
{
    // Confirming and rejecting differ only in the end of the path, and both answers are read as an
    // AgentDecision.
    return m_client->post(idPath("/agent/confirmations", confirmationId, "/confirm"), {}, {}, &AgentDecision::fromJson);
}

QCoro::Task<ApiResponse<AgentDecision>> AgentApi::rejectAction(qint64 confirmationId)
{
    return m_client->post(idPath("/agent/confirmations", confirmationId, "/reject"), {}, {}, &AgentDecision::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::submitToolResult(ToolResult result)
{
    OrderedJsonWriter body;
    body.add(QStringLiteral("toolCallId"), result.toolCallId).add(QStringLiteral("ok"), result.ok);
    // An unset value, a JSON null and an undefined value all count as no data, and the key is left
    // out. The run's id travels in the path, not in the body.
    if (result.data && !result.data->isNull() && !result.data->isUndefined())
        body.add(QStringLiteral("data"), *result.data);
    body.addOpt(QStringLiteral("errorCode"), result.errorCode)
        .addOpt(QStringLiteral("errorMessage"), result.errorMessage);
    return m_client->post(idPath("/agent/runs", result.runId, "/tool-results"), {}, body, &conv::map);
}

QCoro::Task<ApiResponse<QList<QJsonObject>>> AgentApi::agentModels()
{
    return m_client->get(QStringLiteral("/agent/models"), {}, {}, &conv::mapList);
}

QCoro::Task<ApiResponse<AgentModelInfo>> AgentApi::agentModelInfo()
{
    return m_client->get(QStringLiteral("/agent/model"), {}, {}, &AgentModelInfo::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::saveAgentModelPreference(QString key)
{
    return m_client->put(QStringLiteral("/agent/model-preference"), {},
                         OrderedJsonWriter().add(QStringLiteral("key"), key), &conv::map);
}

// The uploads are coroutines so that an unreadable file fails the returned
// task like every other failure.
QCoro::Task<ApiResponse<QJsonObject>> AgentApi::uploadAgentImage(QString localPath)
{
    ApiClient *client = m_client; // the caller's AgentApi may be a temporary
    const QByteArray bytes = readUploadFile(localPath);
    // The server gets only the last part of the local path as the file name: pictures/a.png is
    // sent as a.png.
    co_return co_await client->postMultipart(QStringLiteral("/files/agent-image"),
                                             singleFileForm(QFileInfo(localPath).fileName(), bytes), {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::uploadDocument(QString localPath, QString fileName)
{
    ApiClient *client = m_client;
    const QByteArray bytes = readUploadFile(localPath);
    // Here the caller chooses the name sent, which may differ from that of the local file.
    co_return co_await client->postMultipart(QStringLiteral("/files/document"), singleFileForm(fileName, bytes), {},
                                             &conv::map);
}

QCoro::Task<QByteArray> AgentApi::downloadPpt(qint64 id)
{
    // Copied before the first suspension for the same reason as in the uploads: afterwards this
    // object may be gone, while the coroutine's own variables remain.
    ApiClient *client = m_client;
    const RawResponse response = co_await client->fetchBytes("GET", idPath("/agent/ppt", id, "/download"));
    co_return response.body;
}

QCoro::Task<QByteArray> AgentApi::fetchAgentImageBytes(QString path)
{
    ApiClient *client = m_client;
    // The stored prefix is looked for anywhere, so whatever stands before it is kept. A path
    // without it is requested unchanged.
    const qsizetype at = path.indexOf(kStoredImages);
    if (at >= 0)
        path.replace(at, kStoredImages.size(), kImageFiles);
    // Streamed into a capped buffer: an answer past the limit fails this
    // picture (FileWriteError) instead of filling the memory.
    auto buffer = std::make_unique<CappedBuffer>(kMaxAgentImageBytes);
    ApiRequest request = ApiRequest::make("GET", std::move(path));
    // The request holds a plain pointer to the buffer. The buffer belongs to this coroutine, so it
    // outlives the transfer and is freed even when sendRaw throws.
    request.sink = buffer.get();
    co_await client->sendRaw(std::move(request));
    // The picture is in the buffer, not in the raw response, so that result is not used.
    co_return buffer->take();
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::studyToday()
{
    return m_client->get(QStringLiteral("/study/today"), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QList<CurriculumItem>>> AgentApi::curriculum(QString subject)
{
    return m_client->get(QStringLiteral("/study/curriculum"), {{QStringLiteral("subject"), subject}}, {},
                         &conv::listOf<CurriculumItem>);
}

QCoro::Task<ApiResponse<QStringList>> AgentApi::curriculumSubjects()
{
    // The subjects come as a plain list and are read like the suggestions.
    return m_client->get(QStringLiteral("/study/curriculum/subjects"), {}, {}, &textList);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::curriculumToday()
{
    return m_client->post(QStringLiteral("/study/curriculum/today"), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QList<QJsonObject>>> AgentApi::generateCurriculum(QString subject)
{
    return m_client->post(QStringLiteral("/study/curriculum/generate"), {},
                          OrderedJsonWriter().add(QStringLiteral("subject"), subject), &conv::mapList);
}

QCoro::Task<ApiResponse<TaskModel>> AgentApi::curriculumStudyTask(qint64 itemId)
{
    // The answer wraps the new task in an outer object, which taskOf opens.
    return m_client->post(idPath("/study/curriculum", itemId, "/study-task"), {}, {}, &taskOf);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::startReview(qint64 sessionId)
{
    // The scope is fixed to REVIEW; callers choose only the session.
    return m_client->post(QStringLiteral("/study/review/start"), {},
                          OrderedJsonWriter()
                              .add(QStringLiteral("sessionId"), sessionId)
                              .add(QStringLiteral("scope"), QStringLiteral("REVIEW")),
                          &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::submitExam(qint64 examId, QJsonArray answers)
{
    return m_client->post(
        QStringLiteral("/study/exam/submit"), {},
        OrderedJsonWriter().add(QStringLiteral("examId"), examId).add(QStringLiteral("answers"), answers), &conv::map);
}

QCoro::Task<ApiResponse<StudyProfile>> AgentApi::studyProfile()
{
    return m_client->get(QStringLiteral("/study-profile"), {}, {}, &StudyProfile::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> AgentApi::saveStudyProfile(StudyProfileForm form)
{
    // A full save: the eleven keys are added without conditions, in this order, so a caller that
    // changes one field has to fill in the others too.
    OrderedJsonWriter body;
    body.add(QStringLiteral("goalType"), form.goalType)
        .add(QStringLiteral("school"), form.school)
        .add(QStringLiteral("schoolCode"), form.schoolCode)
        .add(QStringLiteral("grade"), form.grade)
        .add(QStringLiteral("currentGrade"), form.currentGrade)
        .add(QStringLiteral("targetYear"), form.targetYear)
        .add(QStringLiteral("discipline"), form.discipline)
        .add(QStringLiteral("major"), form.major)
        .add(QStringLiteral("majorCode"), form.majorCode)
        .add(QStringLiteral("examCode"), form.examCode)
        .add(QStringLiteral("subjects"), QJsonArray::fromStringList(form.subjects));
    return m_client->post(QStringLiteral("/study-profile"), {}, body, &conv::map);
}

// A catalogue answer can list thousands of schools: it is read on a worker.
QCoro::Task<ApiResponse<CatalogSearchAnswer>> AgentApi::graduateSchools(QString query)
{
    // The reader runs away from the calling thread, so schoolsFromJson must not touch objects tied
    // to that thread. The same holds for majorsFromJson below.
    return sendReadingOnWorker(
        *m_client,
        ApiRequest::make("GET", QStringLiteral("/study-profile/catalog/schools"), {{QStringLiteral("q"), query}}),
        &CatalogSearchAnswer::schoolsFromJson);
}

QCoro::Task<ApiResponse<CatalogSearchAnswer>> AgentApi::graduateMajors(QString schoolCode, QString query)
{
    return sendReadingOnWorker(
        *m_client,
        ApiRequest::make("GET", QStringLiteral("/study-profile/catalog/majors"),
                         {{QStringLiteral("schoolCode"), schoolCode}, {QStringLiteral("q"), query}}),
        &CatalogSearchAnswer::majorsFromJson);
}

QCoro::Task<ApiResponse<ExamOptionsAnswer>> AgentApi::graduateExamOptions(QString schoolCode, QString majorCode)
{
    // Both codes go along, since the options asked for belong to one major at one school.
    return m_client->get(QStringLiteral("/study-profile/catalog/exam-options"),
                         {{QStringLiteral("schoolCode"), schoolCode}, {QStringLiteral("majorCode"), majorCode}}, {},
                         &ExamOptionsAnswer::fromJson);
}

QString AgentApi::streamUrl(const QString &token)
{
    // Form encoding: unreserved characters stay, a space is "+", the rest
    // (a "+" included) is percent-encoded.
    QByteArray encoded = QUrl::toPercentEncoding(token, " ");
    // By now a real "+" is already %2B, so only spaces turn into "+". The token "a b+c" becomes
    // "a+b%2Bc"; replacing the spaces before encoding would make the two look alike.
    encoded.replace(' ', '+');
    return QStringLiteral("/agent/stream?token=") + QString::fromLatin1(encoded);
}

// Tries the sources from the most to the least specific: the message in the answer's body, then a
// fixed text for the kind of failure, then the caller's fallback. Exceptions other than ApiError
// get the fallback directly.
QString AgentApi::errorMessage(const std::exception &error, const QString &fallback)
{
    const auto *apiError = dynamic_cast<const ApiError *>(&error);
    if (!apiError)
        return fallback;
    // The server's own words, even when empty.
    if (apiError->body().isObject()) {
        // A message that is absent or not a string falls through to the texts by kind.
        const QJsonValue message = apiError->body().toObject().value(QStringLiteral("message"));
        if (message.isString())
            return message.toString();
    }
    const QString unreachable = QStringLiteral("连不上服务器，检查下网络再试");
    const QString slow = QStringLiteral("服务器响应太慢，稍后再试");
    switch (apiError->kind()) {
    case ApiError::Kind::ConnectTimeout:
    case ApiError::Kind::Connection:
        return unreachable;
    case ApiError::Kind::SendTimeout:
    case ApiError::Kind::ReceiveTimeout:
        return slow;
    case ApiError::Kind::BadCertificate:
        return QStringLiteral("安全连接失败，请稍后再试");
    case ApiError::Kind::BadResponse:
        // Status 503 is shown as 503 in the brackets; a status of 0 or below has no number to show
        // and becomes a question mark.
        return QStringLiteral("服务暂时不可用（%1）")
            .arg(apiError->status() > 0 ? QString::number(apiError->status()) : QStringLiteral("?"));
    case ApiError::Kind::Cancelled:
        return QStringLiteral("已取消");
    case ApiError::Kind::Refused: // its body always holds the message
    case ApiError::Kind::Unknown:
        break;
    }
    // Reached by the two kinds above that have no text of their own, when the body gave no message
    // either.
    return fallback;
}

QString AgentApi::errorMessage(const std::exception_ptr &error, const QString &fallback)
{
    // An exception_ptr can be looked into only by rethrowing it. Catching by reference keeps the
    // real type, which the other overload needs to recognise an ApiError. A null pointer, or
    // something thrown that is not a std::exception, ends at the fallback.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorMessage(e, fallback);
    } catch (...) {
    }
    return fallback;
}

} // namespace bm

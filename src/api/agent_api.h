#pragma once

#include "api/api_client.h"
#include "models/agent_chat_records.h"
#include "models/agent_models.h"
#include "models/home_records.h"
#include "models/study_goal_records.h"
#include "models/task_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace bm {

// Everything around the assistant 阿澄: chat sessions and messages, runs and
// their confirmations, results of tools run on the desktop, the model
// choice, uploads and downloads for the chat, the study curriculum and the
// study-goal profile with its catalogues.
class AgentApi
{
public:
    explicit AgentApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // Sessions and messages.
    QCoro::Task<ApiResponse<QList<AgentSession>>> sessions(bool desktop);
    QCoro::Task<ApiResponse<AgentSession>> createSession(bool desktop);
    QCoro::Task<ApiResponse<QJsonValue>> deleteSession(qint64 id);
    QCoro::Task<ApiResponse<QList<ChatMessage>>> messages(qint64 sessionId);
    // Starts a run; the answer holds runId, agentMessageId and mode.
    QCoro::Task<ApiResponse<AgentSendReceipt>> sendMessage(qint64 sessionId, QString text, QString clientMsgId,
                                                           std::optional<QJsonObject> attachment = std::nullopt,
                                                           std::optional<QString> knowledgeMode = std::nullopt,
                                                           bool localTools = false, bool workspace = false);
    QCoro::Task<ApiResponse<CompanionGreeting>> companionGreeting();
    QCoro::Task<ApiResponse<QStringList>> suggestions();

    // Runs, confirmations and results of tools run on the desktop.
    QCoro::Task<ApiResponse<AgentRun>> run(qint64 runId);
    QCoro::Task<ApiResponse<QJsonObject>> cancelRun(qint64 runId);
    QCoro::Task<ApiResponse<AgentDecision>> confirmAction(qint64 confirmationId);
    QCoro::Task<ApiResponse<AgentDecision>> rejectAction(qint64 confirmationId);
    struct ToolResult {
        qint64 runId = 0;
        QString toolCallId;
        bool ok = false;
        std::optional<QJsonValue> data; // left out when none or null
        std::optional<QString> errorCode;
        std::optional<QString> errorMessage;
    };
    QCoro::Task<ApiResponse<QJsonObject>> submitToolResult(ToolResult result);

    // Models, uploads and downloads.
    QCoro::Task<ApiResponse<QList<QJsonObject>>> agentModels();
    QCoro::Task<ApiResponse<AgentModelInfo>> agentModelInfo();
    QCoro::Task<ApiResponse<QJsonObject>> saveAgentModelPreference(QString key);
    QCoro::Task<ApiResponse<QJsonObject>> uploadAgentImage(QString localPath);
    QCoro::Task<ApiResponse<QJsonObject>> uploadDocument(QString localPath, QString fileName);
    // Raw bytes, no envelope; empty when the answer had no body.
    QCoro::Task<QByteArray> downloadPpt(qint64 id);
    // `path` as the server stored it ("/uploads/agent-images/…" is fetched
    // from "/files/agent-image/…"). The bearer goes only to our own hosts.
    QCoro::Task<QByteArray> fetchAgentImageBytes(QString path);

    // Study and curriculum.
    QCoro::Task<ApiResponse<QJsonObject>> studyToday();
    QCoro::Task<ApiResponse<QList<CurriculumItem>>> curriculum(QString subject);
    QCoro::Task<ApiResponse<QStringList>> curriculumSubjects();
    QCoro::Task<ApiResponse<QJsonObject>> curriculumToday();
    QCoro::Task<ApiResponse<QList<QJsonObject>>> generateCurriculum(QString subject);
    // The study task of one curriculum item (under "task" of the answer).
    QCoro::Task<ApiResponse<TaskModel>> curriculumStudyTask(qint64 itemId);
    QCoro::Task<ApiResponse<QJsonObject>> startReview(qint64 sessionId);
    QCoro::Task<ApiResponse<QJsonObject>> submitExam(qint64 examId, QJsonArray answers);

    // The study-goal profile and its catalogues.
    QCoro::Task<ApiResponse<StudyProfile>> studyProfile(); // data none: no profile yet
    struct StudyProfileForm {
        QString goalType;
        QString school;
        QString schoolCode;
        QString grade;
        QString currentGrade;
        QString targetYear;
        QString discipline;
        QString major;
        QString majorCode;
        QString examCode;
        QStringList subjects;
    };
    QCoro::Task<ApiResponse<QJsonObject>> saveStudyProfile(StudyProfileForm form);
    QCoro::Task<ApiResponse<CatalogSearchAnswer>> graduateSchools(QString query);
    QCoro::Task<ApiResponse<CatalogSearchAnswer>> graduateMajors(QString schoolCode, QString query);
    QCoro::Task<ApiResponse<ExamOptionsAnswer>> graduateExamOptions(QString schoolCode, QString majorCode);

    // The assistant's event stream for `token`, relative to the API base:
    // "/agent/stream?token=…", form-encoded (a space becomes "+").
    static QString streamUrl(const QString &token);
    // The Chinese text the assistant's screens show for a failure; `fallback`
    // for anything that is not a failure of the HTTP client.
    static QString errorMessage(const std::exception &error, const QString &fallback);
    static QString errorMessage(const std::exception_ptr &error, const QString &fallback);

private:
    ApiClient *m_client;
};

} // namespace bm

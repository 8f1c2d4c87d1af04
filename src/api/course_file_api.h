#pragma once

#include "api/api_client.h"
#include "models/course_file_model.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace bm {

// The user's uploaded course files and the import of courses from one:
// upload → text recognition → AI course recognition (polled) → confirm.
class CourseFileApi
{
public:
    explicit CourseFileApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // Anything but a list in the answer is no files.
    QCoro::Task<ApiResponse<QList<CourseFileModel>>> getUserFiles();
    // `progress` receives (bytes sent, bytes in total) while the body goes out.
    QCoro::Task<ApiResponse<UploadResultModel>> uploadFile(QString fileName, QByteArray bytes,
                                                           ProgressCallback progress = {});
    // The same, the body read from `localPath` while it is sent.
    QCoro::Task<ApiResponse<UploadResultModel>> uploadFileFromDisk(QString fileName, QString localPath,
                                                                   ProgressCallback progress = {});
    QCoro::Task<ApiResponse<OcrResultModel>> recognizeOcr(qint64 fileId);
    // The answer holds status ("FAILED" ends the import) and generationId.
    QCoro::Task<ApiResponse<QJsonObject>> startCourseGeneration(qint64 ocrId);
    // status "COMPLETED" (with the proposed `courses`), "FAILED", or anything
    // else while still running.
    QCoro::Task<ApiResponse<QJsonObject>> getGenerationStatus(qint64 generationId);
    // Creates the kept courses; the answer lists the created ones (anything
    // but a list is none).
    QCoro::Task<ApiResponse<QJsonArray>> confirmGeneration(qint64 generationId, QList<AiCourseItem> courses);
    // The answer holds deletedCount.
    QCoro::Task<ApiResponse<QJsonObject>> batchDeleteFiles(QList<qint64> fileIds);

private:
    QCoro::Task<ApiResponse<UploadResultModel>> sendUpload(MultipartForm form, ProgressCallback progress);

    ApiClient *m_client;
};

} // namespace bm

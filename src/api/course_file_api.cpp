/*
 * Builds the course file requests: the methods choose a path, a body and a converter and return
 * the client's task without awaiting it. The two uploads differ only in how the form gets its
 * bytes and meet in sendUpload. The import steps run in order and on different ids: the file id
 * for recognition, the OCR id to start generation, then the generation id for polling and
 * confirming.
 */
#include "api/course_file_api.h"

#include "api/endpoint_support.h"
#include "api/upload_parts.h"
#include "models/record_json.h"

namespace bm {

namespace {
// `action` goes into the path unescaped, so pass a plain ASCII literal. pathSegment brings the
// slash before the id: "ocr" and 7 give /course-files/ocr/7.
QString filesPath(const char *action, qint64 id)
{
    return QStringLiteral("/course-files/") + QLatin1String(action) + pathSegment(id);
}
} // namespace

QCoro::Task<ApiResponse<QList<CourseFileModel>>> CourseFileApi::getUserFiles()
{
    return m_client->get(QStringLiteral("/course-files"), {}, {}, &conv::lenientListOf<CourseFileModel>);
}

QCoro::Task<ApiResponse<UploadResultModel>> CourseFileApi::uploadFile(QString fileName, QByteArray bytes,
                                                                      ProgressCallback progress)
{
    return sendUpload(singleFileForm(fileName, bytes), std::move(progress));
}

QCoro::Task<ApiResponse<UploadResultModel>> CourseFileApi::uploadFileFromDisk(QString fileName, QString localPath,
                                                                              ProgressCallback progress)
{
    return sendUpload(singleFileFormFromDisk(fileName, localPath), std::move(progress));
}

QCoro::Task<ApiResponse<UploadResultModel>> CourseFileApi::sendUpload(MultipartForm form, ProgressCallback progress)
{
    RequestOptions options;
    options.onUploadProgress = std::move(progress);
    return m_client->postMultipart(QStringLiteral("/course-files/upload"), std::move(form), {},
                                   &UploadResultModel::fromJson, std::move(options));
}

QCoro::Task<ApiResponse<OcrResultModel>> CourseFileApi::recognizeOcr(qint64 fileId)
{
    return m_client->post(filesPath("ocr", fileId), {}, {}, &OcrResultModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseFileApi::startCourseGeneration(qint64 ocrId)
{
    return m_client->post(filesPath("preview", ocrId), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseFileApi::getGenerationStatus(qint64 generationId)
{
    return m_client->get(filesPath("generation", generationId), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonArray>> CourseFileApi::confirmGeneration(qint64 generationId, QList<AiCourseItem> courses)
{
    return m_client->post(filesPath("confirm", generationId), {}, JsonBody::fromText(recordsJsonText(courses)),
                          &conv::lenientList);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseFileApi::batchDeleteFiles(QList<qint64> fileIds)
{
    // The body is the bare array, not an object around it: ids 3 and 7 go out as [3,7]. Order and
    // duplicates are kept, and an empty list still sends the request.
    QJsonArray ids;
    for (qint64 id : fileIds)
        ids.append(id);
    return m_client->post(QStringLiteral("/course-files/batch-delete"), {}, ids, &conv::map);
}

} // namespace bm

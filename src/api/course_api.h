#pragma once

#include "api/api_client.h"
#include "models/course_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace bm {

// The course catalogue, the AI lecture materials of a course, its chapter
// practice and its recommended online videos.
class CourseApi
{
public:
    explicit CourseApi(ApiClient &client = ApiClient::shared())
        : m_client(&client)
    {
    }

    // The first page only: at most 20 courses.
    QCoro::Task<ApiResponse<QList<CourseModel>>> getCourses();
    QCoro::Task<ApiResponse<CourseModel>> getCourse(qint64 courseId);
    // `course` is a CourseModel's toJson().
    QCoro::Task<ApiResponse<CourseModel>> createCourse(JsonBody course);
    QCoro::Task<ApiResponse<CourseModel>> updateCourse(qint64 courseId, JsonBody course);
    QCoro::Task<ApiResponse<QJsonValue>> deleteCourse(qint64 courseId);

    // Lecture notes and slides.
    QCoro::Task<ApiResponse<QJsonObject>> getMaterialsStatus(qint64 courseId);
    QCoro::Task<ApiResponse<QJsonObject>> generateMaterials(qint64 courseId);
    QCoro::Task<ApiResponse<QJsonObject>> getMaterialContent(qint64 courseId);

    // Chapter practice.
    QCoro::Task<ApiResponse<QJsonObject>> getChapterPractice(qint64 courseId);
    QCoro::Task<ApiResponse<QJsonObject>> generateChapterPractice(qint64 courseId);
    QCoro::Task<ApiResponse<QJsonObject>> getChapterQuestions(qint64 courseId, qint64 chapter);
    // One {index, answer} map per question.
    QCoro::Task<ApiResponse<QJsonObject>> submitChapterPractice(qint64 courseId, qint64 chapter, QJsonArray answers);

    // Recommended videos on the outside video site; `videoId` is its bvid.
    QCoro::Task<ApiResponse<QJsonObject>> getCourseVideos(qint64 courseId);
    QCoro::Task<ApiResponse<QJsonObject>> getVideoPages(qint64 courseId, QString videoId);

private:
    ApiClient *m_client;
};

} // namespace bm

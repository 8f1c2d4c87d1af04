/*
 * Serves the course with three GETs and one POST. Main chapters are selected by level,
 * sub-chapters by level and category, and a lesson is read or completed by its id.
 */
#include "api/study_api.h"

#include "api/endpoint_support.h"

using namespace Qt::StringLiterals;

namespace bm {

QCoro::Task<ApiResponse<QList<CetMainChapter>>> StudyApi::mainChapters(QString level)
{
    return m_client->get(u"/study/main-chapters"_s, Query().add(u"level"_s, level), {}, &CetMainChapter::listFromJson);
}

QCoro::Task<ApiResponse<QList<CetSubChapter>>> StudyApi::subChapters(QString level, QString category)
{
    return m_client->get(u"/study/sub-chapters"_s, Query().add(u"level"_s, level).add(u"category"_s, category), {},
                         &CetSubChapter::listFromJson);
}

QCoro::Task<ApiResponse<CetLesson>> StudyApi::lesson(qint64 lessonId)
{
    return m_client->get(u"/study/lesson"_s + pathSegment(lessonId), {}, {}, &CetLesson::fromJson);
}

QCoro::Task<ApiResponse<QJsonObject>> StudyApi::completeLesson(qint64 lessonId)
{
    // Lesson 42 posts to /study/lesson/42/complete with empty query and body, so the path alone
    // says what was completed.
    return m_client->post(u"/study/lesson"_s + pathSegment(lessonId) + u"/complete"_s, {}, {}, &conv::map);
}

} // namespace bm

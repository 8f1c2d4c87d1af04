/*
 * Builds the requests for courses, their lecture materials, chapter practice and videos. Addresses
 * below a single course come from coursePath, and those of a single chapter from chapterPath on
 * top of it, so a change of prefix is made in one place. Course records are converted to
 * CourseModel, while materials, practice and videos come back as JSON maps for the caller to read.
 */
#include "api/course_api.h"

#include "api/endpoint_support.h"

namespace bm {

namespace {
// `rest` must start with its own slash or be empty: course 5 with "/videos" gives
// "/courses/5/videos", and without it "/courses/5".
QString coursePath(qint64 courseId, const QString &rest = {})
{
    return QStringLiteral("/courses") + pathSegment(courseId) + rest;
}

// `action` comes without a slash, which is added here: course 5, chapter 2 and "submit" give
// "/courses/5/chapter-practice/2/submit". It is read as Latin-1 up to the terminating null, so
// pass a plain literal.
QString chapterPath(qint64 courseId, qint64 chapter, const char *action)
{
    return coursePath(courseId,
                      QStringLiteral("/chapter-practice") + pathSegment(chapter) + QLatin1Char('/')
                          + QLatin1String(action));
}
} // namespace

QCoro::Task<ApiResponse<QList<CourseModel>>> CourseApi::getCourses()
{
    // The first page only: a user with more courses sees 20 of them.
    return m_client->get(QStringLiteral("/courses"), paged(1, 20), {}, &conv::itemsListOf<CourseModel>);
}

QCoro::Task<ApiResponse<CourseModel>> CourseApi::getCourse(qint64 courseId)
{
    return m_client->get(coursePath(courseId), {}, {}, &CourseModel::fromJson);
}

QCoro::Task<ApiResponse<CourseModel>> CourseApi::createCourse(JsonBody course)
{
    // The body is passed on as given, with no check or change of its fields; updateCourse does the
    // same.
    return m_client->post(QStringLiteral("/courses"), {}, course, &CourseModel::fromJson);
}

QCoro::Task<ApiResponse<CourseModel>> CourseApi::updateCourse(qint64 courseId, JsonBody course)
{
    return m_client->put(coursePath(courseId), {}, course, &CourseModel::fromJson);
}

QCoro::Task<ApiResponse<QJsonValue>> CourseApi::deleteCourse(qint64 courseId)
{
    return m_client->del(coursePath(courseId));
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getMaterialsStatus(qint64 courseId)
{
    return m_client->get(coursePath(courseId, QStringLiteral("/materials")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::generateMaterials(qint64 courseId)
{
    // Generating posts to the very address that getMaterialsStatus reads, so only the HTTP method
    // tells the two apart. Chapter practice has a separate "/generate" address instead.
    return m_client->post(coursePath(courseId, QStringLiteral("/materials")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getMaterialContent(qint64 courseId)
{
    return m_client->get(coursePath(courseId, QStringLiteral("/materials/content")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getChapterPractice(qint64 courseId)
{
    return m_client->get(coursePath(courseId, QStringLiteral("/chapter-practice")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::generateChapterPractice(qint64 courseId)
{
    return m_client->post(coursePath(courseId, QStringLiteral("/chapter-practice/generate")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getChapterQuestions(qint64 courseId, qint64 chapter)
{
    return m_client->get(chapterPath(courseId, chapter, "questions"), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::submitChapterPractice(qint64 courseId, qint64 chapter,
                                                                       QJsonArray answers)
{
    // The array is wrapped in an object under "answers" and goes out in the order given; nothing
    // here checks that each question has an answer.
    return m_client->post(chapterPath(courseId, chapter, "submit"), {},
                          OrderedJsonWriter().add(QStringLiteral("answers"), answers), &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getCourseVideos(qint64 courseId)
{
    return m_client->get(coursePath(courseId, QStringLiteral("/videos")), {}, {}, &conv::map);
}

QCoro::Task<ApiResponse<QJsonObject>> CourseApi::getVideoPages(qint64 courseId, QString videoId)
{
    // The video id is text, unlike the numeric course id, and goes through pathSegment too, which
    // also supplies the slash after "/videos".
    return m_client->get(
        coursePath(courseId, QStringLiteral("/videos") + pathSegment(videoId) + QStringLiteral("/pages")), {}, {},
        &conv::map);
}

} // namespace bm

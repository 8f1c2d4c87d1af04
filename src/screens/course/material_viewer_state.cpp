/*
 * Fetches a course's lecture notes and serves them to QML as reading rows or slides, both rebuilt
 * from the stored chapters on each read. start() settles the tab and queues load(), which asks the
 * course API and stores the chapters if there are some. The id is read when that load runs, so it
 * must be set by then: a later change signals but does not fetch again.
 */
#include "screens/course/material_viewer_state.h"

#include "api/course_api.h"
#include "api/request_owner.h"
#include "models/qml_value.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/guard.h"

#include <QMetaObject>

namespace bm {

MaterialViewerScreenState::MaterialViewerScreenState(QObject *parent)
    : QObject(parent)
{
    // Slides are built from both the chapters and the course name. Without these links a name set
    // after loading would leave QML with a deck built from the old one.
    connect(this, &MaterialViewerScreenState::chaptersChanged, this, &MaterialViewerScreenState::slidesChanged);
    connect(this, &MaterialViewerScreenState::courseNameChanged, this, &MaterialViewerScreenState::slidesChanged);
}

MaterialViewerScreenState::~MaterialViewerScreenState() = default;

CourseApi *MaterialViewerScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseApiProvider);
}

void MaterialViewerScreenState::setCourseIdValue(double id)
{
    // Compared after the fraction is dropped: 12.7 over a stored 12 counts as no change and sends
    // no signal.
    if (qint64(id) == m_courseId)
        return;
    m_courseId = qint64(id);
    Q_EMIT courseIdChanged();
}

void MaterialViewerScreenState::setCourseName(const QString &name)
{
    if (name == m_courseName)
        return;
    m_courseName = name;
    Q_EMIT courseNameChanged();
}

QVariantList MaterialViewerScreenState::readingRowsValue() const
{
    return qmlList(SlideBuilder::readingRows(m_chapters));
}

QVariantList MaterialViewerScreenState::slidesValue() const
{
    return qmlList(slides());
}

void MaterialViewerScreenState::start(bool openPpt)
{
    if (m_started)
        return;
    m_started = true;
    // The two flags are opposites, so equal values mean the wrong tab. From the default true,
    // start(true) flips to the slides and signals; start(false) changes nothing.
    if (m_showLecture == openPpt) {
        m_showLecture = !openPpt;
        Q_EMIT showLectureChanged();
    }
    // Queued, so properties set in the same turn of the event loop, such as the id, are in place
    // before load() reads them.
    QMetaObject::invokeMethod(
        this, [this] { load(); }, Qt::QueuedConnection);
}

void MaterialViewerScreenState::selectLecture(bool lecture)
{
    if (lecture == m_showLecture)
        return;
    Haptics::instance().selectionClick();
    m_showLecture = lecture;
    Q_EMIT showLectureChanged();
}

void MaterialViewerScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(QStringLiteral("/courses/%1").arg(m_courseId));
}

QCoro::Task<void> MaterialViewerScreenState::load()
{
    CourseApi *courses = api();
    auto alive = guard(this);
    QList<MaterialChapter> chapters;
    if (courses) {
        try {
            // The scope ends when the lambda returns, so it covers the making of the request and
            // does not stay open across the suspension below.
            auto call = [&] {
                RequestOwnerScope scope(this);
                return courses->getMaterialContent(m_courseId);
            }();
            const ApiResponse<QJsonObject> answer = co_await std::move(call);
            if (!alive)
                co_return;
            chapters = MaterialChapter::listFromContent(answer.data.value_or(QJsonObject()));
        } catch (const std::exception &) {
            // The page says the notes are not ready; no toast.
            chapters.clear();
        }
    }
    // The catch branch gets here without having checked, and the state may have been destroyed
    // during the wait.
    if (!alive)
        co_return;
    // Loading ends on success, on failure and when there is no API. An empty result leaves
    // m_chapters as it was.
    m_loading = false;
    Q_EMIT loadingChanged();
    if (!chapters.isEmpty()) {
        m_chapters = chapters;
        Q_EMIT chaptersChanged();
    }
}

} // namespace bm

#include "moc_material_viewer_state.cpp"

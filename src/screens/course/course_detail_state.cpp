/*
 * Keeps the state of one course's page: the course itself, the status of its generated materials,
 * and the actions on both. Setting the course id starts two independent loads. The material load
 * hands over to m_poll when generation is running, and the poll answers go through setMaterial()
 * until the status is no longer generating. Generating, downloading, deleting and editing are
 * coroutines behind thin wrappers; after a wait they check a guard on this before touching
 * members, because the page may be gone by then.
 */
#include "screens/course/course_detail_state.h"

#include "screens/course/course_file_names.h"

#include "api/course_api.h"
#include "models/course_color.h"
#include "platform/desktop_services.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "shell/routes.h"
#include "utils/decimal_text.h"
#include "utils/error_messages.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "utils/poll_loop.h"
#include "widgets/ios_helpers.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTemporaryDir>

namespace bm {

namespace {

// Gives a shared_ptr so that a coroutine holding it keeps the CourseApi alive across its waits.
// Without a container a new CourseApi is made for the call.
std::shared_ptr<CourseApi> courseApi()
{
    if (ProviderContainer *container = ProviderContainer::instance())
        return container->courseApiProvider().shared();
    return std::make_shared<CourseApi>();
}

} // namespace

CourseDetailState::CourseDetailState(QObject *parent)
    : QObject(parent)
    , m_poll(new PollLoop(this))
{
    connect(m_poll, &PollLoop::runningChanged, this, &CourseDetailState::pollingChanged);
    connect(m_poll, &PollLoop::finished, this, [this] {
        // Shown on READY alone; a failed generation gets no toast here. Material that is already
        // ready when the page loads starts no poll, so it gives no toast either.
        if (m_material && m_material->status == QLatin1String("READY"))
            toast(QStringLiteral("讲义与课件生成完成"));
    });
}

CourseDetailState::~CourseDetailState() = default;

void CourseDetailState::setCourseId(qint64 courseId)
{
    if (m_courseId == courseId)
        return;
    m_courseId = courseId;
    Q_EMIT courseIdChanged();
    // The loads are queued on the first new id alone. Queuing lets the caller finish first, and
    // m_courseId is read when the loads run.
    if (m_started)
        return;
    m_started = true;
    // Both loads start together; neither waits for the other.
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadCourse();
            loadMaterial();
        },
        Qt::QueuedConnection);
}

QString CourseDetailState::name() const
{
    return m_course ? m_course->name : QString();
}

QColor CourseDetailState::courseColor() const
{
    return CourseColor::color(m_course ? m_course->color : QJsonValue());
}

QStringList CourseDetailState::infoLines() const
{
    QStringList lines;
    if (!m_course)
        return lines;
    if (m_course->teacher)
        lines << QStringLiteral("教师: ") + *m_course->teacher;
    if (m_course->credit)
        lines << QStringLiteral("学分: ") + decimalText(*m_course->credit);
    if (m_course->semester)
        lines << QStringLiteral("学期: ") + *m_course->semester;
    return lines;
}

QString CourseDetailState::description() const
{
    return m_course ? m_course->description.value_or(QString()) : QString();
}

QVariantList CourseDetailState::slotList() const
{
    QVariantList out;
    if (!m_course || !m_course->schedules)
        return out;
    for (const ScheduleModel &s : *m_course->schedules) {
        // The two-string arg() fills %2 and %3 in one pass: day 1 from 08:00 to 09:40 gives "周1
        // 08:00 - 09:40".
        out.append(QVariantMap{
            {QStringLiteral("line"), QStringLiteral("周%1  %2 - %3").arg(s.dayOfWeek).arg(s.startTime, s.endTime)},
            {QStringLiteral("location"), s.location.value_or(QString())}});
    }
    return out;
}

CourseDetailState::MaterialsCase CourseDetailState::materialsCase() const
{
    // Before the first answer a default-constructed status is judged; a status that is none of the
    // three counts as not generated.
    const CourseMaterialsStatus m = m_material.value_or(CourseMaterialsStatus{});
    if (m.isReady())
        return Ready;
    if (m.isGenerating())
        return Generating;
    if (m.isFailed())
        return Failed;
    return NotGenerated;
}

QString CourseDetailState::readyLine() const
{
    QString line = QStringLiteral("已生成");
    if (m_material && m_material->chapterCount)
        line += QStringLiteral(" · 共 %1 章").arg(*m_material->chapterCount);
    return line + QStringLiteral("（含 Brenmoor 水印）");
}

QString CourseDetailState::failureLine() const
{
    const QString reason =
        m_material ? m_material->errorMessage.value_or(QStringLiteral("未知原因")) : QStringLiteral("未知原因");
    return QStringLiteral("生成失败：") + reason;
}

bool CourseDetailState::polling() const
{
    return m_poll->isRunning();
}

void CourseDetailState::toast(const QString &message, bool isError)
{
    IOSToast::show(this, message, isError);
    Q_EMIT toastShown(message, isError);
}

void CourseDetailState::setMaterial(const CourseMaterialsStatus &material)
{
    m_material = material;
    Q_EMIT materialsChanged();
}

// There are three outcomes: an answer sets the course, a refusal leaves both course and error
// empty, and an exception gives a friendly error text.
QCoro::Task<void> CourseDetailState::loadCourse()
{
    auto alive = guard(this);
    const std::shared_ptr<CourseApi> api = courseApi();
    std::optional<CourseModel> course;
    QString error;
    try {
        // A refusal is an answer without a course: "课程不存在", not the
        // server's text.
        auto request = unlessRefused(api->getCourse(m_courseId));
        const std::optional<ApiResponse<CourseModel>> response = co_await std::move(request);
        if (response)
            course = response->data;
    } catch (const std::exception &e) {
        error = friendlyErrorMessage(e, QStringLiteral("课程加载失败"));
    }
    if (!alive)
        co_return;
    // A later reload keeps what was shown when it gets no answer.
    if (error.isEmpty() || m_loading) {
        // During a retry m_loading is still true here, so a failure stores its error and empties
        // the course; after a failed reload from runEdit() it is false and both stay as they were.
        // A refusal has no error text, so it does replace the course.
        m_course = course;
        m_loadError = error;
    }
    m_loading = false;
    Q_EMIT courseChanged();
}

void CourseDetailState::retryLoad()
{
    // Works only from a stored error, so two taps start one request: the first sets m_loading and
    // clears the error.
    if (m_loading || m_loadError.isEmpty())
        return;
    m_loading = true;
    m_loadError.clear();
    Q_EMIT courseChanged();
    loadCourse();
}

void CourseDetailState::startPoll()
{
    // The verdict is Stop when the page is gone or the status has left generating, and Continue
    // while it is generating or when a request fails.
    m_poll->start(pollIntervalMs, 0, [this]() -> QCoro::Task<PollLoop::Verdict> {
        auto alive = guard(this);
        const std::shared_ptr<CourseApi> api = courseApi();
        try {
            const ApiResponse<QJsonObject> response = co_await api->getMaterialsStatus(m_courseId);
            if (!alive)
                co_return PollLoop::Verdict::Stop;
            setMaterial(CourseMaterialsStatus::fromJson(response.data.value_or(QJsonObject())));
        } catch (const std::exception &) {
            // No answer: the card stays, the poll goes on.
            co_return PollLoop::Verdict::Continue;
        }
        // Reached only after a successful answer, so setMaterial() has filled m_material.
        co_return m_material->isGenerating() ? PollLoop::Verdict::Continue : PollLoop::Verdict::Stop;
    });
}

// Run at the start and again by runGenerate(); this is where polling begins, and only for material
// that is generating.
QCoro::Task<void> CourseDetailState::loadMaterial()
{
    auto alive = guard(this);
    const std::shared_ptr<CourseApi> api = courseApi();
    try {
        const ApiResponse<QJsonObject> response = co_await api->getMaterialsStatus(m_courseId);
        if (!alive)
            co_return;
        setMaterial(CourseMaterialsStatus::fromJson(response.data.value_or(QJsonObject())));
        if (m_material->isGenerating())
            startPoll();
    } catch (const std::exception &) {
        // The card keeps what it showed.
    }
}

void CourseDetailState::generate()
{
    runGenerate();
}

QCoro::Task<void> CourseDetailState::runGenerate()
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const std::shared_ptr<CourseApi> api = courseApi();
    try {
        const ApiResponse<QJsonObject> response = co_await api->generateMaterials(m_courseId);
        if (!alive)
            co_return;
        setMaterial(CourseMaterialsStatus::fromJson(response.data.value_or(QJsonObject())));
        if (m_material->isGenerating()) {
            toast(QStringLiteral("AI 正在生成全章节讲义与课件，约需 1~3 分钟"));
            // Reads the status again and starts the poll if it is still generating. loadMaterial()
            // catches its own exceptions, so a failed read there does not bring up the toast
            // below, which is about the trigger request.
            co_await loadMaterial();
        }
    } catch (const std::exception &) {
        if (alive)
            toast(QStringLiteral("触发生成失败，请重试"), true);
    }
}

QString CourseDetailState::downloadFolder()
{
    static QString folder;
    // The folder is reused for later downloads while it exists; if it was deleted, a new one is
    // made.
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder;
    // QTemporaryDir makes the folder with a random name, readable by this
    // user only; it stays for the run so that the opened files stay too.
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("brenmoor-downloads-XXXXXX")));
    if (!dir.isValid())
        return {};
    // Otherwise the destructor would delete the folder as this function returns.
    dir.setAutoRemove(false);
    folder = dir.path();
    return folder;
}

QString CourseDetailState::downloadName(const QString &courseName, bool slides)
{
    return courseMaterialFileName(courseName, slides);
}

void CourseDetailState::download(bool slides)
{
    runDownload(slides);
}

QCoro::Task<void> CourseDetailState::runDownload(bool slides)
{
    // One download runs at a time, and until a status has arrived there is no link to follow.
    if (!m_material || m_downloading)
        co_return;
    // This is a copy of the link, since a poll answer may replace m_material during the wait.
    const std::optional<QString> link = slides ? m_material->pptUrl : m_material->docUrl;
    if (!link)
        co_return;
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    m_downloading = true;
    Q_EMIT downloadingChanged();
    // Turns true once the file has been opened, so a finished download that cannot be opened ends
    // in the failure toast as well.
    bool ok = false;
    try {
        const QString folder = downloadFolder();
        if (folder.isEmpty())
            throw FileWriteError("no download folder");
        const QString path = QDir(folder).filePath(downloadName(name(), slides));
        co_await ApiClient::shared().downloadToFile(*link, path);
        if (alive) {
            toast(QStringLiteral("下载完成，正在打开…"));
            ok = DesktopServices::instance().openLocalPath(path);
        }
    } catch (const std::exception &) {
        ok = false;
    }
    if (!alive)
        co_return;
    if (!ok)
        toast(QStringLiteral("下载失败，请重试"), true);
    m_downloading = false;
    Q_EMIT downloadingChanged();
}

void CourseDetailState::confirmDelete()
{
    runDelete();
}

QCoro::Task<void> CourseDetailState::runDelete()
{
    auto alive = guard(this);
    Haptics::instance().lightImpact();
    const std::optional<bool> confirmed = co_await IOSDialog::confirmDelete(
        QStringLiteral("删除课程"), QStringLiteral("确定要删除「%1」吗？此操作不可恢复。").arg(name()));
    // confirmed is an optional, and comparing it with true makes an empty one count as a no, just
    // like false.
    if (!alive || confirmed != true)
        co_return;
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        co_return;
    bool ok = false;
    QString failure;
    try {
        ok = co_await container->coursesNotifier()->deleteCourse(m_courseId);
    } catch (const std::exception &e) {
        failure = friendlyErrorMessage(e, QStringLiteral("删除失败，请重试"));
    }
    if (!alive)
        co_return;
    // deleteCourse() can fail by returning false or by throwing; the first leaves failure empty,
    // so the general text is used.
    if (!ok) {
        toast(failure.isEmpty() ? QStringLiteral("删除失败，请重试") : failure, true);
        co_return;
    }
    toast(QStringLiteral("课程已删除"));
    if (AppRouter *router = AppRouter::instance())
        router->go(QStringLiteral("/courses"));
}

void CourseDetailState::edit()
{
    runEdit();
}

QCoro::Task<void> CourseDetailState::runEdit()
{
    AppRouter *router = AppRouter::instance();
    if (!router || !m_course)
        co_return;
    auto alive = guard(this);
    // The form gets a copy of the course as page data, and this coroutine goes on when push()
    // finishes.
    co_await router->push(QStringLiteral("/courses/%1/edit").arg(m_courseId), QVariant::fromValue(*m_course));
    // Whatever the form gave back, the course is fetched again.
    if (alive)
        co_await loadCourse();
}

void CourseDetailState::openChapterPractice()
{
    // name() is empty until the course has loaded, so the page can be opened before that, with an
    // empty courseName.
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/chapter-practice/%1").arg(m_courseId),
                         QVariantMap{{QStringLiteral("courseName"), name()}});
}

void CourseDetailState::openVideos()
{
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/videos/%1").arg(m_courseId),
                         QVariantMap{{QStringLiteral("courseName"), name()}});
}

void CourseDetailState::openMaterial(bool slides)
{
    // The id travels in the route and the tab as an argument: slides open "ppt", the notes "doc".
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(QStringLiteral("/courses/material/%1").arg(m_courseId),
                         QVariantMap{{QStringLiteral("courseName"), name()},
                                     {QStringLiteral("tab"), slides ? QStringLiteral("ppt") : QStringLiteral("doc")}});
}

void CourseDetailState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(QStringLiteral("/courses"));
}

} // namespace bm

#include "moc_course_detail_state.cpp"

/*
 * Takes one picked document or picture through upload and recognition, then opens the confirmation
 * page with the result. Both pick coroutines check the choice first and end in runImport, which
 * sends through the Sender it is given: one holds the bytes, the other a path on disk. runImport
 * resets the busy flag, step, progress and status line at the start, and every change to them is
 * announced through the single changed() signal. The object can be destroyed while a coroutine is
 * suspended, so a guard taken beforehand is tested before members are used again.
 */
#include "screens/course/course_file_upload_screen_state.h"

#include "api/course_file_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "screens/course/upload_name.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

} // namespace

CourseFileUploadScreenState::CourseFileUploadScreenState(QObject *parent)
    : QObject(parent)
{
}

CourseFileUploadScreenState::~CourseFileUploadScreenState() = default;

CourseFileApi *CourseFileUploadScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseFileApiProvider);
}

QString CourseFileUploadScreenState::fileNameText() const
{
    // An unset name and an empty one both give the placeholder, so the line is not blank.
    return m_fileName && !m_fileName->isEmpty() ? *m_fileName : u"处理中..."_s;
}

double CourseFileUploadScreenState::uploadFraction(qint64 sent, qint64 total)
{
    // A total of 0 or less gives 0 and avoids the division. The casts matter too: 3 of 8 gives
    // 0.375, where integer division would give 0.
    return total >= 1 ? double(sent) / double(total) : 0.0;
}

QString CourseFileUploadScreenState::uploadStatus(bool picture, double fraction)
{
    const QString prefix = picture ? u"正在上传图片... "_s : u"正在上传文件... "_s;
    // The cast cuts off the decimals, so 0.999 shows 99% and 100% appears once everything is sent.
    return prefix + QString::number(qint64(fraction * 100)) + u"%"_s;
}

QString CourseFileUploadScreenState::stepIconFor(int step)
{
    if (step == 0)
        return u"cloud_upload"_s;
    if (step == 1)
        return u"transform"_s;
    // Any step other than 0 or 1 ends up here.
    return u"auto_awesome"_s;
}

void CourseFileUploadScreenState::toast(const QString &message)
{
    IOSToast::show(this, message, true);
    Q_EMIT toastShown(message, true);
}

void CourseFileUploadScreenState::fail(const QString &message)
{
    // The state goes back to idle before the toast, so whoever handles toastShown sees the import
    // as ended. Clearing m_showProgress hides the panel; the old progress and text stay until
    // runImport resets them.
    m_uploading = false;
    m_showProgress = false;
    Q_EMIT changed();
    toast(message);
}

void CourseFileUploadScreenState::showUploadActionSheet()
{
    if (m_uploading)
        return;
    // The sheet can outlive this page, and a QPointer turns null when the object is destroyed, so
    // a late tap does nothing.
    QPointer<CourseFileUploadScreenState> self(this);
    QList<ActionSheetItem> items{
        {u"选择文件（PDF / Word / Excel / CSV）"_s,
         [self] {
             // The returned Task is dropped on purpose: a QCoro coroutine starts at the call and
             // runs on without it.
             if (self)
                 self->pickAndUpload();
         }},
        {u"选择图片（识别课程名称）"_s,
         [self] {
             if (self)
                 self->pickImageAndUpload();
         }},
    };
    IOSDialog::actionSheet(items, u"选择上传方式"_s, u"图片只会识别课程名称，其他格式按表格流程处理"_s);
}

void CourseFileUploadScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    // With no page underneath to return to, the course list is the fallback.
    if (router->canPop())
        router->pop();
    else
        router->go(u"/courses"_s);
}

QCoro::Task<void> CourseFileUploadScreenState::pickAndUpload()
{
    if (m_uploading)
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    // The document stays on disk: only the dialog's answer is taken here,
    // the file is checked by its size and read as it is sent (a whole
    // 10 MB read would hold the UI thread for tens of milliseconds).
    auto dialog = FileDialogs::instance().openFile(filefilters::courseFiles());
    const std::optional<QString> path = co_await std::move(dialog);
    // m_uploading is tested a second time because another import may have started while the dialog
    // was open.
    if (!alive || m_uploading)
        co_return;
    // No path means the dialog was cancelled, which ends without a message.
    if (!path || path->isEmpty())
        co_return;
    PickedFile picked;
    picked.path = *path;
    picked.name = QFileInfo(*path).fileName();
    {
        QFile file(*path);
        // Opening the file is the test for readability. A folder or a file that won't open counts
        // as size 0 and so shares the message for empty files. The block closes the file before
        // the upload opens it again.
        const bool readable = QFileInfo(*path).isFile() && file.open(QIODevice::ReadOnly);
        picked.size = readable ? file.size() : 0;
    }
    if (picked.size <= 0) {
        toast(u"无法读取文件内容"_s);
        co_return;
    }
    // Exactly 10 MB (10485760 bytes) still passes; one byte more is refused.
    if (picked.size > maxBytes) {
        toast(u"文件大小超过 10MB 限制"_s);
        co_return;
    }
    co_await doUploadFromDisk(picked.name, picked.path);
}

QCoro::Task<void> CourseFileUploadScreenState::pickImageAndUpload()
{
    if (m_uploading)
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    std::optional<PickedImage> picked;
    // The flag carries the failure out of the try block, so the alive and busy checks run before
    // any toast.
    bool unreadable = false;
    try {
        auto picking = pickImageFile();
        picked = co_await std::move(picking);
    } catch (const std::exception &) {
        unreadable = true;
    }
    if (!alive || m_uploading)
        co_return;
    // Nothing picked and nothing thrown is a cancel. A throw skips the read and goes on to the
    // checks below.
    if (!unreadable && !picked)
        co_return;
    UploadName::Picture picture;
    if (!unreadable) {
        // Reading and any re-encoding run on a worker thread.
        const QString at = picked->path();
        // The lambda copies the path and touches no member, since this object may be gone before
        // the worker finishes.
        auto reading = QtConcurrent::run([at] { return UploadName::readPicture(at, maxBytes); });
        picture = co_await std::move(reading);
        if (!alive || m_uploading)
            co_return;
    }
    if (!picture.readable) {
        toast(u"无法读取图片内容"_s);
        co_return;
    }
    if (picture.pickedSize == 0) {
        toast(u"图片内容为空"_s);
        co_return;
    }
    // The limit is applied to the size as picked, not to the length of bytes, which re-encoding
    // may have changed.
    if (picture.pickedSize > maxBytes) {
        toast(u"图片大小超过 10MB 限制"_s);
        co_return;
    }
    co_await doUpload(picture.uploadName, std::move(picture.bytes), true);
}

void CourseFileUploadScreenState::onUploadProgress(bool picture, qint64 sent, qint64 total)
{
    const double fraction = uploadFraction(sent, total);
    // The upload fills the first 40% of the bar while the text counts the file alone: at half sent
    // the bar stands at 0.2 and the text says 50%.
    m_progress = 0.4 * fraction;
    m_statusText = uploadStatus(picture, fraction);
    Q_EMIT changed();
}

QCoro::Task<void> CourseFileUploadScreenState::doUpload(QString name, QByteArray bytes, bool picture)
{
    // The lambda is mutable because it moves the bytes out, so it can send only once; runImport
    // calls it once. The name is copied, as the original is moved into runImport below.
    Sender send = [name, bytes = std::move(bytes)](CourseFileApi &files, ProgressCallback progress) mutable {
        return files.uploadFile(name, std::move(bytes), std::move(progress));
    };
    co_await runImport(std::move(name), picture, std::move(send));
}

QCoro::Task<void> CourseFileUploadScreenState::doUploadFromDisk(QString name, QString localPath)
{
    // The client reads the file as it sends it.
    Sender send = [name, localPath](CourseFileApi &files, ProgressCallback progress) {
        return files.uploadFileFromDisk(name, localPath, std::move(progress));
    };
    // Only documents come this way, hence the fixed false, which selects the document wording.
    co_await runImport(std::move(name), false, std::move(send));
}

QCoro::Task<void> CourseFileUploadScreenState::runImport(QString name, bool picture, Sender send)
{
    CourseFileApi *files = api();
    // The busy test is repeated here because doUpload and doUploadFromDisk can be called without a
    // pick.
    if (!files || m_uploading)
        co_return;
    auto alive = guard(this);
    // Set before the first suspension, so a second import started meanwhile is turned away.
    m_uploading = true;
    m_showProgress = true;
    m_progress = 0;
    m_currentStep = 0;
    m_fileName = name;
    m_statusText = picture ? u"正在上传图片..."_s : u"正在上传文件..."_s;
    Q_EMIT changed();

    // Stays empty on success. Each failure below only fills it in, and the end of the coroutine
    // does the resetting in one place.
    std::optional<QString> failure;
    try {
        QPointer<CourseFileUploadScreenState> self(this);
        ProgressCallback progress = [self, picture](qint64 sent, qint64 total) {
            // Reports that arrive after the page is gone or the import has ended are dropped.
            if (self && self->m_uploading)
                self->onUploadProgress(picture, sent, total);
        };
        auto uploading = send(*files, std::move(progress));
        const ApiResponse<UploadResultModel> upload = co_await std::move(uploading);
        if (!alive)
            co_return;
        if (!upload.data) {
            failure = upload.message;
        } else {
            m_currentStep = 1;
            m_progress = 0.45;
            m_statusText = picture ? u"正在识别图片课程..."_s : u"正在解析文件内容..."_s;
            Q_EMIT changed();
            auto recognizing = files->recognizeOcr(upload.data->fileId);
            const ApiResponse<OcrResultModel> ocr = co_await std::move(recognizing);
            if (!alive)
                co_return;
            const QString unreadText = picture ? u"图片识别失败"_s : u"文件解析失败"_s;
            // The order counts: data must exist before its status is read, and the id is tested
            // last because the hand-over dereferences it.
            if (!ocr.data) {
                failure = ocr.message;
            } else if (ocr.data->status == "FAILED"_L1) {
                // A missing reason and an empty one both fall back to the general text.
                const QString reason = ocr.data->error.value_or(QString());
                failure = reason.isEmpty() ? unreadText : reason;
            } else if (!ocr.data->ocrId) {
                // Nothing to hand over: the confirmation needs the id.
                failure = unreadText;
            } else {
                m_progress = 0.95;
                m_statusText = u"解析完成，正在跳转..."_s;
                Q_EMIT changed();
                if (AppRouter *router = AppRouter::instance()) {
                    router->pushPage(
                        u"/courses/upload/confirm"_s,
                        QVariantMap{{u"ocrId"_s, double(*ocr.data->ocrId)}, {u"fileName"_s, upload.data->fileName}});
                }
            }
        }
    } catch (const ApiError &e) {
        // This handler stands before the one for std::exception, which would otherwise take an
        // ApiError as well. A refusal shows the server's words alone; other errors get the prefix.
        if (!alive)
            co_return;
        failure = e.isRefused() ? e.serverMessage() : u"处理失败: "_s + errorText(e);
    } catch (const UploadFileUnreadable &) {
        // The document was checked when picked and has gone since (moved,
        // deleted, a drive taken away): the same words as an unreadable pick.
        if (!alive)
            co_return;
        failure = u"无法读取文件内容"_s;
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        failure = u"处理失败: "_s + errorText(e);
    }
    if (!alive)
        co_return;
    if (failure) {
        fail(*failure);
    } else {
        // m_showProgress stays set, so the panel remains, while areaBusy turns false and the
        // upload area shows its prompt again.
        m_uploading = false;
        Q_EMIT changed();
    }
}

} // namespace bm

#include "moc_course_file_upload_screen_state.cpp"

/*
 * Asks the server for the text of one uploaded file and keeps the outcome as a text with a
 * recognition id, or as an error. start() queues the first run and retry() repeats it; both go
 * through startOcr(), which lets one request run at a time. The shown text, its cut flag and its
 * length are worked out from the stored text on each read, and goToPreview() passes the
 * recognition id on to the confirmation page.
 */
#include "screens/course/ocr_preview_screen_state.h"

#include "api/course_file_api.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/variant_number.h"

#include <QMetaObject>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

QString errorText(const std::exception &e)
{
    return friendlyErrorMessage(e, QString::fromUtf8(e.what()));
}

} // namespace

OcrPreviewScreenState::OcrPreviewScreenState(QObject *parent)
    : QObject(parent)
{
}

OcrPreviewScreenState::~OcrPreviewScreenState() = default;

CourseFileApi *OcrPreviewScreenState::api() const
{
    return ProviderContainer::provided(&ProviderContainer::courseFileApiProvider);
}

QVariant OcrPreviewScreenState::fileIdValue() const
{
    return m_fileId ? QVariant(double(*m_fileId)) : QVariant();
}

void OcrPreviewScreenState::setFileIdValue(const QVariant &id)
{
    // A value that is not a number clears the id, and startOcr() then reports the missing file
    // instead of asking.
    std::optional<qint64> next;
    if (isNumber(id))
        next = wholePart(id);
    if (next == m_fileId)
        return;
    m_fileId = next;
    Q_EMIT argumentsChanged();
}

void OcrPreviewScreenState::setFileName(const QString &name)
{
    if (name == m_fileName)
        return;
    m_fileName = name;
    Q_EMIT argumentsChanged();
}

// Steps from newline to newline. With 2 lines, "a\nb\nc" ends at position 4 of 5 and gives "a\nb",
// cut. "a\nb\n" ends at 4 of 4, so it comes back whole and not cut: a final newline alone does not
// count as a further line.
QString OcrPreviewScreenState::firstLines(const QString &text, int lines, bool *cut)
{
    qsizetype at = 0;
    for (int n = 0; n < lines; ++n) {
        const qsizetype next = text.indexOf(QLatin1Char('\n'), at);
        if (next < 0) {
            if (cut)
                *cut = false;
            return text;
        }
        at = next + 1;
    }
    // `at` is past the newline that ends line `lines`: the rest is cut.
    if (cut)
        *cut = at < text.size();
    // The -1 drops the newline that ends the last kept line, so the ellipsis of shownText()
    // follows its text directly.
    return at < text.size() ? text.left(at - 1) : text;
}

QString OcrPreviewScreenState::shownText() const
{
    bool cut = false;
    const QString shown = firstLines(m_rawText.value_or(QString()), maxLines, &cut);
    return cut ? shown + u"…"_s : shown;
}

bool OcrPreviewScreenState::textCut() const
{
    bool cut = false;
    firstLines(m_rawText.value_or(QString()), maxLines, &cut);
    return cut;
}

QString OcrPreviewScreenState::lengthText() const
{
    // QString counts UTF-16 units: a character beyond the BMP counts 2.
    return QString::number(m_rawText.value_or(QString()).size()) + u" 字"_s;
}

void OcrPreviewScreenState::start()
{
    if (m_started)
        return;
    m_started = true;
    // Queued, so a file id assigned in the same turn of the event loop is there before startOcr()
    // looks for it.
    QMetaObject::invokeMethod(
        this, [this] { startOcr(); }, Qt::QueuedConnection);
}

void OcrPreviewScreenState::retry()
{
    if (m_processing)
        return;
    startOcr();
}

QCoro::Task<void> OcrPreviewScreenState::startOcr()
{
    if (m_processing)
        co_return;
    // Tested before the API is looked up, so the page shows this error even when no API is
    // provided.
    if (!m_fileId) {
        // No file to ask about: the page was opened without its id.
        m_error = u"缺少文件信息，无法识别"_s;
        Q_EMIT changed();
        co_return;
    }
    CourseFileApi *files = api();
    if (!files)
        co_return;
    auto alive = guard(this);
    Haptics::instance().selectionClick();
    m_processing = true;
    // Only the error is reset. The text and recognition id of an earlier run stay until a new
    // result replaces them.
    m_error.reset();
    Q_EMIT changed();
    try {
        auto call = files->recognizeOcr(*m_fileId);
        const ApiResponse<OcrResultModel> answer = co_await std::move(call);
        if (!alive)
            co_return;
        m_processing = false;
        if (!answer.data) {
            // Three outcomes: no data gives the server's message, "FAILED" gives its reason or a
            // fixed text if that is empty, and any other status is stored as a result.
            m_error = answer.message;
        } else if (answer.data->status == "FAILED"_L1) {
            const QString reason = answer.data->error.value_or(QString());
            m_error = reason.isEmpty() ? u"文件识别失败，请尝试使用其他格式的文件"_s : reason;
        } else {
            m_rawText = answer.data->rawText;
            m_ocrId = answer.data->ocrId;
        }
    } catch (const ApiError &e) {
        // The exception may arrive after the state was destroyed, so the check comes before any
        // member is touched.
        if (!alive)
            co_return;
        m_processing = false;
        // ApiError is also a std::exception, so this handler must stay first. A refusal shows the
        // server's own words; other errors get the prefix.
        m_error = e.isRefused() ? e.serverMessage() : u"识别失败: "_s + errorText(e);
    } catch (const std::exception &e) {
        if (!alive)
            co_return;
        m_processing = false;
        m_error = u"识别失败: "_s + errorText(e);
    }
    // Sent once after all fields are set, so bindings never read a half-updated result.
    Q_EMIT changed();
}

void OcrPreviewScreenState::goToPreview()
{
    // Without a recognition id the confirmation page would have nothing to work on, so the call
    // does nothing.
    if (!m_ocrId)
        return;
    if (AppRouter *router = AppRouter::instance()) {
        router->pushPage(u"/courses/upload/confirm"_s,
                         QVariantMap{{u"ocrId"_s, double(*m_ocrId)}, {u"fileName"_s, m_fileName}});
    }
}

void OcrPreviewScreenState::goBack()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        return;
    if (router->canPop())
        router->pop();
    else
        router->go(u"/courses/files"_s);
}

} // namespace bm

#include "moc_ocr_preview_screen_state.cpp"

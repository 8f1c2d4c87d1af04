/*
 * Backs the page that writes a new post or edits an existing one, together with the selection
 * object its mention sheet works on. setPost loads the incoming post into the text, picture, video
 * and cover fields; the media and mention flows then change those fields, and publish sends them
 * as a create or an update. The network and picker work runs in coroutines that share these fields
 * and the busy flags. The page can be destroyed while one of them is suspended, so each checks its
 * guard after an await before touching a member.
 */
#include "post_compose_state.h"

#include "api/request_owner.h"
#include "api/upload_api.h"
#include "models/qml_value.h"
#include "platform/haptics.h"
#include "shell/routes.h"
#include "utils/clock.h"
#include "utils/error_messages.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QFile>
#include <QFileInfo>
#include <QJSValue>

using namespace Qt::StringLiterals;

namespace bm {

namespace {
const QString kPublishFailed = u"发布失败，请重试"_s;
const QString kUploadFailed = u"上传失败，请重试"_s;
} // namespace

// ---- mentions ---------------------------------------------------------------------------

MentionSelection::MentionSelection(QList<MentionCandidate> candidates, QList<qint64> selected, QObject *parent)
    : QObject(parent)
    , m_candidates(std::move(candidates))
    , m_selected(std::move(selected))
{
}

QVariantList MentionSelection::candidatesValue() const
{
    return qmlList(m_candidates);
}

// Ids leave as doubles because a QML number is a double; isSelected and toggle convert them back.
// Whole numbers survive the trip exactly up to 2^53.
QVariantList MentionSelection::selectedValue() const
{
    QVariantList out;
    for (qint64 id : m_selected)
        out.append(double(id));
    return out;
}

bool MentionSelection::isSelected(double userId) const
{
    return m_selected.contains(qint64(userId));
}

void MentionSelection::toggle(double userId)
{
    const qint64 id = qint64(userId);
    // removeOne reports whether the id was there, so one call both deselects and tells whether to
    // select. A newly selected id goes to the end, which keeps the list in the order of choosing.
    if (!m_selected.removeOne(id))
        m_selected.append(id);
    // Raised before the signal, so a handler that reads the revision already sees the new value.
    ++m_revision;
    Q_EMIT selectionChanged();
}

// Turns follow rows into candidates with one entry per user id, skipping rows that lack an id or a
// nickname. A repeated id keeps its first position but takes the latest nickname: rows (7, "A"),
// (9, "B"), (7, "C") give (7, "C"), (9, "B").
QList<MentionCandidate> mentionCandidates(const QList<FollowRow> &rows)
{
    QList<MentionCandidate> out;
    for (const FollowRow &row : rows) {
        if (!row.hasUserId || !row.hasNickname)
            continue;
        auto same =
            std::find_if(out.begin(), out.end(), [&](const MentionCandidate &c) { return c.userId == row.userId; });
        if (same != out.end())
            same->nickname = row.nickname;
        else
            out.append(MentionCandidate{row.userId, row.nickname});
    }
    return out;
}

// Adds an "@nickname" for each id that is among the known candidates and whose mention the text
// does not contain yet, so running it again after another visit to the sheet does not repeat
// names. Each mention ends with a space, and one added to non-empty text also gets a space in
// front: empty text with "Ann" and "Bo" becomes "@Ann ", then "@Ann  @Bo " with two spaces
// between.
QString appendMentions(QString text, const QList<qint64> &ids, const QList<MentionCandidate> &known)
{
    for (qint64 id : ids) {
        auto it = std::find_if(known.begin(), known.end(), [&](const MentionCandidate &c) { return c.userId == id; });
        if (it == known.end())
            continue;
        const QString mention = u"@"_s + it->nickname;
        if (text.contains(mention))
            continue;
        if (text.isEmpty())
            text = mention + u" "_s;
        else
            text += u" "_s + mention + u" "_s;
    }
    return text;
}

// ---- the page ---------------------------------------------------------------------------

PostComposeState::PostComposeState(QObject *parent)
    : QObject(parent)
{
}

void PostComposeState::setPost(const QVariant &post)
{
    // A map written in QML arrives as a script value.
    m_post = post.metaType() == QMetaType::fromType<QJSValue>() ? post.value<QJSValue>().toVariant() : post;
    // All fields are filled before the first signal goes out, so a handler of any of the three
    // reads the new post throughout and not a mix of old and new values.
    m_input = PostComposeInput::fromRouteValue(m_post);
    m_text = m_input.content;
    m_images = m_input.imageUrls;
    m_video = m_input.videoUrl;
    m_cover = m_input.videoCoverUrl;
    Q_EMIT postChanged();
    Q_EMIT textChanged();
    Q_EMIT mediaChanged();
}

QString PostComposeState::title() const
{
    return m_input.isEdit ? u"编辑帖子"_s : u"发布动态"_s;
}

void PostComposeState::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

QString PostComposeState::mentionLabel() const
{
    if (m_mentioned.isEmpty())
        return u"@ 提及成员"_s;
    return u"已选 %1 人"_s.arg(m_mentioned.size());
}

// The flag is a reference to one of the page's busy members; all of them share the one busyChanged
// signal.
void PostComposeState::setBusy(bool &flag, bool on)
{
    flag = on;
    Q_EMIT busyChanged();
}

void PostComposeState::fail(const QString &message)
{
    Haptics::instance().heavyImpact();
    IOSToast::show(this, message, true);
}

void PostComposeState::goBack()
{
    Haptics::instance().selectionClick();
    // Opened as the first page there is nothing to go back to: home.
    if (AppRouter *router = AppRouter::instance())
        router->popOrGo(u"/home"_s);
}

// ---- publishing -------------------------------------------------------------------------

void PostComposeState::publish()
{
    const QString content = m_text.trimmed();
    // While an upload runs the post would leave that picture out: "发布"
    // waits for it.
    if (!canPublish())
        return;
    if (content.isEmpty() && m_images.isEmpty()) {
        Haptics::instance().heavyImpact();
        return;
    }
    runPublish(content);
}

// The content is taken by value so that it lives in the coroutine's frame; publish's own local is
// gone once this first suspends. On success the publishing flag stays raised while the page is
// left. An answer without data falls through to the end, where the flag drops and the default
// message shows.
QCoro::Task<> PostComposeState::runPublish(QString content)
{
    auto alive = guard(this);
    setBusy(m_publishing, true);
    QString failure = kPublishFailed;
    try {
        if (!m_input.isEdit) {
            PostAttachments extra;
            // The pictures travel as one comma-separated string, so two urls become "a,b" and no
            // pictures an empty string. A missing video or cover is sent as an empty string too.
            extra.imageUrls = m_images.join(u',');
            extra.mentionUserIds = m_mentioned;
            extra.videoCoverUrl = m_cover.value_or(QString());
            extra.videoUrls = m_video.value_or(QString());
            auto call = [&] {
                // The scope lasts only while the request is created: it ends when the lambda
                // returns, before the co_await. Held in the coroutine body it would stay in place
                // across the suspension, while unrelated code runs.
                RequestOwnerScope scope(this);
                return m_api.createPost(content, m_input.tag, extra);
            }();
            const ApiResponse<QJsonObject> answer = co_await std::move(call);
            if (!alive)
                co_return;
            if (answer.data) {
                // Opened as the first page, the feed shows the new post.
                if (AppRouter *router = AppRouter::instance()) {
                    // pop hands the result to the page below; when it returns false the feed is
                    // opened instead.
                    if (!router->pop(postCreatedResult(*answer.data)))
                        router->go(u"/community"_s);
                }
                co_return;
            }
        } else {
            // Caught by the handler below, so a missing id ends like a failed request: flag
            // dropped, message shown.
            if (!m_input.editId)
                throw std::invalid_argument("the post to edit has no numeric id");
            auto call = [&] {
                RequestOwnerScope scope(this);
                return m_api.updatePost(*m_input.editId, content, m_images.join(u','), m_input.tag,
                                        m_cover.value_or(QString()), m_video.value_or(QString()));
            }();
            const ApiResponse<QJsonObject> answer = co_await std::move(call);
            if (!alive)
                co_return;
            if (answer.data) {
                if (AppRouter *router = AppRouter::instance()) {
                    if (!router->pop(postUpdatedResult(*answer.data, content, m_input.tag)))
                        router->go(u"/community"_s);
                }
                co_return;
            }
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        failure = friendlyErrorMessage(error, kPublishFailed);
    }
    setBusy(m_publishing, false);
    fail(failure);
}

// ---- media ------------------------------------------------------------------------------

void PostComposeState::pickImage()
{
    if (m_uploadingImage || m_images.size() >= kMaxImages)
        return;
    runPickImage();
}

// Picks one picture, reads it whole and uploads it. A picker that throws or yields nothing ends
// the flow silently; a file that cannot be opened or an upload that fails shows a message.
QCoro::Task<> PostComposeState::runPickImage()
{
    auto alive = guard(this);
    std::optional<PickedImage> picked;
    try {
        auto picking = pickImageFile();
        picked = co_await std::move(picking);
    } catch (const std::exception &) {
        picked.reset();
    }
    if (!alive || !picked)
        co_return;
    QFile file(picked->path());
    if (!file.open(QIODevice::ReadOnly)) {
        fail(kUploadFailed);
        co_return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const QString name = picked->fileName();
    // Raised only once the bytes are in memory, so the early exits above have no flag to lower.
    setBusy(m_uploadingImage, true);
    QString failure = kUploadFailed;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return UploadApi::instance().uploadImage(name, bytes);
        }();
        const ApiResponse<QString> answer = co_await std::move(call);
        if (!alive)
            co_return;
        // The limit was tested before the picker opened, and the list can change during the
        // awaits, so it is tested again right before the append. An answer that arrives with the
        // list full ends in the failure message.
        if (answer.data && m_images.size() < kMaxImages) {
            m_images.append(*answer.data);
            setBusy(m_uploadingImage, false);
            Q_EMIT mediaChanged();
            Haptics::instance().lightImpact();
            co_return;
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        failure = friendlyErrorMessage(error, kUploadFailed);
    }
    setBusy(m_uploadingImage, false);
    fail(failure);
}

void PostComposeState::pickVideo()
{
    if (m_uploadingVideo || m_video)
        return;
    runPickVideo();
}

// Uploads the video first, then takes a cover frame from the local file and uploads that as a
// picture. The busy flag stays up through both uploads.
QCoro::Task<> PostComposeState::runPickVideo()
{
    auto alive = guard(this);
    std::optional<QString> path;
    try {
        auto picking = pickVideoFile();
        path = co_await std::move(picking);
    } catch (const std::exception &) {
        path.reset();
    }
    if (!alive || !path)
        co_return;
    setBusy(m_uploadingVideo, true);
    QString failure = kUploadFailed;
    try {
        // Streamed from disk: a long video never sits in memory whole.
        auto call = [&] {
            RequestOwnerScope scope(this);
            return UploadApi::instance().uploadVideoFile(*path);
        }();
        const ApiResponse<QString> answer = co_await std::move(call);
        if (!alive)
            co_return;
        if (answer.data) {
            std::optional<QString> cover;
            auto extracting = extractVideoCover(*path);
            const std::optional<QByteArray> frame = co_await std::move(extracting);
            if (!alive)
                co_return;
            if (frame) {
                // A cover that cannot go up leaves the video without one,
                // whether the server refused it or the upload failed.
                try {
                    // The current time in milliseconds goes into the name to tell one cover from
                    // another.
                    const QString coverName = u"cover_%1.jpg"_s.arg(Clock::instance().nowMs());
                    auto coverCall = [&] {
                        RequestOwnerScope scope(this);
                        return UploadApi::instance().uploadImage(coverName, *frame);
                    }();
                    const ApiResponse<QString> coverAnswer = co_await std::move(coverCall);
                    if (!alive)
                        co_return;
                    cover = coverAnswer.data;
                } catch (const std::exception &) {
                    if (!alive)
                        co_return;
                    cover.reset();
                }
            }
            // Video and cover are set together, after the cover's outcome is known, so
            // mediaChanged announces the finished pair once.
            m_video = *answer.data;
            m_cover = cover;
            setBusy(m_uploadingVideo, false);
            Q_EMIT mediaChanged();
            Haptics::instance().lightImpact();
            co_return;
        }
    } catch (const std::exception &error) {
        if (!alive)
            co_return;
        failure = friendlyErrorMessage(error, kUploadFailed);
    }
    setBusy(m_uploadingVideo, false);
    fail(failure);
}

void PostComposeState::removeImage(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    Haptics::instance().selectionClick();
    m_images.removeAt(index);
    Q_EMIT mediaChanged();
}

void PostComposeState::removeVideo()
{
    if (!m_video)
        return;
    Haptics::instance().selectionClick();
    m_video.reset();
    // The cover goes with its video: publishing sends the two as separate values, so one left
    // behind would still be posted.
    m_cover.reset();
    Q_EMIT mediaChanged();
}

// ---- mention sheet ----------------------------------------------------------------------

void PostComposeState::pickMentions()
{
    // Editing offers no mentions because the update request carries no mentioned ids.
    if (m_input.isEdit || m_pickingMentions)
        return;
    runPickMentions();
}

QCoro::Task<> PostComposeState::runPickMentions()
{
    auto alive = guard(this);
    // Set before the first await. A QCoro task runs at once up to its first suspension, so a
    // second tap already finds the flag raised and opens no second sheet.
    m_pickingMentions = true;
    QList<MentionCandidate> candidates;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return m_api.getFollowing();
        }();
        const ApiResponse<QList<FollowRow>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        candidates = mentionCandidates(answer.data.value_or(QList<FollowRow>{}));
    } catch (const std::exception &) {
        if (!alive)
            co_return;
        // A failed request is treated like an empty list, so both lead to the same dialog.
        candidates.clear();
    }
    if (candidates.isEmpty()) {
        m_pickingMentions = false;
        IOSDialog::alert(u"暂无可提及的成员"_s, u"关注一些同学后就可以 @ 他们了"_s);
        co_return;
    }
    // Starts from the ids already chosen, so reopening the sheet shows them selected. The page is
    // the parent and frees the object if it is destroyed while the sheet is open; otherwise it is
    // released below.
    auto *selection = new MentionSelection(candidates, m_mentioned, this);
    const QPointer<MentionSelection> held(selection);
    auto presenting =
        SheetHost::present(u"PostMentionSheet"_s, QVariantMap{{u"selection"_s, QVariant::fromValue(selection)}});
    (void)co_await std::move(presenting);
    if (!alive)
        co_return;
    m_pickingMentions = false;
    // The pointer is null if the selection was destroyed while the sheet was open; the earlier
    // mentions and the text then stay as they were.
    if (!held)
        co_return;
    m_mentioned = held->selected();
    m_known = held->candidates();
    held->deleteLater();
    setText(appendMentions(m_text, m_mentioned, m_known));
    Q_EMIT mentionsChanged();
}

} // namespace bm

#include "moc_post_compose_state.cpp"

/*
 * Shows the sheet that forwards a post to a partner and sends the chosen share.
 * showPostForwardSheet packs the post into the sheet's properties; the controller loads the
 * partners once its component is complete and keeps them as rows. Choosing a row builds the
 * payload, closes the sheet and leaves the sending to a free coroutine, which reports by toast
 * without needing the controller.
 */
#include "post_forward_sheet.h"

#include "models/qml_value.h"
#include "platform/haptics.h"
#include "utils/error_messages.h"
#include "utils/guard.h"
#include "utils/value_watch.h"
#include "widgets/ios_helpers.h"
#include "widgets/sheet_host.h"

#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

// Keeps "no value" apart from text: an invalid or null variant gives an empty optional, so a post
// without an image or video doesn't carry an empty address.
std::optional<QString> textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Sends the message and tells the window how it went. Runs on after the
// sheet has closed; the toast goes to the overlay taken before closing.
QCoro::Task<> sendShare(qint64 partnerId, QByteArray payload, QString toastName, QPointer<ToastOverlay> overlay)
{
    // Everything used from here on is a parameter copy or a local, including the api object,
    // because the controller may be destroyed while the message is on its way.
    QString message;
    bool failed = false;
    try {
        PartnerApi api;
        auto call = api.sendMessage(partnerId, QString::fromUtf8(payload), u"SHARE"_s);
        (void)co_await std::move(call);
        message = u"已转发给 "_s + toastName;
    } catch (const std::exception &e) {
        failed = true;
        message = u"转发失败："_s + friendlyErrorMessage(e, u"网络异常"_s);
    }
    // The weak pointer is empty if the overlay has gone too; the outcome is then not shown.
    if (overlay)
        IOSToast::show(overlay, message, failed);
}

} // namespace

QString ForwardBuddyRow::letterOf(const QString &name)
{
    if (name.isEmpty())
        return u"?"_s;
    // Cuts at a grapheme boundary, not after one QChar: an emoji stored as two code units stays
    // whole, where left(1) would leave half a character.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, name);
    const qsizetype end = finder.toNextBoundary();
    return name.left(end > 0 ? end : 1);
}

ForwardBuddyRow ForwardBuddyRow::of(const PartnerListItem &item)
{
    ForwardBuddyRow row;
    row.partnerId = item.partnerId;
    // Only a missing name falls through to the next one; an empty display name is kept, and its
    // letter is then "?".
    row.name = item.displayName ? *item.displayName : item.nickname ? *item.nickname : u"好友"_s;
    row.hasSecondLine = item.remark && !item.remark->trimmed().isEmpty();
    if (row.hasSecondLine)
        row.secondLine = u"昵称："_s + item.nickname.value_or(QString());
    row.letter = letterOf(row.name);
    row.avatarUrl = item.avatarUrl.value_or(QString());
    // Unlike the row's name, the toast tries the remark before the nickname. With no display name,
    // remark "Bo" and nickname "Li", the row reads "Li" and the toast "Bo".
    row.toastName = item.displayName ? *item.displayName
        : item.remark                ? *item.remark
        : item.nickname              ? *item.nickname
                                     : u"好友"_s;
    return row;
}

ForwardSheetController::ForwardSheetController(QObject *parent)
    : QObject(parent)
{
    announceChanges(this, &ForwardSheetController::changed, &ForwardSheetController::buddies,
                    &ForwardSheetController::buddiesChanged);
}

void ForwardSheetController::setSheet(SheetRequest *sheet)
{
    if (m_sheet == sheet)
        return;
    m_sheet = sheet;
    Q_EMIT sheetChanged();
}

QVariantList ForwardSheetController::buddies() const
{
    return qmlList(m_rows);
}

SharedPostPayload ForwardSheetController::payload() const
{
    SharedPostPayload p;
    // The id comes from QML as a double, which holds whole numbers exactly up to 2^53.
    p.postId = qint64(m_postId);
    p.author = m_author;
    p.content = m_content;
    p.tag = m_tag;
    p.imageUrl = textOf(m_imageUrl);
    p.videoUrl = textOf(m_videoUrl);
    return p;
}

void ForwardSheetController::componentComplete()
{
    load();
}

QCoro::Task<> ForwardSheetController::load()
{
    auto alive = guard(this);
    try {
        auto call = m_api.getPartners();
        const ApiResponse<QList<PartnerListItem>> answer = co_await std::move(call);
        if (!alive)
            co_return;
        m_rows.clear();
        for (const PartnerListItem &item : answer.data.value_or(QList<PartnerListItem>{}))
            m_rows.append(ForwardBuddyRow::of(item));
    } catch (const ApiError &e) {
        if (!alive)
            co_return;
        m_rows.clear();
        // A refusal shows the empty list; no answer at all says why.
        if (e.kind() != ApiError::Kind::Refused)
            m_loadError = friendlyErrorMessage(e, u"网络异常，请稍后重试"_s);
    } catch (const std::exception &) {
        // Other errors also leave an empty list, but set no error text.
        if (!alive)
            co_return;
        m_rows.clear();
    }
    // Reached after success and after either kind of failure, so the loading state ends in each
    // case while the controller lives.
    m_loading = false;
    Q_EMIT changed();
}

void ForwardSheetController::choose(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // Row and payload are copied before the sheet closes, since closing may destroy this
    // controller along with its rows.
    const ForwardBuddyRow buddy = m_rows.at(row);
    const QByteArray json = payload().toJson();
    // The window's overlay, which outlives the sheet.
    ToastOverlay *near = ToastOverlay::nearest(this);
    const QPointer<ToastOverlay> overlay = near ? near : ToastOverlay::nearest(nullptr);
    if (m_sheet)
        m_sheet->close(QVariant());
    // Started last and given only locals; no member is read after the close.
    sendShare(buddy.partnerId, json, buddy.toastName, overlay);
}

// Takes its arguments by value, as a coroutine must if they are to survive suspension. The task
// ends with the presentation, and the sheet's result is dropped because sendShare reports the
// outcome.
QCoro::Task<> showPostForwardSheet(QString author, QString content, std::optional<QString> imageUrl, qint64 postId,
                                   QString tag, std::optional<QString> videoUrl)
{
    Haptics::instance().lightImpact();
    QVariantMap props{{u"author"_s, author},
                      {u"content"_s, content},
                      {u"imageUrl"_s, imageUrl ? QVariant(*imageUrl) : QVariant()},
                      {u"postId"_s, double(postId)},
                      {u"tag"_s, tag},
                      {u"videoUrl"_s, videoUrl ? QVariant(*videoUrl) : QVariant()}};
    auto presenting = SheetHost::present(u"PostForwardSheet"_s, std::move(props));
    (void)co_await std::move(presenting);
}

// Entry for callers that hold plain variants and a double id; it converts them and doesn't wait
// for the sheet.
void PostForward::show(const QString &author, const QString &content, const QVariant &imageUrl, double postId,
                       const QString &tag, const QVariant &videoUrl)
{
    showPostForwardSheet(author, content, textOf(imageUrl), qint64(postId), tag, textOf(videoUrl));
}

} // namespace bm

#include "moc_post_forward_sheet.cpp"

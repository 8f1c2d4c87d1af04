/*
 * Runs one chat with a partner: history, polling, an event stream, presence, sending, recalling
 * and opening what messages point to. start() loads the first page and starts two timers and the
 * stream. History pages, polls, stream events and the answers to sends all end in m_messages,
 * while changed() tells the view to read the other values again. m_sending allows one send at a
 * time, be it text, picture or file, and m_historyGeneration keeps out pages asked for before a
 * clear. After a wait, coroutines check a guard and m_disposed before they touch members.
 */
#include "screens/partner/partner_chat_state.h"

#include "api/request_owner.h"
#include "api/upload_api.h"
#include "models/user_model.h"
#include "platform/desktop_services.h"
#include "platform/file_dialogs.h"
#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "providers/state_notifiers.h"
#include "screens/partner/partner_chat_texts.h"
#include "services/sse_client_io.h"
#include "services/sse_event.h"
#include "shell/routes.h"
#include "utils/api_error.h"
#include "utils/clock.h"
#include "utils/file_helpers.h"
#include "utils/guard.h"
#include "utils/iso_date_time.h"
#include "utils/storage_util.h"
#include "widgets/ios_helpers.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace bm {

namespace {

const QString kFallbackName = u"搭子"_s;

// The server's own words for a refusal; `fallback` for everything else.
QString failureText(const std::exception &e, const QString &fallback)
{
    // An empty refusal text also gives `fallback`: toast() drops empty texts, so the failure would
    // otherwise go unseen.
    if (const auto *api = dynamic_cast<const ApiError *>(&e)) {
        if (api->kind() == ApiError::Kind::Refused) {
            const QString text = api->serverMessage();
            return text.isEmpty() ? fallback : text;
        }
    }
    return fallback;
}

// Marking read is sent and forgotten: its answer and failure are ignored.
QCoro::Task<> markReadDetached(PartnerApi api, qint64 partnerId)
{
    // `api` and the id are copies held by the coroutine, so the request does not need the chat to
    // exist any more. The catch keeps a failure inside this task, which nobody waits for.
    try {
        auto call = api.markAsRead(partnerId);
        (void)co_await std::move(call);
    } catch (...) {
    }
}

// An address as the server wrote it: a server path (no scheme) or an
// http(s) address; "file:", "javascript:" and the like are neither.
bool isWebOrServerPath(const QString &address)
{
    // "/files/a.png" passes, while "files/a.png" has neither a scheme nor a leading slash and does
    // not. This judges the text as written; callers test the resolved address as well.
    const QUrl url(address);
    return url.scheme().isEmpty() ? address.startsWith(u'/') : DesktopServices::isWebUrl(url);
}

// Host names do not differ by case, hence the insensitive compare. Scheme, port and path are not
// looked at.
bool sameHost(const QUrl &a, const QUrl &b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

} // namespace

PartnerChatState::PartnerChatState(QObject *parent)
    : QObject(parent)
    , m_pollTimer(Clock::instance().createTimer(this))
    , m_presenceTimer(Clock::instance().createTimer(this))
{
    // The title, subtitle and empty text are derived from the arguments, so a change of those must
    // also reach bindings that listen to changed().
    connect(this, &PartnerChatState::argsChanged, this, &PartnerChatState::changed);
    connect(m_pollTimer, &Timer::timeout, this, [this] { pollNewMessages(); });
    connect(m_presenceTimer, &Timer::timeout, this, [this] { loadPresence(); });
    // ownAvatar() reads the signed-in user, so a new picture there has to refresh this page too.
    if (ProviderContainer *container = ProviderContainer::instance())
        connect(container->userProvider().read(), &UserNotifier::changed, this, &PartnerChatState::changed);
}

PartnerChatState::~PartnerChatState()
{
    // Set before anything is closed, so that a callback arriving during the teardown returns
    // early.
    m_disposed = true;
    m_pollTimer->stop();
    m_presenceTimer->stop();
    if (m_sse) {
        // Disconnected before close(), so that closing cannot deliver a signal into an object that
        // is being destroyed.
        QObject::disconnect(m_sse, nullptr, this, nullptr);
        m_sse->close();
    }
}

void PartnerChatState::setPartnerIdValue(double id)
{
    // The id arrives as a double and loses any fraction: 7.9 becomes 7. Setting it loads nothing
    // by itself, so it has to be set before start(), whose requests read m_partnerId.
    if (qint64(id) == m_partnerId)
        return;
    m_partnerId = qint64(id);
    Q_EMIT argsChanged();
}

std::optional<QString> PartnerChatState::textOf(const QVariant &v)
{
    // Tells "not handed over" from "handed over empty": a non-null empty text counts as a value,
    // and titleName() then returns it instead of the fallback.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

QString PartnerChatState::statusText() const
{
    return m_status ? partnerchat::statusLine(*m_status) : QString();
}

QString PartnerChatState::titleName() const
{
    // The remark goes first, then the nickname, then the fixed name. loadProfile() never stores an
    // empty remark, so a removed one lets the nickname show again.
    if (m_remark)
        return *m_remark;
    if (const std::optional<QString> nickname = textOf(m_nickname))
        return *nickname;
    return kFallbackName;
}

QString PartnerChatState::avatarName() const
{
    // Uses the nickname even when a remark is the title, and "?" when there is none.
    return textOf(m_nickname).value_or(u"?"_s);
}

QString PartnerChatState::subtitle() const
{
    const std::optional<QString> uid = textOf(m_uid);
    // With UID 1024 and the partner online this reads "在线 · UID 1024"; without a UID only the
    // label "UID " is left.
    const QString tail = uid ? u"UID "_s + *uid : u"UID "_s;
    return m_online ? u"在线 · "_s + tail : tail;
}

QString PartnerChatState::emptyTitle() const
{
    return u"和 "_s + titleName() + u" 说声你好吧"_s;
}

QVariant PartnerChatState::ownAvatar() const
{
    ProviderContainer *container = ProviderContainer::instance();
    if (!container)
        return {};
    // No container, no user and an empty address all give an invalid QVariant, so the view has one
    // case of "no picture" to handle.
    const std::optional<UserModel> &user = container->userProvider().read()->state();
    if (!user || !user->avatarUrl || user->avatarUrl->isEmpty())
        return {};
    return *user->avatarUrl;
}

QString PartnerChatState::replyText() const
{
    if (!m_replyTo)
        return {};
    const QString who = m_replyTo->isMine() ? u"我"_s : titleName();
    return u"回复 "_s + who + u"："_s + partnerQuotePreview(m_replyTo->json());
}

QStringList PartnerChatState::emojis() const
{
    return partnerchat::emojiList();
}

QString PartnerChatState::streamUrlFor(const QString &token)
{
    return ApiClient::apiBaseUrl() + PartnerApi::streamUrl(token);
}

bool PartnerChatState::canRecall(const PartnerMessage &message, qint64 nowMs)
{
    if (!message.isMine())
        return false;
    // A message whose time is missing or unreadable cannot be recalled, since its age is unknown.
    const std::optional<QDateTime> sent = parseIsoDateTime(message.createdAt());
    if (!sent)
        return false;
    // Integer division drops the part of a second: an age of 59,999 ms counts as 59. A message is
    // recallable up to the last millisecond before kRecallWindowSeconds and no longer at that age.
    // A send time ahead of the local clock gives a negative or zero age and passes.
    return (nowMs - sent->toMSecsSinceEpoch()) / 1000 < kRecallWindowSeconds;
}

void PartnerChatState::toast(const QString &text, bool isError)
{
    if (!text.isEmpty())
        IOSToast::show(this, text, isError);
}

// --- Loading ----------------------------------------------------------------

void PartnerChatState::start()
{
    if (m_started)
        return;
    // Only the first call does anything, so the timers and the stream are not started twice. The
    // loads are not waited for and may finish in any order.
    m_started = true;
    loadMessages(true);
    loadStatus();
    loadProfile();
    loadPresence();
    sendMarkRead();
    m_pollTimer->start(kPollMs);
    m_presenceTimer->start(kPresenceMs);
    startRealtime();
}

void PartnerChatState::sendMarkRead()
{
    markReadDetached(m_api, m_partnerId);
}

QCoro::Task<> PartnerChatState::loadMessages(bool refresh)
{
    // A refresh goes back to page 1. Otherwise m_page already holds the wanted page, because
    // loadEarlier() has counted it up.
    if (refresh) {
        m_page = 1;
        m_hasMore = true;
    }
    const int page = m_page;
    // Remembered before the wait. If the chat is cleared meanwhile, generation 0 meets 1 on return
    // and the old page is not put back, though the loading state still ends.
    const quint64 generation = m_historyGeneration;
    auto alive = guard(this);
    bool failed = false;
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return m_api.getMessages(m_partnerId, page, kPageSize);
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        m_loading = false;
        if (answer.data && generation == m_historyGeneration) {
            const QList<PartnerMessage> list = partnerMessagesOldestFirst(*answer.data);
            if (refresh)
                m_messages.resetTo(list);
            else
                m_messages.prependOlder(list);
            // A page shorter than kPageSize is the last one. If the history ends exactly on a full
            // page, m_hasMore stays true and one more request finds the end. The length is taken
            // from the answer, not from `list`.
            if (partnerPageLength(*answer.data) < kPageSize)
                m_hasMore = false;
            // Only a refresh jumps to the end; older pages are put in front, and the reader stays
            // where they were reading.
            if (refresh && m_messages.count() > 0)
                Q_EMIT scrollToEnd(false);
        }
    } catch (const std::exception &) {
        if (!alive || m_disposed)
            co_return;
        m_loading = false;
        failed = true;
    }
    // If page 3 fails, m_page goes back from 3 to 2 and the next tap asks for 3 again. After a
    // clear m_page is already 1, and the generation test keeps it from dropping to 0.
    if (!refresh) {
        m_loadingOlder = false;
        // A failed older page is asked for again on the next tap.
        if (failed && generation == m_historyGeneration && m_page == page)
            --m_page;
    }
    Q_EMIT changed();
}

void PartnerChatState::loadEarlier()
{
    // One older page at a time, so that pages land in order.
    if (m_loading || m_loadingOlder || !m_hasMore)
        return;
    m_loadingOlder = true;
    // Counted up before the call, because loadMessages() copies m_page at its start.
    ++m_page;
    Q_EMIT changed();
    loadMessages(false);
}

QCoro::Task<> PartnerChatState::pollNewMessages()
{
    // A poll slower than the timer makes the next ticks return here, so two polls never merge at
    // once.
    if (m_polling || m_disposed)
        co_return;
    m_polling = true;
    auto alive = guard(this);
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return m_api.getMessages(m_partnerId, 1, kPollSize);
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        if (answer.data) {
            const QList<PartnerMessage> polled = partnerMessagesOldestFirst(*answer.data);
            if (!polled.isEmpty()) {
                // Added, changed and recalled messages need different follow-ups. A recalled one
                // may be the current quote, a change only needs a redraw, and only an added one is
                // marked read and scrolled to.
                const PartnerMessageModel::PollResult result = m_messages.mergePoll(polled);
                for (qint64 id : result.recalled)
                    dropReplyIf(id);
                if (result.added > 0 || result.changed > 0)
                    Q_EMIT changed();
                if (result.added > 0) {
                    sendMarkRead();
                    Q_EMIT scrollToEnd(true);
                }
            }
        }
    } catch (const std::exception &) {
        if (!alive || m_disposed)
            co_return;
    }
    // Reached after a failure too, otherwise one lost request would stop all later polls. The
    // returns above that leave the flag set happen only once the page is gone.
    m_polling = false;
}

// A failure keeps the last known state without a word; the presence timer asks again.
QCoro::Task<> PartnerChatState::loadPresence()
{
    auto alive = guard(this);
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return whateverCode(m_api.presence(m_partnerId));
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed || !answer.data)
            co_return;
        const bool online = partnerOnline(*answer.data);
        if (online != m_online) {
            m_online = online;
            Q_EMIT changed();
        }
    } catch (const std::exception &) {
    }
}

QCoro::Task<> PartnerChatState::loadStatus()
{
    auto alive = guard(this);
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return whateverCode(m_api.getPartnerStatus(m_partnerId));
        }();
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed || !answer.data)
            co_return;
        // Stays unset when the request fails or brings no data, and statusText() is then empty.
        m_status = PartnerStudyStatus::fromJson(*answer.data);
        Q_EMIT changed();
    } catch (const std::exception &) {
    }
}

QCoro::Task<> PartnerChatState::loadProfile()
{
    auto alive = guard(this);
    try {
        auto call = [&] {
            RequestOwnerScope scope(this);
            return whateverCode(m_api.getProfile(m_partnerId));
        }();
        const ApiResponse<PartnerProfile> answer = co_await std::move(call);
        if (!alive || m_disposed || !answer.data)
            co_return;
        // The server's empty text counts as absent, so an emptied background or remark clears the
        // stored one.
        const auto filled = [](const std::optional<QString> &v) { return v && !v->isEmpty() ? v : std::nullopt; };
        m_chatBackground = filled(answer.data->chatBackground);
        m_remark = filled(answer.data->remark);
        // Opened by its address alone (no name, picture or UID handed
        // over), the chat shows the buddy as the profile names them.
        bool argsFilled = false;
        const auto fillArg = [&](QVariant &arg, const std::optional<QString> &value) {
            // Only a missing argument is filled in. A nickname handed over by the opening page is
            // kept even if the profile has another.
            if (!textOf(arg) && filled(value)) {
                arg = *value;
                argsFilled = true;
            }
        };
        fillArg(m_nickname, answer.data->nickname);
        fillArg(m_avatarUrl, answer.data->avatarUrl);
        fillArg(m_uid, answer.data->uid);
        if (argsFilled)
            Q_EMIT argsChanged();
        // Needed besides argsChanged(), because the background and the remark can change while no
        // argument was filled.
        Q_EMIT changed();
    } catch (const std::exception &) {
    }
}

// --- The event stream --------------------------------------------------------

QCoro::Task<> PartnerChatState::startRealtime()
{
    auto alive = guard(this);
    const std::optional<QString> token = co_await StorageUtil::getToken();
    // m_sse is tested after the wait, so a second call that got here first does not leave two
    // streams. Without a token no stream starts and the poll timer alone brings new messages.
    if (!alive || m_disposed || m_sse || !token || token->isEmpty())
        co_return;
    // Kept so that freshStreamUrl() can tell whether the stored token is still the one this stream
    // used.
    m_streamToken = *token;
    m_sse = new SseClient(this);
    // Every new attempt reads the token stored by then, so that a token
    // renewed meanwhile is the one sent.
    m_sse->setRefreshEveryReconnect(true);
    // The refresher runs at later reconnects, so it holds a QPointer and gives no address once the
    // page is gone.
    m_sse->setUrlRefresher([self = QPointer<PartnerChatState>(this)]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->freshStreamUrl();
    });
    // Connected before the stream is opened, so that its first event has a receiver.
    connect(m_sse, &SseClient::event, this, &PartnerChatState::onSseEvent);
    m_sse->connect(streamUrlFor(*token));
}

QCoro::Task<std::optional<QString>> PartnerChatState::freshStreamUrl()
{
    auto alive = guard(this);
    // Read before the first wait, while it still describes the attempt that just ended. Three
    // cases follow: no 401 takes the stored token; a 401 with a different token in storage means
    // it was renewed elsewhere, and that one is used; a 401 with the same token renews it first
    // and reads the storage again.
    const bool refused = m_sse && m_sse->lastFailure() == u"SSE HTTP 401";
    std::optional<QString> token = co_await StorageUtil::getToken();
    if (!alive || m_disposed)
        co_return std::nullopt;
    if (refused && token && *token == m_streamToken) {
        // Still the refused token: renew it through the HTTP client first.
        if (const std::optional<QString> owner = StorageUtil::authenticatedUserId()) {
            try {
                co_await ApiClient::_tryRefreshToken(*owner, QUrl(streamUrlFor(QString())));
            } catch (...) {
                // No answer: the next refusal asks again.
            }
            // Each co_await above may outlive the page, so the check is repeated before storage is
            // read and again before m_streamToken is written.
            if (!alive || m_disposed)
                co_return std::nullopt;
            token = co_await StorageUtil::getToken();
            if (!alive || m_disposed)
                co_return std::nullopt;
        }
    }
    if (!token || token->isEmpty())
        co_return std::nullopt;
    // Recorded before the address is returned, so the next refusal is compared with the token
    // really sent.
    m_streamToken = *token;
    co_return streamUrlFor(*token);
}

void PartnerChatState::onSseEvent(const SseEvent &event)
{
    if (m_disposed)
        return;
    PartnerStreamEvent e = PartnerStreamEvent::read(event.event, event.data, m_partnerId);
    switch (e.kind) {
    case PartnerStreamEvent::Kind::Connected:
        if (!m_live) {
            m_live = true;
            Q_EMIT changed();
        }
        break;
    case PartnerStreamEvent::Kind::Recall:
        // The return value tells whether a row changed; a recall of a message not shown redraws
        // nothing.
        if (m_messages.markRecalled(e.recallId)) {
            dropReplyIf(e.recallId);
            Q_EMIT changed();
        }
        break;
    case PartnerStreamEvent::Kind::Message:
        // appendNew() returns how many rows it added, and with 0 the message is neither marked
        // read nor scrolled to. `e.message` has to be set for this kind, since it is dereferenced
        // without a test.
        if (m_messages.appendNew({*e.message}) > 0) {
            Q_EMIT changed();
            sendMarkRead();
            Q_EMIT scrollToEnd(true);
        }
        break;
    case PartnerStreamEvent::Kind::Ignored:
        break;
    }
}

void PartnerChatState::dropReplyIf(qint64 recalledId)
{
    // A quote of a recalled message would still send its id with the next text. Polls, the stream
    // and the user's own recall all come through here.
    if (m_replyTo && m_replyTo->id() == recalledId) {
        m_replyTo.reset();
        Q_EMIT changed();
    }
}

// --- Scrolling and composing ---------------------------------------------------

void PartnerChatState::updateScroll(double distanceToEnd)
{
    const bool far = distanceToEnd > kFarFromBottom;
    // Scrolling calls this often; changed() goes out only when the distance crosses
    // kFarFromBottom, not for each movement.
    if (far == m_farFromBottom)
        return;
    m_farFromBottom = far;
    Q_EMIT changed();
}

void PartnerChatState::setInputText(const QString &text)
{
    // The text is stored on each call, but changed() fires only when m_hasText flips: "" to "a"
    // does, "a" to "ab" does not. Spaces alone count as no text.
    m_inputText = text;
    const bool has = !text.trimmed().isEmpty();
    if (has != m_hasText) {
        m_hasText = has;
        Q_EMIT changed();
    }
}

void PartnerChatState::toggleEmoji()
{
    m_showEmoji = !m_showEmoji;
    Q_EMIT changed();
}

void PartnerChatState::closeEmoji()
{
    if (!m_showEmoji)
        return;
    m_showEmoji = false;
    Q_EMIT changed();
}

void PartnerChatState::appendEmoji(const QString &emoji)
{
    Haptics::instance().selectionClick();
    const QString text = m_inputText + emoji;
    setInputText(text);
    // setInputText() only updates this object, so the field is told separately to take the new
    // text.
    Q_EMIT inputReplaced(text);
}

void PartnerChatState::quote(int row)
{
    if (row < 0 || row >= m_messages.count() || m_messages.at(row).isRecalled())
        return;
    // The quote is a copy of the message, not a row number, so rows added or removed later do not
    // change it.
    m_replyTo = m_messages.at(row);
    Q_EMIT changed();
}

void PartnerChatState::clearReply()
{
    if (!m_replyTo)
        return;
    m_replyTo.reset();
    Q_EMIT changed();
}

void PartnerChatState::send()
{
    const QString text = m_inputText.trimmed();
    // m_sending is also set while a picture or file is picked and uploaded, so a text has to wait
    // for those as well.
    if (text.isEmpty() || m_sending)
        return;
    runSend(text);
}

QCoro::Task<> PartnerChatState::runSend(QString text)
{
    // The quote as it was at the tap. It is compared by id after the wait, to clear only the quote
    // that was really sent.
    const std::optional<PartnerMessage> quote = m_replyTo;
    m_sending = true;
    Q_EMIT changed();
    auto alive = guard(this);
    try {
        std::optional<qint64> replyToId;
        if (quote)
            replyToId = quote->id();
        auto call = m_api.sendMessage(m_partnerId, text, u"TEXT"_s, replyToId);
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        // The text and the quote are left as they are, so the user can simply send again.
        if (!answer.data) {
            m_sending = false;
            Q_EMIT changed();
            toast(answer.message.isEmpty() ? u"发送失败，内容已保留"_s : answer.message, true);
            co_return;
        }
        // Text typed meanwhile stays.
        if (m_inputText.trimmed() == text) {
            setInputText(QString());
            Q_EMIT inputReplaced(QString());
        }
        // An answer that cannot be read as a message adds no row here, yet the send counts as
        // done.
        if (const std::optional<PartnerMessage> sent = PartnerMessage::fromJson(*answer.data))
            m_messages.appendNew({*sent});
        m_sending = false;
        // A quote chosen meanwhile stays.
        if (m_replyTo && quote && m_replyTo->id() == quote->id())
            m_replyTo.reset();
        Q_EMIT changed();
        Haptics::instance().lightImpact();
        Q_EMIT scrollToEnd(true);
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        m_sending = false;
        Q_EMIT changed();
        toast(failureText(e, u"发送失败，内容已保留"_s), true);
    }
}

// The shared ending of picture and file sends. The typed text is left alone, since it was not part
// of what was sent.
void PartnerChatState::afterMessageSent(const std::optional<PartnerMessage> &message)
{
    if (message)
        m_messages.appendNew({*message});
    m_sending = false;
    m_replyTo.reset();
    Q_EMIT changed();
    Haptics::instance().lightImpact();
    Q_EMIT scrollToEnd(true);
}

void PartnerChatState::showPlusMenu()
{
    if (m_sending)
        return;
    Haptics::instance().mediumImpact();
    // The menu entries may be tapped after the page has closed, so they reach it through a
    // QPointer and test it first.
    const QPointer<PartnerChatState> self(this);
    QList<ActionSheetItem> items{
        ActionSheetItem{u"从相册发送图片"_s,
                        [self] {
                            if (self)
                                self->sendImage();
                        },
                        false},
        // There is no camera to take a picture with here.
        ActionSheetItem{u"拍摄并发送"_s,
                        [self] {
                            if (self)
                                self->toast(u"图片发送失败"_s, true);
                        },
                        false},
        ActionSheetItem{u"发送文件"_s,
                        [self] {
                            if (self)
                                self->sendFile();
                        },
                        false},
    };
    IOSDialog::actionSheet(std::move(items));
}

// Sends an uploaded picture or file; `failure` is the text for a failure
// without the server's words.
QCoro::Task<> PartnerChatState::runSendUploaded(QString content, QString type, QString failure)
{
    // Expects the caller to have set m_sending, and clears it on success and on failure alike. The
    // quote is read here, after the upload, so one chosen during the upload goes with the message.
    auto alive = guard(this);
    try {
        std::optional<qint64> replyToId;
        if (m_replyTo)
            replyToId = m_replyTo->id();
        auto call = m_api.sendMessage(m_partnerId, content, type, replyToId);
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        if (!answer.data) {
            m_sending = false;
            Q_EMIT changed();
            toast(answer.message.isEmpty() ? failure : answer.message, true);
            co_return;
        }
        afterMessageSent(PartnerMessage::fromJson(*answer.data));
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        m_sending = false;
        Q_EMIT changed();
        toast(failureText(e, failure), true);
    }
}

QCoro::Task<> PartnerChatState::sendImage()
{
    if (m_sending)
        co_return;
    // Set before the picker opens, so that no other send can start behind the dialog. Each way out
    // below must clear it while the page lives, or sending stays blocked.
    m_sending = true;
    Q_EMIT changed();
    const QString failure = u"图片发送失败"_s;
    auto alive = guard(this);
    QString uploaded;
    try {
        const std::optional<PickedImage> picked = co_await pickImageFile();
        if (!alive || m_disposed)
            co_return;
        // A cancelled picker is not a failure: the flag is cleared and no toast appears.
        if (!picked) {
            m_sending = false;
            Q_EMIT changed();
            co_return;
        }
        QFile file(picked->path());
        // The throw leads to the catch below, which clears m_sending and shows the toast in one
        // place.
        if (!file.open(QIODevice::ReadOnly))
            throw FileHelperError(failure);
        const QByteArray bytes = file.readAll();
        auto call = UploadApi::instance().uploadImage(picked->fileName(), bytes);
        const ApiResponse<QString> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        if (!answer.data || answer.data->isEmpty()) {
            m_sending = false;
            Q_EMIT changed();
            toast(answer.message.isEmpty() ? failure : answer.message, true);
            co_return;
        }
        uploaded = *answer.data;
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        m_sending = false;
        Q_EMIT changed();
        toast(failureText(e, failure), true);
        co_return;
    }
    // Outside the try, because runSendUploaded() reports its own failures. m_sending is still true
    // and passes on to it.
    auto sending = runSendUploaded(uploaded, u"IMAGE"_s, failure);
    co_await std::move(sending);
}

QCoro::Task<> PartnerChatState::sendFile()
{
    if (m_sending)
        co_return;
    m_sending = true;
    Q_EMIT changed();
    const QString failure = u"文件发送失败"_s;
    auto alive = guard(this);
    QString content;
    try {
        const FileFilter filter{u"文件"_s,
                                {u"pdf"_s, u"doc"_s, u"docx"_s, u"xls"_s, u"xlsx"_s, u"ppt"_s, u"pptx"_s, u"txt"_s,
                                 u"md"_s, u"csv"_s, u"zip"_s, u"rar"_s}};
        const std::optional<QString> path = co_await FileDialogs::instance().openFile(filter);
        if (!alive || m_disposed)
            co_return;
        QByteArray bytes;
        if (path && !path->isEmpty()) {
            QFile file(*path);
            if (!file.open(QIODevice::ReadOnly))
                throw FileHelperError(failure);
            bytes = file.readAll();
        }
        // A cancelled dialog and a file without bytes both end here, without a toast. Past this
        // point `path` surely holds a value, which the `*path` below relies on.
        if (bytes.isEmpty()) {
            m_sending = false;
            Q_EMIT changed();
            co_return;
        }
        const QString pickedName = QFileInfo(*path).fileName();
        auto call = UploadApi::instance().uploadDocument(pickedName, bytes);
        const ApiResponse<QJsonObject> answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        // An upload answer without data, or one that cannot be read as a stored file, is a
        // failure: there would be no address to send.
        const std::optional<PartnerUploadedFile> stored =
            answer.data ? PartnerUploadedFile::fromJson(*answer.data) : std::nullopt;
        if (!stored) {
            m_sending = false;
            Q_EMIT changed();
            toast(answer.message.isEmpty() ? failure : answer.message, true);
            co_return;
        }
        // The server's name for the file goes first. If "notes.pdf" was picked and the answer
        // names nothing, the message carries "notes.pdf".
        content = PartnerFileContent::write(stored->url, stored->name.value_or(pickedName));
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        m_sending = false;
        Q_EMIT changed();
        toast(failureText(e, failure), true);
        co_return;
    }
    auto sending = runSendUploaded(content, u"FILE"_s, failure);
    co_await std::move(sending);
}

// --- Message actions ---------------------------------------------------------------

void PartnerChatState::showMessageMenu(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    // A copy: rows can shift while the menu is open, so the entries work on this message or its id
    // and not on `row`.
    const PartnerMessage message = m_messages.at(row);
    if (message.isRecalled())
        return;
    Haptics::instance().mediumImpact();
    const QString type = message.messageType();
    // Judged now: the menu offers what was allowed when it opened.
    const bool recall = canRecall(message, Clock::instance().nowMs());
    const QPointer<PartnerChatState> self(this);
    QList<ActionSheetItem> items;
    items.append(ActionSheetItem{u"引用"_s,
                                 [self, message] {
                                     // The menu may have been open for a while, so the quote is
                                     // set only if the page is still there.
                                     if (self && !self->m_disposed) {
                                         self->m_replyTo = message;
                                         Q_EMIT self->changed();
                                     }
                                 },
                                 false});
    if (type == u"TEXT") {
        const QString content = message.content();
        items.append(ActionSheetItem{u"复制"_s,
                                     [self, content] {
                                         if (!self)
                                             return;
                                         if (QClipboard *clipboard = QGuiApplication::clipboard())
                                             clipboard->setText(content);
                                         self->toast(u"已复制"_s);
                                     },
                                     false});
    }
    if (type == u"IMAGE") {
        const QString content = message.content();
        items.append(ActionSheetItem{u"保存图片"_s,
                                     [self, content] {
                                         if (self)
                                             self->saveImage(content);
                                     },
                                     false});
    }
    if (recall) {
        const qint64 id = message.id();
        items.append(ActionSheetItem{u"撤回"_s,
                                     [self, id] {
                                         if (self)
                                             self->confirmRecall(id);
                                     },
                                     true});
    }
    IOSDialog::actionSheet(std::move(items));
}

void PartnerChatState::copyMessage(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_messages.at(row).content());
    toast(u"已复制"_s);
}

QCoro::Task<> PartnerChatState::confirmRecall(qint64 messageId)
{
    auto alive = guard(this);
    const std::optional<bool> ok =
        co_await IOSDialog::confirm(u"撤回消息"_s, u"撤回后双方都将看不到这条消息的内容，确定撤回吗？"_s);
    // `ok` is empty when the dialog gives no answer, and that counts as a no.
    if (!alive || m_disposed || !ok || !*ok)
        co_return;
    auto recalling = recallMessage(messageId);
    co_await std::move(recalling);
}

QCoro::Task<> PartnerChatState::recallMessage(qint64 messageId)
{
    auto alive = guard(this);
    try {
        auto call = m_api.recallMessage(m_partnerId, messageId);
        (void)co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        // The stream may have reported the same recall by now. changed() then depends on what
        // markRecalled() returns, while the quote is checked in either case.
        if (m_messages.markRecalled(messageId))
            Q_EMIT changed();
        dropReplyIf(messageId);
        Haptics::instance().lightImpact();
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        toast(failureText(e, u"撤回失败"_s), true);
    }
}

void PartnerChatState::showChatMenu()
{
    Haptics::instance().mediumImpact();
    const QPointer<PartnerChatState> self(this);
    QList<ActionSheetItem> items{
        ActionSheetItem{u"查看好友资料"_s,
                        [self] {
                            if (self)
                                self->openProfile();
                        },
                        false, ActionSheetAvatar{avatarName(), m_avatarUrl}},
        ActionSheetItem{u"设置聊天背景"_s,
                        [self] {
                            if (self)
                                self->pickChatBackground();
                        },
                        false},
        ActionSheetItem{u"清空聊天记录"_s,
                        [self] {
                            if (self)
                                self->confirmClearMessages();
                        },
                        true},
    };
    // The sheet is titled with the remark if there is one, while the entry's avatar above goes by
    // the nickname.
    IOSDialog::actionSheet(std::move(items), titleName());
}

QCoro::Task<> PartnerChatState::openProfile()
{
    AppRouter *router = AppRouter::instance();
    if (!router)
        co_return;
    // The values are passed on as QVariants, so one that was never handed over stays absent and
    // does not become an empty text.
    const QVariantMap extra{{u"nickname"_s, m_nickname}, {u"avatarUrl"_s, m_avatarUrl}, {u"uid"_s, m_uid}};
    auto alive = guard(this);
    auto pushing = router->push(u"/partner-profile/"_s + QString::number(m_partnerId), QVariant(extra));
    (void)co_await std::move(pushing);
    if (!alive || m_disposed)
        co_return;
    // A remark changed there becomes the title.
    auto reload = loadProfile();
    co_await std::move(reload);
}

QCoro::Task<> PartnerChatState::pickChatBackground()
{
    auto alive = guard(this);
    const QString failure = u"背景设置失败"_s;
    try {
        const std::optional<PickedImage> picked = co_await pickImageFile();
        if (!alive || m_disposed || !picked)
            co_return;
        // Shown only once a picture is chosen, so a cancelled picker leaves no message behind.
        toast(u"正在设置聊天背景..."_s);
        QFile file(picked->path());
        if (!file.open(QIODevice::ReadOnly))
            throw FileHelperError(failure);
        const QByteArray bytes = file.readAll();
        auto upload = UploadApi::instance().uploadImage(picked->fileName(), bytes);
        const ApiResponse<QString> uploaded = co_await std::move(upload);
        if (!alive || m_disposed)
            co_return;
        if (!uploaded.data || uploaded.data->isEmpty()) {
            toast(uploaded.message.isEmpty() ? failure : uploaded.message, true);
            co_return;
        }
        // Two steps: the picture is uploaded, then its address is stored for this partner.
        // m_chatBackground changes only after both, so a failure in either keeps the old
        // background. Only chatBackground is set in `meta`.
        PartnerMeta meta;
        meta.chatBackground = *uploaded.data;
        auto call = m_api.updatePartnerMeta(m_partnerId, meta);
        (void)co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        m_chatBackground = *uploaded.data;
        Q_EMIT changed();
        Haptics::instance().lightImpact();
        toast(u"聊天背景已更新"_s);
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        toast(failureText(e, failure), true);
    }
}

QCoro::Task<> PartnerChatState::confirmClearMessages()
{
    auto alive = guard(this);
    const std::optional<bool> ok =
        co_await IOSDialog::confirm(u"清空聊天记录"_s, u"清空后双方都将无法查看这些消息，确定清空吗？"_s);
    if (!alive || m_disposed || !ok || !*ok)
        co_return;
    // The server is asked first; if it fails, the messages on screen stay untouched.
    try {
        auto call = m_api.clearMessages(m_partnerId);
        (void)co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        Haptics::instance().lightImpact();
        // Raised together with emptying the list, so that a history page still on its way is
        // recognised as outdated by loadMessages().
        ++m_historyGeneration;
        m_messages.resetTo({});
        m_page = 1;
        // Nothing older is left after a clear, so loadEarlier() has to stay idle.
        m_hasMore = false;
        m_loadingOlder = false;
        Q_EMIT changed();
        toast(u"聊天记录已清空"_s);
    } catch (const std::exception &e) {
        if (!alive || m_disposed)
            co_return;
        toast(failureText(e, u"清空失败"_s), true);
    }
}

// --- Opening what a message points to -----------------------------------------------

void PartnerChatState::openFile(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    openFileUrl(PartnerFileContent::parse(m_messages.at(row).content()).url);
}

QCoro::Task<> PartnerChatState::openFileUrl(QString url)
{
    if (url.isEmpty())
        co_return;
    // Strict parsing makes a malformed address invalid instead of repairing it, and the tap then
    // does nothing.
    const QUrl target(ApiClient::resolveUrl(url), QUrl::StrictMode);
    if (!target.isValid())
        co_return;
    // Only web addresses are opened (a server path counts as one of the
    // service); nothing on this machine is started.
    if (!isWebOrServerPath(url) || !DesktopServices::isWebUrl(target) || target.host().isEmpty()) {
        toast(u"无法打开文件"_s, true);
        co_return;
    }
    // An address on the service's own host opens at once; another host is named in a question, and
    // closing that without an answer opens nothing.
    if (!sameHost(target, QUrl(ApiClient::apiBaseUrl()))) {
        auto alive = guard(this);
        const std::optional<bool> ok = co_await IOSDialog::confirm(
            u"打开外部链接"_s, u"这个文件来自 "_s + target.host() + u"，将用浏览器打开。确定打开吗？"_s, u"打开"_s);
        if (!alive || m_disposed || !ok || !*ok)
            co_return;
    }
    (void)DesktopServices::instance().openUrl(target);
}

void PartnerChatState::openShare(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    const PartnerShareCard card = PartnerShareCard::parse(m_messages.at(row).content());
    // A card without a post id has no page to lead to, so the tap is ignored.
    if (!card.postId)
        return;
    if (AppRouter *router = AppRouter::instance())
        router->pushPage(u"/community/post/"_s + QString::number(*card.postId));
}

void PartnerChatState::showImagePreview(int row)
{
    if (row < 0 || row >= m_messages.count())
        return;
    // This address is also the open state of the preview: closeImagePreview() takes an empty one
    // as already closed.
    m_previewUrl = m_messages.at(row).content();
    Q_EMIT changed();
}

void PartnerChatState::closeImagePreview()
{
    if (m_previewUrl.isEmpty())
        return;
    m_previewUrl.clear();
    Q_EMIT changed();
}

void PartnerChatState::savePreviewImage()
{
    // The address is passed by value, so closing the preview during the download does not affect
    // the save.
    saveImage(m_previewUrl);
}

QCoro::Task<> PartnerChatState::saveImage(QString url)
{
    if (url.isEmpty())
        co_return;
    toast(u"正在保存图片..."_s);
    const QString failure = u"图片保存失败"_s;
    const QUrl target(ApiClient::resolveUrl(url));
    // Pictures are fetched from the service's own host only.
    if (!isWebOrServerPath(url) || !DesktopServices::isWebUrl(target)
        || !sameHost(target, QUrl(ApiClient::apiBaseUrl()))) {
        toast(failure, true);
        co_return;
    }
    auto alive = guard(this);
    try {
        // Fetched under this page's owner scope, which ends before the wait, as with the page's
        // other reads.
        auto call = [&] {
            RequestOwnerScope scope(this);
            return ApiClient::shared().fetchBytes("GET", target.toString());
        }();
        const RawResponse answer = co_await std::move(call);
        if (!alive || m_disposed)
            co_return;
        // Only bytes that are a picture are written.
        if (answer.body.isEmpty() || QImage::fromData(answer.body).isNull()) {
            toast(failure, true);
            co_return;
        }
        // The time in milliseconds keeps the names of pictures saved one after another apart.
        const QString name = u"brenmoor_"_s + QString::number(Clock::instance().nowMs());
        const QString saved = co_await saveImageBytes(answer.body, name);
        if (!alive || m_disposed)
            co_return;
        Haptics::instance().lightImpact();
        // The returned text is shown as it is; toast() shows nothing if it is empty.
        toast(saved);
    } catch (const std::exception &) {
        if (!alive || m_disposed)
            co_return;
        toast(failure, true);
    }
}

void PartnerChatState::goBack()
{
    if (AppRouter *router = AppRouter::instance())
        router->pop();
}

} // namespace bm

#include "moc_partner_chat_state.cpp"

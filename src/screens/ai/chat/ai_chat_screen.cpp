/*
 * Ties the parts of the chat screen together: a shared core holds the state, and separate objects
 * for sessions, runs, events, workspace, tools, delivery and voice work on it. The constructor
 * links them and passes their signals on; the setters store what the host hands over. start() runs
 * once and leads to boot(), which loads the sessions, picks one, opens the event stream and deals
 * with the greeting and preset text. dispose() stops the running work and marks the core as
 * disposed, which the screen's coroutines check after waiting.
 */
#include "screens/ai/chat/ai_chat_screen.h"

#include "platform/haptics.h"
#include "providers/app_providers.h"
#include "services/word_audio_service.h"
#include "utils/clock.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

namespace bm {

namespace {

// Toasts and questions through the app's own layers.
class AppChatPrompter final : public ChatPrompter
{
public:
    explicit AppChatPrompter(QObject *context)
        : m_context(context)
    {
    }
    void toast(const QString &message, bool isError) override { IOSToast::show(m_context, message, isError); }
    // The texts are taken by value because the coroutine may still need them after its caller has
    // returned.
    QCoro::Task<std::optional<bool>> ask(QString title, QString message, QString cancelText, QString confirmText,
                                         bool destructive) override
    {
        // The dialog layer names its cancel button itself.
        Q_UNUSED(cancelText);
        co_return co_await IOSDialog::confirm(title, message, confirmText, destructive);
    }

private:
    // Turns null by itself when the context object is deleted, so a late toast does not use a
    // dangling pointer.
    QPointer<QObject> m_context;
};

} // namespace

AIChatScreenState::AIChatScreenState(QObject *parent)
    : QObject(parent)
    , m_core(this)
    , m_sessions(m_core, this)
    , m_runs(m_core, m_sessions, this)
    , m_events(m_core, m_runs, this)
    , m_workspace(m_core, this)
    , m_tools(m_core, m_runs, this)
    , m_delivery(m_core, this)
    , m_cardActions(m_core, m_sessions, m_runs, this)
    , m_voice(new VoiceCallClient(this))
    , m_appPrompter(std::make_unique<AppChatPrompter>(this))
{
    // Sessions and runs need each other. The runs receive the sessions in their constructor, so
    // the link back can be made only now; the tools are handed to the events afterwards for the
    // same reason.
    m_sessions.setRuns(&m_runs);
    m_core.workspace = &m_workspace;
    m_events.setTools(&m_tools);
    m_core.delivery = &m_delivery;
    connect(&m_delivery, &ChatDelivery::snackChanged, this, &AIChatScreenState::snackChanged);
    connect(&m_delivery, &ChatDelivery::releaseFocusRequested, this, &AIChatScreenState::releaseComposerFocus);
    // The core gets a plain pointer; m_appPrompter keeps the ownership.
    m_core.setPrompter(m_appPrompter.get());
    connect(&m_core, &ChatCore::stateChanged, this, &AIChatScreenState::stateChanged);
    m_events.setSpeechHandler([this](const QString &text) { ChatCore::detach(playAgentSpeech(text)); });
    connect(&m_core, &ChatCore::sessionsChanged, this, &AIChatScreenState::sessionsChanged);
    connect(&m_core, &ChatCore::composerChanged, this, &AIChatScreenState::composerChanged);
    connect(&m_core, &ChatCore::scrollToBottomRequested, this, &AIChatScreenState::scrollToBottomRequested);
    // A call that fails once begun is torn down to idle at once, which hides
    // the banner and its reason before anyone could read them: the reason is
    // also shown as a toast. A refusal before the set-up (no token, no
    // microphone) stays on the banner until the user dismisses it.
    connect(m_voice, &VoiceCallClient::stateAnnounced, this,
            [this, previous = VoiceCallState::idle](VoiceCallState state) mutable {
                // Going from idle straight to error is a refusal and gives no toast; going from
                // any other state to error gives one, and a repeated error gives no second.
                const bool failedInCall = state == VoiceCallState::error && previous != VoiceCallState::idle
                    && previous != VoiceCallState::error;
                // Updated after the comparison, which needs the old state, and on every
                // announcement, whether or not a toast follows.
                previous = state;
                if (failedInCall && !m_core.disposed)
                    m_core.toast(m_voice->lastErrorText(), true);
            });
}

AIChatScreenState::~AIChatScreenState()
{
    dispose();
}

namespace {
// Undefined and null from QML both become none; other values become their text.
std::optional<QString> optionalText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}
} // namespace

void AIChatScreenState::setWorkspaceRoot(const QVariant &root)
{
    const std::optional<QString> next = optionalText(root);
    if (next == m_core.workspaceRoot)
        return;
    m_core.workspaceRoot = next;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setWorkspaceName(const QVariant &name)
{
    const std::optional<QString> next = optionalText(name);
    if (next == m_core.workspaceName)
        return;
    m_core.workspaceName = next;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setWorkspaceContext(const WorkspaceFileContext &context)
{
    // An empty optional never equals a value, so the first context is always stored and announced.
    if (m_core.workspaceContext == context)
        return;
    m_core.workspaceContext = context;
    Q_EMIT hostChanged();
}

void AIChatScreenState::clearWorkspaceContext()
{
    if (!m_core.workspaceContext)
        return;
    m_core.workspaceContext.reset();
    Q_EMIT hostChanged();
}

// Unlike the neighbouring setters this one makes no comparison, so each call notifies.
void AIChatScreenState::setWorkspaceHost(ChatDelivery::Host host)
{
    m_delivery.setHost(std::move(host));
    Q_EMIT hostChanged();
}

void AIChatScreenState::setWorkspaceFolders(const QStringList &folders)
{
    if (folders == m_workspaceFolders)
        return;
    m_workspaceFolders = folders;
    m_workspace.setWorkspaceFolders(folders);
    Q_EMIT hostChanged();
}

void AIChatScreenState::toggleVoice()
{
    if (m_core.disposed)
        return;
    Haptics::instance().lightImpact();
    // Only idle starts a call. Every other state, error included, is stopped, so a press also
    // dismisses a banner that still shows a refusal.
    if (m_voice->state() == VoiceCallState::idle) {
        m_sessions.setStudyUsage(false);
        ChatCore::detach(m_voice->start());
    } else {
        ChatCore::detach(m_voice->stop());
    }
}

// Speech is skipped during a call, so it does not talk over it. The task runs detached with nobody
// to receive an exception, so each failure is caught here and becomes a toast.
QCoro::Task<void> AIChatScreenState::playAgentSpeech(QString text)
{
    if (m_core.disposed || m_voice->state() != VoiceCallState::idle)
        co_return;
    auto alive = guard(this);
    try {
        co_await WordAudioService::instance().speak(text);
    } catch (...) {
        if (alive && !m_core.disposed)
            m_core.toast(QStringLiteral("语音播放失败，请查看文字回复"), true);
    }
}

void AIChatScreenState::setPrompter(ChatPrompter *prompter)
{
    // Null brings back the app's own prompter, so the core is not left without one.
    m_core.setPrompter(prompter ? prompter : m_appPrompter.get());
}

void AIChatScreenState::start()
{
    if (m_started || m_core.disposed)
        return;
    m_started = true;
    if (ProviderContainer *c = m_core.container()) {
        UserNotifier *user = c->userProvider().read();
        // The profile is fetched only when none is held, and boot() does not wait for it.
        if (!user->state())
            ChatCore::detach(user->fetchProfile());
    }
    ChatCore::detach(boot());
}

// The order matters: the sessions must be loaded before the route's id can be looked up, and the
// session is selected before the stream is opened. After each wait the screen may be gone or
// disposed, hence the repeated test.
QCoro::Task<void> AIChatScreenState::boot()
{
    auto alive = guard(this);
    co_await m_sessions.loadSessions();
    if (!alive || m_core.disposed)
        co_return;
    m_core.loading = false;
    m_core.publish();
    // An id that is not among the loaded sessions is passed over without an error.
    if (m_routeSessionId && m_sessions.sessionWithId(*m_routeSessionId)) {
        co_await m_sessions.selectSession(*m_routeSessionId);
        if (!alive || m_core.disposed)
            co_return;
    }
    ChatCore::detach(m_events.connectStream());
    // A preset of blanks counts as none; then nothing depends on the greeting and it can run
    // detached.
    if (m_presetText.trimmed().isEmpty()) {
        ChatCore::detach(m_sessions.fetchGreeting());
        co_return;
    }
    // The greeting may open the companion session: the preset goes to the
    // session the screen ends up showing, so it waits for that decision.
    co_await m_sessions.fetchGreeting();
    if (!alive || m_core.disposed)
        co_return;
    // If no session is open even after the greeting, the preset is not sent.
    if (m_core.sessionId)
        co_await m_runs.sendPreset(m_presetText);
}

// May be called early by the screen and again by the destructor; the second call returns at once.
// The flag is set last, after voice, speech, watchdog and events have been told to stop.
void AIChatScreenState::dispose()
{
    if (m_core.disposed)
        return;
    // The composer's focus is released by the screen.
    m_voice->dispose();
    ChatCore::detach(WordAudioService::instance().stop());
    m_core.watchdog->stop();
    m_events.close();
    m_core.disposed = true;
}

QCoro::QmlTask AIChatScreenState::decideConfirmation(qint64 actionId, bool approve)
{
    // The lambda captures nothing on purpose: the closure is gone after this statement, while
    // parameters are copied into the coroutine's frame. The weak pointer covers a screen deleted
    // before the body runs. True means that no exception came, false that one did or that the
    // screen was gone.
    return [](QPointer<AIChatScreenState> self, qint64 id, bool yes) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        try {
            co_await self->m_runs.decideConfirmation(id, yes);
        } catch (...) {
            co_return false;
        }
        co_return true;
    }(this, actionId, approve);
}

void AIChatScreenState::setAttachment(const AgentAttachment &attachment, const QString &localPath)
{
    m_core.attachment = attachment;
    // An empty path is stored as none. Attachment and path change together before the single
    // notification, so listeners do not see a mismatched pair.
    m_core.attachmentPath = localPath.isEmpty() ? std::nullopt : std::optional<QString>(localPath);
    m_core.publishComposer();
}

void AIChatScreenState::clearAttachment()
{
    m_core.attachment.reset();
    m_core.attachmentPath.reset();
    m_core.publishComposer();
}

void AIChatScreenState::setEmbedded(bool on)
{
    if (m_core.embedded == on)
        return;
    m_core.embedded = on;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setTabMode(bool on)
{
    if (m_core.tabMode == on)
        return;
    m_core.tabMode = on;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setRouteSessionId(const QVariant &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    // The text "12" gives 12, while "abc", undefined and null give none. boot() reads the value
    // once the sessions have loaded, so a later change does not switch the session.
    m_routeSessionId = id.isValid() && !id.isNull() && ok ? std::optional<qint64>(value) : std::nullopt;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setPresetText(const QString &text)
{
    if (m_presetText == text)
        return;
    m_presetText = text;
    Q_EMIT hostChanged();
}

void AIChatScreenState::setSelectLatestToken(int token)
{
    if (m_selectLatestToken == token)
        return;
    m_selectLatestToken = token;
    Q_EMIT hostChanged();
    // The token's value carries no meaning, only its change does: 3 to 4 selects the latest
    // session, 4 to 4 does nothing. Before start() the token is merely stored, since boot()
    // chooses the session then.
    if (m_core.tabMode && m_started)
        selectLatestSession();
}

void AIChatScreenState::setPrefillText(const QString &text)
{
    if (m_prefillText == text)
        return;
    m_prefillText = text;
    Q_EMIT hostChanged();
}

// The revision is what applies the prefill, so the text must be set first; setPrefillText() alone
// leaves the composer as it is. A new revision with the same text puts it back after the user has
// edited it. Blank text never clears the composer.
void AIChatScreenState::setPrefillRevision(int revision)
{
    if (m_prefillRevision == revision)
        return;
    m_prefillRevision = revision;
    Q_EMIT hostChanged();
    const QString text = m_prefillText.trimmed();
    if (m_core.embedded && !text.isEmpty())
        setComposerText(text);
}

QVariantList AIChatScreenState::sessions() const
{
    return qmlList(m_core.sessions);
}

void AIChatScreenState::setComposerText(const QString &text)
{
    // Stops the echo when the composer reports back a text that was set from here.
    if (m_core.composerText == text)
        return;
    m_core.composerText = text;
    m_core.publishComposer();
}

void AIChatScreenState::setUploading(bool on)
{
    if (m_core.uploading == on)
        return;
    m_core.uploading = on;
    m_core.publish();
}

} // namespace bm

#include "moc_ai_chat_screen.cpp"

/*
 * Runs one voice call over a WebSocket. The start method fetches the token, opens the player, the
 * recorder and then the socket, and from there signals drive everything: recorder chunks go out as
 * text frames, and incoming frames feed the player and move the state. Failures after the setup
 * has begun end in the same teardown as a normal stop, which may run repeatedly. The socket
 * pointer doubles as the mark of the current connection, so handlers of an abandoned socket do
 * nothing.
 */
#include "services/voice_call_client_io.h"

#include "api/api_client.h"
#include "models/voice_frame.h"
#include "utils/guard.h"
#include "utils/storage_util.h"

#include <QWebSocket>

namespace bm {

namespace {

void detach(QCoro::Task<void> task)
{
    // The task is a parameter, not a capture: the coroutine frame then owns it, while the lambda
    // object is gone once this statement ends. Exceptions stop here because nobody awaits the
    // result.
    [](QCoro::Task<void> t) -> QCoro::Task<void> {
        try {
            co_await t;
        } catch (...) {
        }
    }(std::move(task));
}

// The call-route hooks: routing the audio is left to the platform.
void enterCallRoute() { }
void exitCallRoute() { }

} // namespace

VoiceCallClient::VoiceCallClient(QObject *parent)
    : QObject(parent)
    , m_player(AudioBackend::instance().createPlayer())
    , m_recorder(AudioBackend::instance().createRecorder())
{
}

VoiceCallClient::~VoiceCallClient()
{
    // Set first, so that nothing reached from the teardown can announce a state on a
    // half-destroyed object.
    m_closed = true;
    teardown();
}

QUrl VoiceCallClient::socketUrl(const QString &apiBase, const QString &token)
{
    QString base = apiBase;
    if (base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        base = QStringLiteral("wss://") + base.mid(8);
    else if (base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        base = QStringLiteral("ws://") + base.mid(7);
    if (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + QStringLiteral("/ws/voice?token=") + QString::fromLatin1(QUrl::toPercentEncoding(token)));
}

void VoiceCallClient::set(VoiceCallState state)
{
    m_state = state;
    if (!m_closed)
        Q_EMIT stateAnnounced(state);
}

void VoiceCallClient::fail(const QString &message)
{
    m_lastError = message;
    set(VoiceCallState::error);
    // The stop runs while the state is still error, which is how it knows to keep the message.
    // Listeners see error and then idle, with the text still readable.
    detach(stop());
}

QCoro::Task<void> VoiceCallClient::start()
{
    if (m_state != VoiceCallState::idle)
        co_return;
    auto alive = guard(this);
    const std::optional<QString> token = co_await StorageUtil::getToken();
    // Waiting for the token leaves the state at idle, so a second start can get this far too.
    // Whichever resumes later finds the state moved on and gives up.
    if (!alive || m_state != VoiceCallState::idle)
        co_return;
    if (!token || token->isEmpty()) {
        m_lastError = QStringLiteral("未登录，无法开始语音");
        set(VoiceCallState::error);
        co_return;
    }
    if (!MicPermission::request()) {
        m_lastError = QStringLiteral("需要麦克风权限才能语音通话");
        set(VoiceCallState::error);
        co_return;
    }
    set(VoiceCallState::connecting);
    try {
        enterCallRoute();
        if (!m_player->isOpen())
            m_player->open();
        m_player->startStream(PcmStreamFormat{PcmStreamFormat::kVoiceOutputRate, PcmStreamFormat::kBufferSize});
        m_micOpen = true;
        m_recorder->start(PcmStreamFormat{PcmStreamFormat::kVoiceInputRate, PcmStreamFormat::kBufferSize});

        m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        QWebSocket *socket = m_socket;
        connect(socket, &QWebSocket::textMessageReceived, this, &VoiceCallClient::onMessage);
        connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                [this, socket](QAbstractSocket::SocketError) {
                    // After a teardown the member is null or another socket, so an error followed
                    // by a disconnect reports one failure only.
                    if (m_socket == socket)
                        fail(QStringLiteral("语音连接中断了"));
                });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            if (m_socket == socket && m_state != VoiceCallState::idle)
                fail(QStringLiteral("语音连接已关闭"));
        });
        socket->open(socketUrl(ApiClient::apiBaseUrl(), *token));

        // Connected last, when the socket exists; the null check covers chunks that arrive after a
        // teardown.
        m_micSubscription = connect(m_recorder.get(), &AudioRecorder::chunk, this, [this](const QByteArray &pcm) {
            if (!pcm.isEmpty() && m_socket)
                m_socket->sendTextMessage(QString::fromUtf8(voiceAppendFrame(pcm)));
        });
        set(VoiceCallState::listening);
    } catch (const std::exception &e) {
        fail(QStringLiteral("语音启动失败：") + QString::fromUtf8(e.what()));
    }
}

void VoiceCallClient::teardown()
{
    // Each device has its own try block, so one that throws does not keep the others from being
    // released.
    try {
        if (m_player->isPlaying())
            m_player->stop();
    } catch (...) {
    }
    // Cut before the recorder stops, so that chunks delivered while it stops are not sent.
    disconnect(m_micSubscription);
    m_micSubscription = {};
    try {
        bool stopped = true;
        if (m_recorder->isRecording()) {
            try {
                m_recorder->stop();
            } catch (...) {
                stopped = false;
            }
        }
        if (stopped)
            m_recorder->close();
    } catch (...) {
    }
    m_micOpen = false;
    if (QWebSocket *socket = m_socket) {
        // Cleared and disconnected before closing, so the close does not come back as a lost
        // connection. Deletion is deferred because this may run inside one of the socket's own
        // signals.
        m_socket = nullptr;
        disconnect(socket, nullptr, this, nullptr);
        socket->close();
        socket->deleteLater();
    }
    try {
        m_player->close();
    } catch (...) {
    }
    exitCallRoute();
}

QCoro::Task<void> VoiceCallClient::stop()
{
    teardown();
    if (m_state != VoiceCallState::error)
        m_lastError.reset();
    set(VoiceCallState::idle);
    co_return;
}

void VoiceCallClient::dispose()
{
    // The stop has no suspension point, so its idle state is announced before the flag below
    // silences later ones.
    detach(stop());
    m_closed = true;
}

void VoiceCallClient::onMessage(const QString &text)
{
    const VoiceFrame frame = VoiceFrame::read(text.toUtf8());
    switch (frame.kind) {
    case VoiceFrame::Kind::Ignored:
        return;
    case VoiceFrame::Kind::Ready:
    case VoiceFrame::Kind::Done:
        set(VoiceCallState::listening);
        return;
    case VoiceFrame::Kind::Error:
        fail(frame.message.value_or(QStringLiteral("语音服务出错")));
        return;
    case VoiceFrame::Kind::SpeechStarted:
        detach(flushPlayback());
        set(VoiceCallState::listening);
        return;
    case VoiceFrame::Kind::TranscriptDelta:
        set(VoiceCallState::speaking);
        return;
    case VoiceFrame::Kind::AudioDelta:
        if (frame.delta.isEmpty())
            return;
        // Audio is written only to a running stream, but the state becomes speaking even when the
        // bytes are dropped.
        if (m_player->isPlaying()) {
            try {
                if (const std::optional<QByteArray> pcm = frame.audio())
                    m_player->write(*pcm);
            } catch (...) {
                // This delta is dropped.
            }
        }
        set(VoiceCallState::speaking);
        return;
    }
}

QCoro::Task<void> VoiceCallClient::flushPlayback()
{
    if (m_flushing || !m_socket)
        co_return;
    m_flushing = true;
    try {
        if (m_player->isPlaying())
            m_player->stop();
        // Stopping discards the queued answer; the stream must be started again at once, because
        // audio frames are ignored while the player is not playing.
        m_player->startStream(PcmStreamFormat{PcmStreamFormat::kVoiceOutputRate, PcmStreamFormat::kBufferSize});
    } catch (...) {
        // The flush ends early.
    }
    m_flushing = false;
}

} // namespace bm

#include "moc_voice_call_client_io.cpp"

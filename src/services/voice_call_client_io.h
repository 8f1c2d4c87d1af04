#pragma once

// A voice call with the assistant: the microphone goes up as 16-kHz PCM in
// JSON frames over a WebSocket, the spoken answer comes down as 24-kHz PCM
// in the same socket and is played as it arrives. The server tells when the
// user starts to speak; the client then drops the queued answer.

#include "platform/audio_backend.h"
#include "services/voice_call_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QWebSocket;

namespace bm {

class VoiceCallClient : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the chat")
    Q_PROPERTY(QString state READ stateName NOTIFY stateAnnounced)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY stateAnnounced)

public:
    explicit VoiceCallClient(QObject *parent = nullptr);
    ~VoiceCallClient() override;

    // Begins a call from idle (nothing otherwise).
    QCoro::Task<void> start();
    // Ends whatever runs and returns to idle; safe in any state.
    QCoro::Task<void> stop();
    // Starts stop without waiting; no state is announced afterwards.
    void dispose();

    VoiceCallState state() const { return m_state; }
    QString stateName() const { return voiceCallStateName(m_state); }
    std::optional<QString> lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    bool flushing() const { return m_flushing; }
    bool hasSocket() const { return m_socket != nullptr; }

    // The call's address: the API base with "ws" / "wss" for "http" /
    // "https", then "/ws/voice?token=" and the token as a URL component.
    static QUrl socketUrl(const QString &apiBase, const QString &token);

Q_SIGNALS:
    // Every state set, also a repeated one.
    void stateAnnounced(bm::VoiceCallState state);

private:
    void set(VoiceCallState state);
    void fail(const QString &message);
    void onMessage(const QString &text);
    QCoro::Task<void> flushPlayback();
    void teardown();

    std::unique_ptr<AudioPlayer> m_player;
    std::unique_ptr<AudioRecorder> m_recorder;
    QWebSocket *m_socket = nullptr;
    bool m_micOpen = false; // the microphone's stream is present
    QMetaObject::Connection m_micSubscription;
    VoiceCallState m_state = VoiceCallState::idle;
    std::optional<QString> m_lastError;
    bool m_flushing = false;
    bool m_closed = false;
};

} // namespace bm

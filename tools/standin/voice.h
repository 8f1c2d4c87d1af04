#pragma once

// The assistant's voice socket at "/api/ws/voice?token=…" on the service's
// own port: the HTTP upgrade is handed to a QWebSocketServer. A call opens
// with "voice.ready" and a short spoken greeting; every 1.5 s of the
// caller's microphone audio counts as one utterance, which the line marks
// with "input_audio_buffer.speech_started" and answers. An answer is one
// transcript delta, a 440-Hz tone as 24-kHz 16-bit mono PCM in 100-ms
// "response.audio.delta" frames, and "response.done". A frame the line
// cannot read is ignored.

#include "store.h"
#include "support/fake_server.h"

#include <QObject>
#include <QWebSocketServer>

namespace bm::standin {

class VoiceLine
{
public:
    static constexpr int kAnswerRate = 24000;
    static constexpr int kMicRate = 16000;
    // Bytes of 16-bit microphone PCM that make one utterance (1.5 s).
    static constexpr qsizetype kUtteranceBytes = qsizetype(kMicRate) * 2 * 3 / 2;
    static constexpr int kDeltaMs = 100;
    static constexpr int kDeltasPerAnswer = 8;
    // The pause between "voice.ready" and the greeting.
    static constexpr int kGreetingDelayMs = 800;

    explicit VoiceLine(Store &store);
    ~VoiceLine();
    VoiceLine(const VoiceLine &) = delete;
    VoiceLine &operator=(const VoiceLine &) = delete;

    // Takes an upgrade whose token is live. A refused one is left to the
    // routes, which answer it with 401.
    void offer(test::FakeUpgrade &upgrade);

    // One answer's audio: a tone of kDeltasPerAnswer × kDeltaMs.
    static QByteArray answerTone();

private:
    void accept();

    Store &m_store;
    QObject m_calls; // parent of the open calls' sockets
    QWebSocketServer m_server;
};

} // namespace bm::standin

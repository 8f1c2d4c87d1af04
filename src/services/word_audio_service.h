#pragma once

// Reads a text aloud: asks the server for its speech (raw 16-bit mono PCM
// with its sample rate in a header), feeds it to the audio player in one
// piece and stops the player shortly after the audio's length. One per
// process; nothing is cached or queued.

#include "platform/audio_backend.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace bm {

class Timer;

class WordAudioService : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultSampleRate = 16000;
    static constexpr qint64 kReceiveTimeoutMs = 30000;
    static constexpr qint64 kTailMs = 300;

    static WordAudioService &instance();

    // Fetches speech for the trimmed text and starts playing it; completes
    // when playback has begun. Fails with the request's or the player's
    // error; a blank text or an empty answer plays nothing.
    QCoro::Task<void> speak(QString text);
    // Stops a running playback and its stop timer, and drops every speech
    // request still in flight (its `speak` completes without sound); never
    // fails.
    QCoro::Task<void> stop();

    // The sample rate named by the answer's headers: 16000 when the header
    // is missing, not an integer or not above 0; none when it is given
    // more than once.
    static std::optional<int> sampleRateOf(const QList<std::pair<QByteArray, QByteArray>> &headers);
    // How long a playback of `bytes` runs before the stop timer ends it.
    static qint64 stopDelayMs(qint64 bytes, int sampleRate);
    bool stopTimerRunning() const;

    // Tests: a fresh player from the installed backend.
    void resetForTests();

private:
    WordAudioService();
    QCoro::Task<void> play(QByteArray pcm, int sampleRate);
    AudioPlayer &player();
    void stopNow();

    std::unique_ptr<AudioPlayer> m_player;
    Timer *m_stopTimer = nullptr;
    // Counts the calls of `stop`: a request started before the last one is
    // dropped. Each request in flight belongs to one of `m_requests`, whose
    // deletion aborts it.
    quint64 m_stopCount = 0;
    QList<QPointer<QObject>> m_requests;
};

} // namespace bm

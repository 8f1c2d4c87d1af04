/*
 * Fetches speech for a text and plays it through one reusable player. A request passes from the
 * fetch through the sample rate check to the playback, which replaces whatever is sounding and
 * arms a timer to end it. A stop counter, read before the request and compared after it, tells a
 * waiting request that it was cancelled in between. Owner objects tie each request to this service
 * so that deleting them aborts it.
 */
#include "services/word_audio_service.h"

#include "api/api_client.h"
#include "api/request_owner.h"
#include "utils/clock.h"

#include <utility>

namespace bm {

WordAudioService::WordAudioService() = default;

WordAudioService &WordAudioService::instance()
{
    static WordAudioService *service = new WordAudioService; // lives as long as the process
    return *service;
}

void WordAudioService::resetForTests()
{
    // The list is emptied before the deletions, since a request that ends meanwhile edits the
    // member list.
    for (const QPointer<QObject> &owner : std::exchange(m_requests, {}))
        delete owner.data();
    stopNow();
    m_player.reset();
    delete m_stopTimer; // made by the clock of an earlier test
    m_stopTimer = nullptr;
}

AudioPlayer &WordAudioService::player()
{
    if (!m_player)
        m_player = AudioBackend::instance().createPlayer();
    return *m_player;
}

std::optional<int> WordAudioService::sampleRateOf(const QList<std::pair<QByteArray, QByteArray>> &headers)
{
    // Holds the first match, so a second field with the same name is noticed. "24000" gives 24000,
    // "abc" or "-1" gives 16000, and "16000, 24000" gives none.
    std::optional<QByteArray> value;
    for (const auto &[name, v] : headers) {
        if (name.compare("x-audio-sample-rate", Qt::CaseInsensitive) != 0)
            continue;
        if (value)
            return std::nullopt;
        value = v;
    }
    if (!value)
        return kDefaultSampleRate;
    // The network layer joins repeated fields with ", ".
    if (value->contains(','))
        return std::nullopt;
    bool ok = false;
    const int rate = value->trimmed().toInt(&ok);
    return ok && rate > 0 ? rate : kDefaultSampleRate;
}

qint64 WordAudioService::stopDelayMs(qint64 bytes, int sampleRate)
{
    // Two bytes make one sample: 48000 bytes at 16000 Hz last 1500 ms, plus the 300 ms tail gives
    // 1800. The rate must not be 0, which the header check ensures for fetched speech.
    return bytes * 1000 / (2 * qint64(sampleRate)) + kTailMs;
}

bool WordAudioService::stopTimerRunning() const
{
    return m_stopTimer && m_stopTimer->isActive();
}

QCoro::Task<void> WordAudioService::speak(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return;
    RequestOptions options;
    options.receiveTimeoutMs = kReceiveTimeoutMs;
    const quint64 stopCount = m_stopCount;
    QPointer<QObject> owner = new QObject(this);
    m_requests.append(owner);
    auto request = [&] {
        // The scope covers only the creation of the request and ends before the wait, so requests
        // made elsewhere meanwhile do not get this owner.
        RequestOwnerScope scope(owner);
        return ApiClient::shared().fetchBytes("GET", QStringLiteral("/ai/speech"),
                                              Query().add(QStringLiteral("text"), trimmed), {}, options);
    }();
    RawResponse answer;
    try {
        answer = co_await std::move(request);
    } catch (...) {
        m_requests.removeAll(owner);
        delete owner.data();
        // An error after a stop is the expected result of the abort and is swallowed; other errors
        // reach the caller.
        if (stopCount != m_stopCount)
            co_return; // stopped while asking: nothing to say
        throw;
    }
    m_requests.removeAll(owner);
    delete owner.data();
    // A stop may also come after the answer has arrived but before this resumes, so the counter is
    // checked on success too.
    if (stopCount != m_stopCount || answer.body.isEmpty())
        co_return;
    const std::optional<int> rate = sampleRateOf(answer.headers);
    if (!rate)
        throw AudioError("语音的采样率不明确");
    co_await play(answer.body, *rate);
}

void WordAudioService::stopNow()
{
    if (m_stopTimer)
        m_stopTimer->stop();
    try {
        if (m_player && m_player->isPlaying())
            m_player->stop();
    } catch (...) {
        // Stopping never fails.
    }
}

QCoro::Task<void> WordAudioService::stop()
{
    // Raised before the owners are deleted, so a request resumed by the deletion already sees the
    // new value.
    ++m_stopCount;
    // Deleting an owner aborts its request; that `speak` sees the count move.
    const QList<QPointer<QObject>> requests = std::exchange(m_requests, {});
    for (const QPointer<QObject> &owner : requests)
        delete owner.data();
    stopNow();
    co_return;
}

QCoro::Task<void> WordAudioService::play(QByteArray pcm, int sampleRate)
{
    // Only the playback: other requests in flight still play when they
    // arrive, each replacing the one before.
    stopNow();
    AudioPlayer &p = player();
    if (!p.isOpen())
        p.open();
    p.startStream(PcmStreamFormat{sampleRate, PcmStreamFormat::kBufferSize});
    p.write(pcm);
    // The timer is created once and reused. The stop above has already disarmed it, so the
    // previous text's deadline cannot cut this one short.
    if (!m_stopTimer) {
        m_stopTimer = Clock::instance().createTimer(this);
        m_stopTimer->setSingleShot(true);
        connect(m_stopTimer, &Timer::timeout, this, [this] { stopNow(); });
    }
    m_stopTimer->start(stopDelayMs(pcm.size(), sampleRate));
    co_return;
}

} // namespace bm

#include "moc_word_audio_service.cpp"

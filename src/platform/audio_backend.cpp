/*
 * Chooses the process's audio backend and supplies two that need no sound hardware. instance()
 * prefers the installed backend, then the platform's; NoAudioBackend still hands out players and
 * recorders, but they throw when started. The fake's players and recorders keep their state in the
 * FakeAudioBackend that made them, so a test can inspect it there, and that backend must outlive
 * them.
 */
#include "platform/audio_backend.h"

namespace bm {

namespace {

// Not owned: whoever installs a backend keeps it alive until it is replaced or removed.
AudioBackend *g_backend = nullptr;
bool g_micRefused = false;

// stop() and close() do nothing instead of throwing, so a caller can clean up after a failed open
// without meeting a second error.
class NoAudioPlayer final : public AudioPlayer
{
public:
    bool isOpen() const override { return false; }
    void open() override { throw AudioError("此版本没有音频功能"); }
    void startStream(const PcmStreamFormat &) override { throw AudioError("此版本没有音频功能"); }
    void write(const QByteArray &) override { throw AudioError("此版本没有音频功能"); }
    bool isPlaying() const override { return false; }
    void stop() override { }
    void close() override { }
};

class NoAudioRecorder final : public AudioRecorder
{
public:
    void start(const PcmStreamFormat &) override { throw AudioError("此版本没有音频功能"); }
    bool isRecording() const override { return false; }
    void stop() override { }
    void close() override { }
};

class FakePlayer final : public AudioPlayer
{
public:
    explicit FakePlayer(FakeAudioBackend &backend)
        : m_backend(backend)
    {
    }
    bool isOpen() const override { return m_backend.playerOpen; }
    void open() override
    {
        // Counted before the failure test, so a refused attempt counts as well.
        ++m_backend.opens;
        if (m_backend.failOpen)
            throw AudioError("打不开播放器");
        m_backend.playerOpen = true;
    }
    void startStream(const PcmStreamFormat &format) override
    {
        if (m_backend.failStart)
            throw AudioError("播放器没有启动");
        // Each start adds an entry with no bytes; write() fills the last one, and earlier streams
        // keep what they were given.
        m_backend.streams.append({format.sampleRate, format.bufferSize, {}});
        m_backend.playing = true;
    }
    void write(const QByteArray &pcm) override
    {
        // After stop() the stream's entry still exists but playing is false, so a late write
        // throws.
        if (!m_backend.playing || m_backend.streams.isEmpty())
            throw AudioError("没有正在播放的声音");
        m_backend.streams.last().written.append(pcm);
    }
    bool isPlaying() const override { return m_backend.playing; }
    void stop() override
    {
        ++m_backend.stops;
        // A failing stop is counted and leaves playing true; close() still resets it.
        if (m_backend.failStop)
            throw AudioError("停不下来");
        m_backend.playing = false;
    }
    void close() override
    {
        ++m_backend.closes;
        m_backend.playing = false;
        m_backend.playerOpen = false;
    }

private:
    FakeAudioBackend &m_backend;
};

} // namespace

// Outside the unnamed namespace because the header names this class for
// FakeAudioBackend::recorder; inside, it would be a different type.
class FakeRecorder final : public AudioRecorder
{
public:
    explicit FakeRecorder(FakeAudioBackend &backend)
        : m_backend(backend)
    {
        // The newest recorder takes the slot that feed() delivers through.
        m_backend.recorder = this;
    }
    ~FakeRecorder() override
    {
        // An older recorder may be destroyed after a newer one was made and must not clear the
        // newer one's slot.
        if (m_backend.recorder == this)
            m_backend.recorder = nullptr;
    }
    void start(const PcmStreamFormat &format) override
    {
        ++m_backend.recordings;
        m_backend.recordingRate = format.sampleRate;
        m_backend.recording = true;
    }
    bool isRecording() const override { return m_backend.recording; }
    void stop() override { m_backend.recording = false; }
    void close() override { m_backend.recording = false; }

private:
    FakeAudioBackend &m_backend;
};

std::unique_ptr<AudioPlayer> NoAudioBackend::createPlayer()
{
    return std::make_unique<NoAudioPlayer>();
}

std::unique_ptr<AudioRecorder> NoAudioBackend::createRecorder()
{
    return std::make_unique<NoAudioRecorder>();
}

std::unique_ptr<AudioPlayer> FakeAudioBackend::createPlayer()
{
    return std::make_unique<FakePlayer>(*this);
}

std::unique_ptr<AudioRecorder> FakeAudioBackend::createRecorder()
{
    return std::make_unique<FakeRecorder>(*this);
}

void FakeAudioBackend::feed(const QByteArray &pcm)
{
    // Chunks fed before start() or after stop() are dropped.
    if (recorder && recording)
        Q_EMIT recorder->chunk(pcm);
}

AudioBackend &AudioBackend::instance()
{
    if (g_backend)
        return *g_backend;
#ifdef Q_OS_WIN
    // The Windows build carries no audio facility.
    static NoAudioBackend platform;
    return platform;
#else
    // Made once, on first use. A null from makeQtAudioBackend is replaced here, so the dereference
    // below holds.
    static const std::unique_ptr<AudioBackend> platform = [] {
        std::unique_ptr<AudioBackend> loaded = makeQtAudioBackend();
        return loaded ? std::move(loaded) : std::unique_ptr<AudioBackend>(std::make_unique<NoAudioBackend>());
    }();
    return *platform;
#endif
}

void AudioBackend::setInstance(AudioBackend *backend)
{
    g_backend = backend;
}

bool MicPermission::request()
{
    return !g_micRefused;
}

void MicPermission::setRefusedForTests(bool refused)
{
    g_micRefused = refused;
}

} // namespace bm

#include "moc_audio_backend.cpp"

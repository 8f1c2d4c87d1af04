#pragma once

// Streaming audio of 16-bit mono PCM: a player fed with bytes (the voice
// call's answer, the word audio) and a recorder that delivers microphone
// chunks (the voice call). The Linux implementation uses Qt Multimedia;
// a build without an audio facility fails every start with a Chinese
// reason; tests install the fake, which records what was played.

#include <QByteArray>
#include <QList>
#include <QObject>

#include <memory>
#include <stdexcept>

namespace bm {

// A failure of the audio facility; what() is a Chinese reason.
class AudioError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The settings of a stream: 16-bit PCM, one channel, interleaved.
struct PcmStreamFormat {
    static constexpr int kBufferSize = 8192;
    static constexpr int kVoiceInputRate = 16000;
    static constexpr int kVoiceOutputRate = 24000;
    int sampleRate = kVoiceOutputRate;
    int bufferSize = kBufferSize;
};

class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isOpen() const = 0;
    // Raises AudioError.
    virtual void open() = 0;
    // Starts playback from a stream, dropping whatever was queued. Raises
    // AudioError.
    virtual void startStream(const PcmStreamFormat &format) = 0;
    // Appends PCM to the running stream. Raises AudioError without one.
    virtual void write(const QByteArray &pcm) = 0;
    virtual bool isPlaying() const = 0;
    // Raises AudioError.
    virtual void stop() = 0;
    virtual void close() = 0;
};

class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts recording; chunks arrive through `chunk`. Raises AudioError.
    virtual void start(const PcmStreamFormat &format) = 0;
    virtual bool isRecording() const = 0;
    // Raises AudioError.
    virtual void stop() = 0;
    virtual void close() = 0;

Q_SIGNALS:
    void chunk(const QByteArray &pcm);
};

class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual std::unique_ptr<AudioPlayer> createPlayer() = 0;
    virtual std::unique_ptr<AudioRecorder> createRecorder() = 0;

    static AudioBackend &instance();
    // Installs `backend`; null restores the platform's.
    static void setInstance(AudioBackend *backend);
};

// The Qt Multimedia backend (Linux and other desktops with Qt Multimedia),
// from the media module, which this call loads; null when the module cannot
// be loaded.
std::unique_ptr<AudioBackend> makeQtAudioBackend();

// The microphone permission. Qt 6.4 has no permission API and Linux asks
// nothing, so the platform grants; tests may refuse.
class MicPermission
{
public:
    static bool request();
    static void setRefusedForTests(bool refused);
};

// A build without audio: every start fails.
class NoAudioBackend final : public AudioBackend
{
public:
    std::unique_ptr<AudioPlayer> createPlayer() override;
    std::unique_ptr<AudioRecorder> createRecorder() override;
};

// Records what is played; the recorder's chunks are fed by the test.
class FakeAudioBackend final : public AudioBackend
{
public:
    struct Stream {
        int sampleRate = 0;
        int bufferSize = 0;
        QByteArray written;
    };
    // Shared by every player and recorder it made.
    QList<Stream> streams; // one per startStream, in order
    int opens = 0;
    int stops = 0;
    int closes = 0;
    bool playing = false;
    bool playerOpen = false;
    bool failOpen = false;
    bool failStart = false;
    bool failStop = false;
    int recordings = 0;
    int recordingRate = 0;
    bool recording = false;
    class FakeRecorder *recorder = nullptr;

    std::unique_ptr<AudioPlayer> createPlayer() override;
    std::unique_ptr<AudioRecorder> createRecorder() override;
    // Delivers a microphone chunk through the live recorder.
    void feed(const QByteArray &pcm);
};

} // namespace bm

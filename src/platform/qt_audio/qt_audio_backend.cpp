// Qt Multimedia behind the audio interface. Part of the media module
// (src/CMakeLists.txt), which the app loads with its first player or
// recorder; only this module compiles and links against Qt Multimedia.

#include "platform/audio_backend.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>

namespace bm {

namespace {

// Mono 16-bit samples take 2 bytes each, so one second at 16000 Hz is 32000 bytes. The sample rate
// is the only part a caller chooses.
QAudioFormat pcmFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The queue a sink pulls from: bytes are appended whole and read as the
// sink needs them, so a long text's audio is fed in one piece.
class PcmQueue final : public QIODevice
{
public:
    using QIODevice::QIODevice;
    bool isSequential() const override { return true; }
    // The base class count covers bytes that QIODevice has already moved from m_bytes into its own
    // read buffer.
    qint64 bytesAvailable() const override { return m_bytes.size() + QIODevice::bytesAvailable(); }
    void clear() { m_bytes.clear(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Hands over at most what is queued: with 1000 bytes left and 4096 asked for, 1000 are
        // copied and removed. An empty queue gives 0, not the -1 that QIODevice treats as an
        // error, so more audio can follow.
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size());
        std::memcpy(data, m_bytes.constData(), size_t(n));
        m_bytes.remove(0, n);
        return n;
    }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_bytes.append(data, size);
        // QIODevice does not announce data that a subclass stores itself, so a reader waiting for
        // the signal depends on this line.
        Q_EMIT readyRead();
        return size;
    }

private:
    QByteArray m_bytes;
};

// Plays one stream at a time: startStream replaces the sink and its queue, write appends to the
// queue, and the sink pulls from it. m_open records only that an output device was found; stop
// leaves it set, close clears it.
class QtAudioPlayer final : public AudioPlayer
{
public:
    bool isOpen() const override { return m_open; }

    void open() override
    {
        if (QMediaDevices::defaultAudioOutput().isNull())
            throw AudioError("没有可用的音频输出设备");
        m_open = true;
    }

    void startStream(const PcmStreamFormat &format) override
    {
        if (!m_open)
            open();
        stopSink();
        // The default output is looked up again because it may have changed or gone since open
        // checked it.
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        const QAudioFormat pcm = pcmFormat(format.sampleRate);
        if (device.isNull() || !device.isFormatSupported(pcm))
            throw AudioError("音频设备不支持这种声音格式");
        m_sink = std::make_unique<QAudioSink>(device, pcm);
        m_sink->setBufferSize(format.bufferSize);
        m_queue = std::make_unique<PcmQueue>();
        m_queue->open(QIODevice::ReadWrite);
        m_sink->start(m_queue.get());
        if (m_sink->error() != QAudio::NoError)
            throw AudioError("无法开始播放声音");
    }

    void write(const QByteArray &pcm) override
    {
        if (!m_sink || !m_queue)
            throw AudioError("没有正在播放的声音");
        m_queue->write(pcm);
    }

    // Every state but StoppedState counts, so a sink that is idle for lack of data still reads as
    // playing.
    bool isPlaying() const override { return m_sink && m_sink->state() != QAudio::StoppedState; }

    void stop() override { stopSink(); }

    void close() override
    {
        stopSink();
        m_open = false;
    }

private:
    void stopSink()
    {
        // The sink reads through a raw pointer to the queue, so it is stopped and destroyed before
        // the queue goes. With no sink yet this does nothing, which lets startStream call it on
        // first use.
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_queue.reset();
    }

    bool m_open = false;
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<PcmQueue> m_queue;
};

// Each start makes a new source and forwards what it captures as chunk signals. stop ends the
// capture but keeps the source object; close destroys it.
class QtAudioRecorder final : public AudioRecorder
{
public:
    void start(const PcmStreamFormat &format) override
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull())
            throw AudioError("没有可用的麦克风");
        const QAudioFormat pcm = pcmFormat(format.sampleRate);
        if (!device.isFormatSupported(pcm))
            throw AudioError("麦克风不支持这种声音格式");
        m_source = std::make_unique<QAudioSource>(device, pcm);
        m_source->setBufferSize(format.bufferSize);
        // Started without a target device, the source returns one that it owns, so io is valid
        // only as long as m_source keeps this source.
        QIODevice *io = m_source->start();
        if (!io || m_source->error() != QAudio::NoError)
            throw AudioError("无法打开麦克风");
        // The connection ends with either io or the recorder, so replacing or closing the source
        // needs no explicit disconnect.
        connect(io, &QIODevice::readyRead, this, [this, io] {
            const QByteArray bytes = io->readAll();
            if (!bytes.isEmpty())
                Q_EMIT chunk(bytes);
        });
    }

    bool isRecording() const override { return m_source && m_source->state() != QAudio::StoppedState; }

    void stop() override
    {
        if (m_source)
            m_source->stop();
    }

    void close() override { m_source.reset(); }

private:
    std::unique_ptr<QAudioSource> m_source;
};

class QtAudioBackend final : public AudioBackend
{
public:
    std::unique_ptr<AudioPlayer> createPlayer() override { return std::make_unique<QtAudioPlayer>(); }
    std::unique_ptr<AudioRecorder> createRecorder() override { return std::make_unique<QtAudioRecorder>(); }
};

} // namespace

} // namespace bm

// The module's entry point (platform/media_module.cpp): the caller owns it.
extern "C" Q_DECL_EXPORT bm::AudioBackend *bm_media_audio_backend()
{
    // The app resolves this function by its unmangled name, and makeQtAudioBackend puts the plain
    // pointer straight into a unique_ptr.
    return new bm::QtAudioBackend;
}

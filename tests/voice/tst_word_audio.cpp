// The word audio service: GET "/ai/speech", the sample-rate header, the PCM
// fed to the player in one piece and the stop timer on the fake clock.

#include "platform/audio_backend.h"
#include "services/word_audio_service.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QtTest>

using namespace bm;
using namespace bm::test;

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

namespace {

// Runs the shared word audio service between a fake HTTP server and a fake audio backend, and
// checks its two static calculations from data tables. The playback tests build a World, set the
// server's reply, wait for speak() or stop(), and then read the backend's streams and counters.
// The service is a singleton that outlives each test, so World resets it on the way in and out.
// Advancing the fake clock is what makes the stop timer fire.
const QString kSpeech = QStringLiteral("/api/ai/speech");

// The handler holds its own copies of the PCM and headers, because it runs when a request arrives,
// after this function has returned. Tests call this again for the same path to change the reply.
void serveSpeech(FakeServer &api, const QByteArray &pcm, const QList<QPair<QByteArray, QByteArray>> &headers)
{
    api.on("GET", kSpeech, [pcm, headers](const FakeRequest &, FakeResponder r) {
        r.send(200, pcm, "application/octet-stream", headers);
    });
}

// Member order matters: the clock is built first and destroyed last, so the session and the
// backend live entirely within its lifetime.
struct World {
    FakeClock clock;
    SessionEnv env;
    FakeAudioBackend audio;
    World()
    {
        AudioBackend::setInstance(&audio);
        WordAudioService::instance().resetForTests();
        env.signIn(7, QStringLiteral("tok"), QStringLiteral("ref"));
    }
    ~World()
    {
        // The destructor body runs before the members are destroyed, so the service is reset while
        // the fake backend is still alive and installed; only then is the global pointer cleared.
        WordAudioService::instance().resetForTests();
        AudioBackend::setInstance(nullptr);
    }
};

} // namespace

class TestWordAudio : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void sampleRate_data()
    {
        QTest::addColumn<HeaderList>("headers");
        QTest::addColumn<int>("rate");
        using H = HeaderList;
        QTest::newRow("given") << H{{"x-audio-sample-rate", "24000"}} << 24000;
        // The header name matches in any case, and blanks around the value are ignored.
        QTest::newRow("any case") << H{{"X-Audio-Sample-Rate", " 22050 "}} << 22050;
        // A header that is missing, not a number or zero falls back to 16000 instead of failing.
        QTest::newRow("missing") << H{} << 16000;
        QTest::newRow("not an integer") << H{{"x-audio-sample-rate", "fast"}} << 16000;
        QTest::newRow("zero") << H{{"x-audio-sample-rate", "0"}} << 16000;
        // Two values are ambiguous, whether sent as separate headers or joined by a comma, and
        // give no rate at all instead of the fallback. The -1 is not a rate: sampleRate() puts it
        // in place of the empty optional.
        QTest::newRow("twice") << H{{"x-audio-sample-rate", "16000"}, {"x-audio-sample-rate", "24000"}} << -1;
        QTest::newRow("joined") << H{{"x-audio-sample-rate", "16000, 24000"}} << -1;
    }

    void sampleRate()
    {
        QFETCH(HeaderList, headers);
        QFETCH(int, rate);
        QList<std::pair<QByteArray, QByteArray>> list;
        for (const auto &h : headers)
            list.append({h.first, h.second});
        const std::optional<int> got = WordAudioService::sampleRateOf(list);
        QCOMPARE(got.value_or(-1), rate);
    }

    void stopDelay_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("rate");
        QTest::addColumn<qint64>("delay");
        // At two bytes per sample, 32000 bytes at 16000 Hz last 1000 ms; a fixed 300 ms on top
        // makes 1300. Doubling rate to 48000 bytes per second gives the second row the same
        // result.
        QTest::newRow("16 kHz") << qint64(32000) << 16000 << qint64(1300);
        QTest::newRow("24 kHz") << qint64(48000) << 24000 << qint64(1300);
        // A single byte comes to 0 whole milliseconds, so only the fixed 300 remain.
        QTest::newRow("one byte") << qint64(1) << 16000 << qint64(300);
    }

    void stopDelay()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, rate);
        QFETCH(qint64, delay);
        QCOMPARE(WordAudioService::stopDelayMs(bytes, rate), delay);
    }

    void playsThePcmAndStopsOnTheClock()
    {
        World w;
        const QByteArray pcm(32000, '\x01');
        serveSpeech(w.env.api, pcm, {{"x-audio-sample-rate", "16000"}});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("  hello world ")));
        const QList<FakeRequest> requests = w.env.api.requests();
        QCOMPARE(requests.size(), 1);
        // The blanks around the text are cut before the request, while the one between the words
        // stays.
        QCOMPARE(requests.first().query.queryItemValue(QStringLiteral("text")), QStringLiteral("hello world"));
        QCOMPARE(requests.first().header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(w.audio.streams.size(), 1);
        QCOMPARE(w.audio.streams.first().sampleRate, 16000);
        QCOMPARE(w.audio.streams.first().bufferSize, 8192);
        // The whole body lands in one stream, although it is larger than the 8192 buffer.
        QCOMPARE(w.audio.streams.first().written.size(), 32000);
        QCOMPARE(w.audio.opens, 1);
        QVERIFY(w.audio.playing);
        // The delay for this PCM is 1300 ms, so playback must survive 1299 and end on the next
        // one.
        w.clock.advance(1299);
        QVERIFY(w.audio.playing);
        w.clock.advance(1);
        QVERIFY(!w.audio.playing);
        QVERIFY(!WordAudioService::instance().stopTimerRunning());
        // The player stays open for the next playback.
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("again")));
        QCOMPARE(w.audio.opens, 1);
        QCOMPARE(w.audio.streams.size(), 2);
    }

    // Blank text is dropped before a request is made, an empty body only after the answer; the
    // request count tells the two cases apart.
    void emptyCasesPlayNothing()
    {
        World w;
        serveSpeech(w.env.api, QByteArray(), {{"x-audio-sample-rate", "16000"}});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("   ")));
        QVERIFY(w.env.api.requests().isEmpty());
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("word")));
        QCOMPARE(w.env.api.requests().size(), 1);
        QVERIFY(w.audio.streams.isEmpty());
        QVERIFY(!WordAudioService::instance().stopTimerRunning());
    }

    void failuresReachTheCaller()
    {
        World w;
        w.env.api.replyStatus("GET", kSpeech, 500);
        bool failed = false;
        try {
            bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("word")));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(w.audio.streams.isEmpty());

        // No header is sent here, so the playback that succeeds at the end runs at the fallback
        // rate of 16000.
        serveSpeech(w.env.api, QByteArray(100, '\0'), {});
        w.audio.failOpen = true;
        failed = false;
        try {
            // Catches only the audio error: an exception of another type would escape and fail the
            // test.
            bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("word")));
        } catch (const AudioError &) {
            failed = true;
        }
        QVERIFY(failed);
        // A failed opening is tried again next time.
        w.audio.failOpen = false;
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("word")));
        // One stream in total: neither the failed request nor the failed opening left one behind.
        QCOMPARE(w.audio.streams.size(), 1);
        QCOMPARE(w.audio.streams.first().sampleRate, 16000);
    }

    void stopNeverFails()
    {
        World w;
        bm::test::waitFor(WordAudioService::instance().stop());
        // With nothing playing, stop() does not reach the backend.
        QCOMPARE(w.audio.stops, 0);
        serveSpeech(w.env.api, QByteArray(3200, '\0'), {});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("word")));
        // The backend counts this stop but fails it; stop() must still complete without throwing
        // and leave no timer running.
        w.audio.failStop = true;
        bm::test::waitFor(WordAudioService::instance().stop());
        QCOMPARE(w.audio.stops, 1);
        QVERIFY(!WordAudioService::instance().stopTimerRunning());
    }

    // Leaving the quiz or the chat stops: a word asked for just before must
    // not be spoken afterwards, and the next word plays as usual.
    void stopDropsTheRequestInFlight()
    {
        World w;
        std::optional<FakeResponder> held;
        // Keeps the responder instead of answering, so the test decides when the reply goes out.
        w.env.api.on("GET", kSpeech, [&held](const FakeRequest &, FakeResponder r) { held = r; });
        QCoro::Task<void> speaking = WordAudioService::instance().speak(QStringLiteral("word"));
        // The request must have reached the server before stop() is called, otherwise nothing
        // would be in flight.
        QTRY_VERIFY(held.has_value());
        bm::test::waitFor(WordAudioService::instance().stop());
        held->send(200, QByteArray(3200, '\0'), "application/octet-stream");
        bm::test::waitFor(std::move(speaking)); // completes without failing
        QVERIFY(w.audio.streams.isEmpty());
        QVERIFY(!WordAudioService::instance().stopTimerRunning());

        serveSpeech(w.env.api, QByteArray(3200, '\0'), {});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("next")));
        QCOMPARE(w.audio.streams.size(), 1);
        QVERIFY(w.audio.playing);
    }

    void laterAnswerReplacesThePlayback()
    {
        World w;
        serveSpeech(w.env.api, QByteArray(3200, '\0'), {});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("one")));
        serveSpeech(w.env.api, QByteArray(4800, '\0'), {{"x-audio-sample-rate", "24000"}});
        bm::test::waitFor(WordAudioService::instance().speak(QStringLiteral("two")));
        QCOMPARE(w.audio.streams.size(), 2);
        // The clock has not moved, so this stop comes from the second playback replacing the
        // first, not from the timer.
        QCOMPARE(w.audio.stops, 1);
        QCOMPARE(w.audio.streams.last().sampleRate, 24000);
        // 4800 bytes at 24000 Hz last 100 ms, plus 300 makes 400 ms.
        w.clock.advance(399);
        QVERIFY(w.audio.playing);
        w.clock.advance(1);
        QVERIFY(!w.audio.playing);
    }
};

QTEST_GUILESS_MAIN(TestWordAudio)
#include "tst_word_audio.moc"

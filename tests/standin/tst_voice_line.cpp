// The stand-in's voice socket on its own port: a call with a live token
// opens with "voice.ready" and a spoken greeting, 1.5 s of microphone audio
// is answered after "speech_started"; a missing or wrong token is refused
// before the upgrade; frames the line cannot read leave it serving. The
// app's own client and reader speak with it, over the fake audio backend.

#include "models/voice_frame.h"
#include "platform/audio_backend.h"
#include "services/voice_call_client_io.h"
#include "standin_env.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebSocket>

using namespace bm;
using bm::test::StandInEnv;

namespace {

// One raw socket to the line, recording what it hears.
struct Caller {
    QWebSocket socket;
    QList<VoiceFrame> frames;
    QStringList types;
    bool connected = false;
    bool errored = false;

    Caller()
    {
        QObject::connect(&socket, &QWebSocket::connected, &socket, [this] { connected = true; });
        QObject::connect(&socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), &socket,
                         [this](QAbstractSocket::SocketError) { errored = true; });
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &text) {
            frames.append(VoiceFrame::read(text.toUtf8()));
            types.append(QJsonDocument::fromJson(text.toUtf8()).object().value(QStringLiteral("type")).toString());
        });
    }

    void open(StandInEnv &env, const QString &token)
    {
        socket.open(VoiceCallClient::socketUrl(env.service.apiBase(), token));
    }

    qsizetype count(const QString &type) const { return types.count(type); }

    // Waits up to 10 s until the line has sent `type` once.
    [[nodiscard]] bool heardOnce(const QString &type)
    {
        return QTest::qWaitFor([&] { return count(type) == 1; }, 10000);
    }

    // Calls the line with `token` and waits until its greeting has ended.
    [[nodiscard]] bool greeted(StandInEnv &env, const QString &token)
    {
        open(env, token);
        return heardOnce(QStringLiteral("response.done"));
    }

    // The PCM of every audio delta heard so far.
    QByteArray audio() const
    {
        QByteArray pcm;
        for (const VoiceFrame &f : frames) {
            if (f.kind == VoiceFrame::Kind::AudioDelta)
                pcm += f.audio().value_or(QByteArray());
        }
        return pcm;
    }

    // 1.5 s of microphone audio in 8192-byte chunks, as the client sends it.
    void speak()
    {
        QByteArray left(standin::VoiceLine::kUtteranceBytes, '\x11');
        while (!left.isEmpty()) {
            socket.sendTextMessage(QString::fromUtf8(voiceAppendFrame(left.left(8192))));
            left.remove(0, 8192);
        }
    }
};

} // namespace

class TestVoiceLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void callIsGreetedAndAnswered()
    {
        StandInEnv env;
        const QString token = bm::test::signInStudent().token;
        Caller caller;
        QVERIFY(caller.greeted(env, token));
        QVERIFY(caller.connected);

        // ready → transcript → audio deltas → done, as the app's reader reads them.
        const int deltas = standin::VoiceLine::kDeltasPerAnswer;
        QCOMPARE(caller.frames.size(), 3 + deltas);
        QCOMPARE(caller.frames.first().kind, VoiceFrame::Kind::Ready);
        QCOMPARE(caller.frames.at(1).kind, VoiceFrame::Kind::TranscriptDelta);
        for (int i = 0; i < deltas; ++i)
            QCOMPARE(caller.frames.at(2 + i).kind, VoiceFrame::Kind::AudioDelta);
        QCOMPARE(caller.frames.last().kind, VoiceFrame::Kind::Done);
        // 0.8 s of 16-bit mono at 24 kHz, and not silence.
        const QByteArray pcm = caller.audio();
        QCOMPARE(pcm.size(), 24000 * 2 * 8 / 10);
        QCOMPARE(pcm, standin::VoiceLine::answerTone());
        qint16 loudest = 0;
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
            loudest = std::max<qint16>(loudest, qint16(quint8(pcm[i]) | (quint8(pcm[i + 1]) << 8)));
        QVERIFY2(loudest > 5000, qPrintable(QString::number(loudest)));

        // The caller speaks: the line marks it and answers again.
        caller.frames.clear();
        caller.types.clear();
        caller.speak();
        QVERIFY(caller.heardOnce(QStringLiteral("response.done")));
        QCOMPARE(caller.types.first(), QStringLiteral("input_audio_buffer.speech_started"));
        QCOMPARE(caller.types.at(1), QStringLiteral("response.audio_transcript.delta"));
        QCOMPARE(caller.audio(), standin::VoiceLine::answerTone());
        QCOMPARE(env.countTo(QStringLiteral("/api/ws/voice")), 1);
    }

    void refusedWithoutALiveToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("missing") << QString();
        QTest::newRow("unknown") << QStringLiteral("not-a-token");
    }

    void refusedWithoutALiveToken()
    {
        QFETCH(QString, token);
        StandInEnv env;
        bm::test::signInStudent();
        Caller caller;
        caller.open(env, token);
        QTRY_VERIFY_WITH_TIMEOUT(caller.errored, 10000);
        QVERIFY(!caller.connected);
        QVERIFY(caller.frames.isEmpty());
        QVERIFY2(caller.socket.errorString().contains(QStringLiteral("401")), qPrintable(caller.socket.errorString()));
    }

    void expiredTokenIsRefused()
    {
        StandInEnv env(0); // tokens expire at once
        const QString token = bm::test::signInStudent().token;
        Caller caller;
        caller.open(env, token);
        QTRY_VERIFY_WITH_TIMEOUT(caller.errored, 10000);
        QVERIFY(!caller.connected);
    }

    void unreadableFramesLeaveTheLineServing()
    {
        StandInEnv env;
        const QString token = bm::test::signInStudent().token;
        Caller caller;
        QVERIFY(caller.greeted(env, token));
        caller.types.clear();
        caller.socket.sendTextMessage(QStringLiteral("not json"));
        caller.socket.sendTextMessage(QStringLiteral("[1,2]"));
        caller.socket.sendTextMessage(QStringLiteral(R"({"type":"input_audio_buffer.append"})"));
        caller.socket.sendTextMessage(QStringLiteral(R"({"type":"input_audio_buffer.append","audio":12})"));
        caller.socket.sendTextMessage(QStringLiteral(R"({"type":"input_audio_buffer.append","audio":"***"})"));
        caller.socket.sendTextMessage(QStringLiteral(R"({"type":"response.create"})"));
        caller.socket.sendBinaryMessage(QByteArray(100000, '\xff'));
        // The unreadable frames counted for nothing: a full utterance is
        // still needed for an answer.
        caller.speak();
        QVERIFY(caller.heardOnce(QStringLiteral("response.done")));
        QCOMPARE(caller.count(QStringLiteral("input_audio_buffer.speech_started")), 1);

        // A frame larger than any chunk ends that call only.
        caller.socket.sendTextMessage(QString(2 << 20, QLatin1Char('a')));
        QTRY_COMPARE_WITH_TIMEOUT(caller.socket.state(), QAbstractSocket::UnconnectedState, 10000);
        Caller next;
        next.open(env, token);
        QVERIFY(next.heardOnce(QStringLiteral("voice.ready")));
    }

    void theAppsClientHoldsACall()
    {
        StandInEnv env;
        bm::test::signInStudent();
        FakeAudioBackend audio;
        AudioBackend::setInstance(&audio);
        {
            VoiceCallClient client;
            QStringList seen;
            connect(&client, &VoiceCallClient::stateAnnounced, &client,
                    [&seen](VoiceCallState s) { seen.append(voiceCallStateName(s)); });
            bm::test::waitFor(client.start());
            QTRY_VERIFY_WITH_TIMEOUT(
                seen.endsWith(QStringLiteral("listening")) && seen.contains(QStringLiteral("speaking")), 10000);
            QCOMPARE(seen.first(), QStringLiteral("connecting"));
            QCOMPARE(audio.streams.first().sampleRate, 24000);
            QCOMPARE(audio.streams.first().written, standin::VoiceLine::answerTone());

            // The user speaks through the (fake) microphone: the line hears
            // the append frames and answers after speech_started.
            seen.clear();
            for (int i = 0; i < 6; ++i)
                audio.feed(QByteArray(8000, '\x22'));
            QTRY_VERIFY_WITH_TIMEOUT(seen.size() >= 3 && seen.last() == QStringLiteral("listening"), 10000);
            QVERIFY(seen.contains(QStringLiteral("speaking")));
            QCOMPARE(audio.streams.size(), 2); // the barge-in restarted the player
            QCOMPARE(audio.streams.last().written, standin::VoiceLine::answerTone());
            QCOMPARE(client.state(), VoiceCallState::listening);
            bm::test::waitFor(client.stop());
            QCOMPARE(client.state(), VoiceCallState::idle);
        }
        AudioBackend::setInstance(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestVoiceLine)
#include "tst_voice_line.moc"

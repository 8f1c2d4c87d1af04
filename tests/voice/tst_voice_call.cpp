// The voice call against a local WebSocket server and the fake audio
// backend: the address and its token, refusals before the set-up, frames
// both ways, barge-in, failures and teardown, and the banner's texts.

#include "models/voice_frame.h"
#include "platform/audio_backend.h"
#include "screens/ai/chat/voice_banner.h"
#include "services/voice_call_client_io.h"
#include "support/fake_clock.h"
#include "support/session_env.h"
#include "support/wait_for.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWebSocket>
#include <QWebSocketServer>
#include <QtTest>

using namespace bm;
using namespace bm::test;

namespace {

QString frame(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Tests declare this before their client, so the client is destroyed first, while the server and
// the fake audio it uses still exist.
struct World {
    SessionEnv env;
    FakeAudioBackend audio;
    QWebSocketServer server{QStringLiteral("voice"), QWebSocketServer::NonSecureMode};
    QPointer<QWebSocket> peer;
    QUrl requested;
    QStringList received;

    // An empty token skips the sign-in and leaves the session signed out, which is how the refusal
    // without a token is reached.
    explicit World(const QString &token = QStringLiteral("tok"))
    {
        AudioBackend::setInstance(&audio);
        // Port 0 lets the system pick a free port. The server must listen before the session is
        // pointed at it, because serverPort() gives the real number only then.
        server.listen(QHostAddress::LocalHost, 0);
        // Runs from the event loop once a handshake is complete, so tests wait for peer instead of
        // reading it straight after start(). A later connection replaces peer and requested, while
        // received keeps growing.
        QObject::connect(&server, &QWebSocketServer::newConnection, &server, [this] {
            peer = server.nextPendingConnection();
            peer->setParent(&server); // released with the server
            requested = peer->requestUrl();
            QObject::connect(peer, &QWebSocket::textMessageReceived, &server,
                             [this](const QString &text) { received.append(text); });
        });
        env.pointAt(QStringLiteral("http://127.0.0.1:%1/api").arg(server.serverPort()),
                    QStringLiteral("http://127.0.0.1:1"));
        if (!token.isEmpty())
            env.signIn(7, token, QStringLiteral("ref"));
    }
    // The body runs before the members are destroyed, so the global backend pointer is cleared
    // while audio still exists. The microphone refusal is global too and would otherwise carry
    // over into the next test.
    ~World()
    {
        AudioBackend::setInstance(nullptr);
        MicPermission::setRefusedForTests(false);
    }
};

// States announced by a client, in order.
struct States {
    QStringList seen;
    // Collects only what is announced from here on, so it has to be built before start() for the
    // list to begin with the first state. Names are stored so that whole sequences compare as
    // plain string lists.
    explicit States(VoiceCallClient &client)
    {
        QObject::connect(&client, &VoiceCallClient::stateAnnounced, &client,
                         [this](VoiceCallState s) { seen.append(voiceCallStateName(s)); });
    }
};

} // namespace

class TestVoiceCall : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void address_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("url");
        // The scheme turns from http to ws and the port is kept. In the token + becomes %2B, /
        // becomes %2F and = becomes %3D; a bare + in a query is often read as a space, which would
        // change the token.
        QTest::newRow("http") << "http://h:8080/api"
                              << "a+b/c="
                              << "ws://h:8080/api/ws/voice?token=a%2Bb%2Fc%3D";
        QTest::newRow("https") << "https://h/api"
                               << "t"
                               << "wss://h/api/ws/voice?token=t";
    }

    void address()
    {
        QFETCH(QString, base);
        QFETCH(QString, token);
        QFETCH(QString, url);
        // Compared fully encoded, since the default form of toString() may decode some of the
        // escapes this test is about.
        QCOMPARE(VoiceCallClient::socketUrl(base, token).toString(QUrl::FullyEncoded), url);
    }

    void frames_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::newRow("ready") << QByteArray(R"({"type":"voice.ready"})") << int(VoiceFrame::Kind::Ready);
        // The frame inside is valid, but the top level must be an object, so the array is ignored
        // as a whole.
        QTest::newRow("array") << QByteArray(R"([{"type":"voice.ready"}])") << int(VoiceFrame::Kind::Ignored);
        QTest::newRow("not json") << QByteArray("voice.ready") << int(VoiceFrame::Kind::Ignored);
        QTest::newRow("other") << QByteArray(R"({"type":"session.updated"})") << int(VoiceFrame::Kind::Ignored);
        QTest::newRow("no type") << QByteArray(R"({"delta":"AAA="})") << int(VoiceFrame::Kind::Ignored);
        QTest::newRow("delta") << QByteArray(R"({"type":"response.audio.delta","delta":"AAA="})")
                               << int(VoiceFrame::Kind::AudioDelta);
    }

    void frames()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        QCOMPARE(int(VoiceFrame::read(text).kind), kind);
        // A delta that is not Base64 still gives a frame object; the failure shows only when
        // audio() is asked for the bytes.
        VoiceFrame bad = VoiceFrame::read(R"({"type":"response.audio.delta","delta":"**"})");
        QVERIFY(!bad.audio());
        // The append frame is one the client sends, so the reader for incoming frames does not
        // take it for one of its own. Its bytes 01 02 are the bit groups 0, 16 and 8, hence AQI
        // and one padding sign.
        QCOMPARE(VoiceFrame::read(voiceAppendFrame("\x01\x02")).kind, VoiceFrame::Kind::Ignored);
        QCOMPARE(QJsonDocument::fromJson(voiceAppendFrame("\x01\x02")).object().value("audio").toString(),
                 QStringLiteral("AQI="));
    }

    void withoutTokenTheCallRefuses()
    {
        World w{QString()};
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        QCOMPARE(client.state(), VoiceCallState::error);
        QCOMPARE(client.lastErrorText(), QStringLiteral("未登录，无法开始语音"));
        // The refusal comes before connecting is announced and the client stays in error, so the
        // reason remains on show until stop() is called. No player stream has been opened by then.
        QCOMPARE(states.seen, QStringList{"error"});
        QVERIFY(w.audio.streams.isEmpty());
        // The banner shows the reason without a hang-up; stop clears it.
        VoiceBannerModel banner;
        banner.setClient(&client);
        QVERIFY(banner.shown());
        QVERIFY(!banner.hangUp());
        QCOMPARE(banner.text(), QStringLiteral("未登录，无法开始语音"));
        bm::test::waitFor(client.stop());
        QCOMPARE(client.state(), VoiceCallState::idle);
        QVERIFY(!banner.shown());
        QCOMPARE(client.lastErrorText(), QStringLiteral("未登录，无法开始语音"));
    }

    void microphoneRefused()
    {
        World w;
        // Set after World and before start(), with a token present, so the refusal can only come
        // from the permission.
        MicPermission::setRefusedForTests(true);
        VoiceCallClient client;
        bm::test::waitFor(client.start());
        QCOMPARE(client.lastErrorText(), QStringLiteral("需要麦克风权限才能语音通话"));
        QCOMPARE(client.state(), VoiceCallState::error);
    }

    void noAudioFacilityEndsTheCall()
    {
        World w;
        NoAudioBackend none;
        // Replaces the fake that World installed. The client is declared after this backend and so
        // is destroyed before it.
        AudioBackend::setInstance(&none);
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        // Here the failure comes after the set-up has begun. Unlike the refusal without a token,
        // the call then winds itself down to idle, and the error text outlasts that.
        QCOMPARE(states.seen, (QStringList{"connecting", "error", "idle"}));
        QCOMPARE(client.lastErrorText(), QStringLiteral("语音启动失败：此版本没有音频功能"));
        QVERIFY(!client.hasSocket());
    }

    void tokenReachesTheSocketEncoded()
    {
        World w(QStringLiteral("a+b/c="));
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        QCOMPARE(states.seen, (QStringList{"connecting", "listening"}));
        QTRY_VERIFY(w.peer);
        QVERIFY2(w.requested.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/api/ws/voice?token=a%2Bb%2Fc%3D")),
                 qPrintable(w.requested.toString(QUrl::FullyEncoded)));
        QCOMPARE(w.audio.streams.size(), 1);
        // Playback and capture run at different rates. Mixing them up would change the speed and
        // pitch of the sound: 24000 samples last one second here but one and a half at 16000.
        QCOMPARE(w.audio.streams.first().sampleRate, 24000);
        QCOMPARE(w.audio.recordingRate, 16000);
        // Starting again while the call runs does nothing.
        bm::test::waitFor(client.start());
        QCOMPARE(w.audio.recordings, 1);
        bm::test::waitFor(client.stop());
    }

    void framesBothWaysAndBargeIn()
    {
        World w;
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        QTRY_VERIFY(w.peer);
        // start() can finish before the client's side of the handshake has, and a QWebSocket sends
        // no text until it is connected. Hence the waits before the first chunk is fed.
        QTRY_VERIFY(client.hasSocket());

        // Microphone chunks go up as append frames; empty ones do not.
        QTRY_COMPARE(client.findChild<QWebSocket *>()->state(), QAbstractSocket::ConnectedState);
        w.audio.feed(QByteArray("\x01\x02", 2));
        w.audio.feed(QByteArray());
        QTRY_COMPARE(w.received.size(), 1);
        const QJsonObject up = QJsonDocument::fromJson(w.received.first().toUtf8()).object();
        QCOMPARE(up.value("type").toString(), QStringLiteral("input_audio_buffer.append"));
        QCOMPARE(up.value("audio").toString(), QStringLiteral("AQI="));

        // Drops connecting and listening from the start, so the lists below hold only what the
        // server's messages cause. The ready frame then announces listening again although the
        // client was already in that state.
        states.seen.clear();
        w.peer->sendTextMessage(frame({{"type", "voice.ready"}}));
        QTRY_COMPARE(states.seen, QStringList{"listening"});
        w.peer->sendTextMessage(frame({{"type", "response.audio.delta"}, {"delta", ""}}));
        w.peer->sendTextMessage(frame({{"type", "response.audio_transcript.delta"}, {"delta", "你好"}}));
        QTRY_COMPARE(states.seen, (QStringList{"listening", "speaking"}));
        w.peer->sendTextMessage(frame({{"type", "response.audio.delta"}, {"delta", "AQIDBA=="}}));
        w.peer->sendTextMessage(frame({{"type", "response.audio.delta"}, {"delta", "!!"}}));
        w.peer->sendBinaryMessage(QByteArray("binary"));
        w.peer->sendTextMessage(QStringLiteral("[1,2]"));
        w.peer->sendTextMessage(QStringLiteral("not json"));
        // Two more announcements have followed the first pair by now. The stream holds just the
        // bytes of the good delta, AQIDBA== being 01 02 03 04, and nothing from !!, which is not
        // Base64.
        QTRY_COMPARE(states.seen.size(), 4);
        QCOMPARE(w.audio.streams.last().written, QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(client.state(), VoiceCallState::speaking);

        // Barge-in: the queued answer is dropped at once.
        w.peer->sendTextMessage(frame({{"type", "input_audio_buffer.speech_started"}}));
        QTRY_COMPARE(client.state(), VoiceCallState::listening);
        // The queue is dropped by moving to a fresh stream: the count goes from one to two and the
        // new stream has nothing written to it. Playback is on again and the flush is over by the
        // time listening is seen.
        QCOMPARE(w.audio.streams.size(), 2);
        QVERIFY(w.audio.streams.last().written.isEmpty());
        QVERIFY(w.audio.playing);
        QVERIFY(!client.flushing());

        // A delta while the player does not play still sets speaking.
        w.audio.playing = false;
        // The state follows the arrival of the delta and not the player, so speaking is set while
        // the two bytes are left unwritten.
        w.peer->sendTextMessage(frame({{"type", "response.audio.delta"}, {"delta", "AQI="}}));
        QTRY_COMPARE(client.state(), VoiceCallState::speaking);
        QVERIFY(w.audio.streams.last().written.isEmpty());
        w.peer->sendTextMessage(frame({{"type", "response.done"}}));
        QTRY_COMPARE(client.state(), VoiceCallState::listening);
        bm::test::waitFor(client.stop());
        QCOMPARE(client.state(), VoiceCallState::idle);
        // Once stop() has finished, the microphone and the socket must both be released, not
        // merely be about to be.
        QVERIFY(!w.audio.recording);
        QVERIFY(!client.hasSocket());
    }

    // The first column picks what the server does, the second is the text the client must end up
    // with. In the first row that text is also what the server sends; the other two expect the
    // client's own wording.
    void serverErrorAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::newRow("error with message") << "error"
                                            << "服务器忙";
        QTest::newRow("error without message") << "bare"
                                               << "语音服务出错";
        QTest::newRow("closed") << "close"
                                << "语音连接已关闭";
    }

    void serverErrorAndClose()
    {
        QFETCH(QString, how);
        QFETCH(QString, message);
        World w;
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        QTRY_VERIFY(w.peer);
        QTRY_COMPARE(client.findChild<QWebSocket *>()->state(), QAbstractSocket::ConnectedState);
        states.seen.clear();
        if (how == u"error")
            w.peer->sendTextMessage(frame({{"type", "voice.error"}, {"message", message}}));
        else if (how == u"bare")
            w.peer->sendTextMessage(frame({{"type", "voice.error"}}));
        else
            w.peer->close();
        QTRY_COMPARE(client.state(), VoiceCallState::idle);
        // Whether the server reports an error or just closes, the client passes through error once
        // and reaches idle without a call to stop(). A second error, say from the socket closing
        // afterwards, would show up in this list.
        QCOMPARE(states.seen, (QStringList{"error", "idle"}));
        QCOMPARE(client.lastErrorText(), message);
        // The next call starts from idle normally, and clears the old text
        // once it ends without a failure.
        bm::test::waitFor(client.start());
        QCOMPARE(client.state(), VoiceCallState::listening);
        bm::test::waitFor(client.stop());
        QCOMPARE(client.lastErrorText(), QString());
    }

    void disposedClientAnnouncesNothing()
    {
        World w;
        VoiceCallClient client;
        States states(client);
        bm::test::waitFor(client.start());
        states.seen.clear();
        client.dispose();
        // Lets pending events run, so that an announcement still queued would be caught. The one
        // idle belongs to the disposal, and the later stop() must not add another.
        QTest::qWait(0);
        QCOMPARE(states.seen, QStringList{"idle"});
        bm::test::waitFor(client.stop());
        QCOMPARE(states.seen, QStringList{"idle"});
    }

    void bannerHangsUp()
    {
        World w;
        VoiceCallClient client;
        bm::test::waitFor(client.start());
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQuickWindow window;
        window.resize(420, 60);
        QQmlComponent component(&engine);
        // The URL gives the inline source a place inside the module's directory, from which
        // relative names in it are resolved.
        component.setData("import QtQuick\nimport Brenmoor\nVoiceCallBanner { width: 400 }",
                          QUrl(QStringLiteral("qrc:/Brenmoor/BannerProbe.qml")));
        // create() hands the item to the caller. Declared after the client, engine and window, it
        // is destroyed before all three.
        std::unique_ptr<QQuickItem> banner(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(banner, qPrintable(component.errorString()));
        banner->setProperty("client", QVariant::fromValue(&client));
        // The item needs a place in the window's scene to be drawn and to receive the click; a
        // QObject parent alone would not give it that.
        banner->setParentItem(window.contentItem());
        window.show();
        QSignalSpy hangUps(banner.get(), SIGNAL(hangUpClicked()));
        QQuickItem *text = banner->findChild<QQuickItem *>(QStringLiteral("voiceText"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("正在听你说…"));
        QQuickItem *hangUp = banner->findChild<QQuickItem *>(QStringLiteral("voiceHangUp"));
        QVERIFY(hangUp->isVisible());
        // The click is sent to the window, so the button's centre is first mapped from its own
        // coordinates to the scene's.
        const QPointF c = hangUp->mapToScene(QPointF(hangUp->width() / 2, hangUp->height() / 2));
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, c.toPoint());
        QCOMPARE(hangUps.size(), 1);
        // The click is checked through the banner's signal alone. The call is then ended here, and
        // the banner has to hide by itself once the client is idle.
        bm::test::waitFor(client.stop());
        QVERIFY(!banner->isVisible());
    }

    void bannerTexts()
    {
        QCOMPARE(VoiceBannerModel::textFor(VoiceCallState::connecting, std::nullopt), QStringLiteral("正在接通阿澄…"));
        QCOMPARE(VoiceBannerModel::textFor(VoiceCallState::speaking, std::nullopt), QStringLiteral("阿澄正在说话…"));
        // With no failure text given, error falls back to a general wording; when the client has a
        // reason, as without a token, the banner shows that instead.
        QCOMPARE(VoiceBannerModel::textFor(VoiceCallState::error, std::nullopt), QStringLiteral("语音不可用"));
    }
};

// The banner test opens a real Qt Quick window, which needs a GUI application object and not just
// a core one.
QTEST_MAIN(TestVoiceCall)
#include "tst_voice_call.moc"

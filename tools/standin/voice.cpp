/*
 * Runs voice calls over WebSocket, from the token check to the paced audio. A VoiceLine takes an
 * upgrade in offer() and passes its socket to the QWebSocketServer; accept() then gives each
 * finished handshake a VoiceCall. From there the call is driven by two events: incoming text
 * messages, which add up the caller's audio, and a timer, which sends the answer piece by piece.
 * Ownership runs from m_calls to the socket to the VoiceCall, so deleting a socket ends its call.
 */
#include "voice.h"

#include "router.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <cmath>

namespace bm::standin {

namespace {

// The account of the token in the request's query; none with the reason
// when it is missing, unknown or expired.
Account *callerOf(const test::FakeRequest &request, Store &store, QString *refusal)
{
    const QString token = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    // An empty token skips the lookup, so the state stays Unknown and the caller gets the second
    // reason below, not the expired one.
    Store::TokenState state = Store::TokenState::Unknown;
    Account *account = token.isEmpty() ? nullptr : store.accountForToken(token, &state);
    if (!account) {
        *refusal = state == Store::TokenState::Expired ? QStringLiteral("登录已过期，请重新登录")
                                                       : QStringLiteral("登录已失效，请重新登录");
    }
    return account;
}

// The same address asked without an upgrade, or with a token refused.
Reply plainRequest(Call &call)
{
    // The check is the one offer() makes, so an upgrade refused there gets its 401 here, while a
    // live token without an upgrade gets the 400.
    QString refusal;
    if (!callerOf(call.request, call.store, &refusal))
        return Reply::error(401, refusal);
    return Reply::error(400, QStringLiteral("语音通话需要 WebSocket 连接"));
}

void setup(Router &router)
{
    router.add("GET", QStringLiteral("/ws/voice"), Access::Public, plainRequest);
}

const Area area("voice", setup);

QString frame(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString typed(const char *type)
{
    return frame(QJsonObject{{QStringLiteral("type"), QLatin1String(type)}});
}

// One call on its socket: counts the caller's audio and speaks answers.
class VoiceCall : public QObject
{
public:
    // The socket is the parent, so the call and its timer go when the socket does, and m_socket
    // cannot outlive its target here.
    explicit VoiceCall(QWebSocket *socket)
        : QObject(socket)
        , m_socket(socket)
    {
        // The interval equals the playing time of one frame, so audio leaves at the speed it is
        // heard.
        m_pacer.setInterval(VoiceLine::kDeltaMs);
        QObject::connect(&m_pacer, &QTimer::timeout, this, [this] { sendNextDelta(); });
        QObject::connect(socket, &QWebSocket::textMessageReceived, this, [this](const QString &text) { heard(text); });
        m_socket->sendTextMessage(typed("voice.ready"));
        // With this as the context object, the greeting is dropped if the call ends during the
        // delay.
        QTimer::singleShot(VoiceLine::kGreetingDelayMs, this,
                           [this] { answer(QStringLiteral("你好，我是阿澄，想聊点什么？")); });
    }

private:
    // Text that is not a JSON object parses to an empty one, whose missing type fails the
    // comparison, so it is ignored.
    void heard(const QString &text)
    {
        const QJsonObject o = QJsonDocument::fromJson(text.toUtf8()).object();
        if (o.value(QStringLiteral("type")).toString() != QLatin1String("input_audio_buffer.append"))
            return;
        const auto decoded = QByteArray::fromBase64Encoding(o.value(QStringLiteral("audio")).toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return;
        // Decoded bytes are counted, not base64 characters: 16000 samples × 2 bytes × 1.5 s makes
        // the limit 48000.
        m_heard += decoded.decoded.size();
        if (m_heard < VoiceLine::kUtteranceBytes)
            return;
        // The count restarts at zero, so bytes beyond the limit are not carried over to the next
        // utterance.
        m_heard = 0;
        // The caller spoke: whatever is still being said is cut off.
        m_pacer.stop();
        m_socket->sendTextMessage(typed("input_audio_buffer.speech_started"));
        answer(QStringLiteral("我听到了，这是阿澄的回答。"));
    }

    // Starting an answer replaces the tone and the position of an earlier one. The first frame
    // goes out at once and the timer sends the rest, 100 ms apart.
    void answer(const QString &transcript)
    {
        m_socket->sendTextMessage(
            frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("response.audio_transcript.delta")},
                              {QStringLiteral("delta"), transcript}}));
        m_tone = VoiceLine::answerTone();
        m_sent = 0;
        sendNextDelta();
        m_pacer.start();
    }

    void sendNextDelta()
    {
        // 24000 × 2 × 100 / 1000 gives 4800 bytes, an even number, so no 16-bit sample is split
        // between frames.
        constexpr qsizetype kDeltaBytes = qsizetype(VoiceLine::kAnswerRate) * 2 * VoiceLine::kDeltaMs / 1000;
        // The end is noticed one tick after the last piece, so "response.done" follows when that
        // piece has had its 100 ms.
        if (m_sent >= m_tone.size()) {
            m_pacer.stop();
            m_socket->sendTextMessage(typed("response.done"));
            return;
        }
        const QByteArray piece = m_tone.mid(m_sent, kDeltaBytes);
        m_sent += piece.size();
        m_socket->sendTextMessage(frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("response.audio.delta")},
                                                    {QStringLiteral("delta"), QString::fromLatin1(piece.toBase64())}}));
    }

    QWebSocket *m_socket;
    QTimer m_pacer;
    QByteArray m_tone;
    qsizetype m_sent = 0;
    qsizetype m_heard = 0;
};

} // namespace

VoiceLine::VoiceLine(Store &store)
    : m_store(store)
    , m_server(QStringLiteral("brenmoor-standin"), QWebSocketServer::NonSecureMode)
{
    QObject::connect(&m_server, &QWebSocketServer::newConnection, &m_calls, [this] { accept(); });
}

VoiceLine::~VoiceLine()
{
    // The calls end before the server that made their sockets.
    const auto calls = m_calls.children();
    qDeleteAll(calls);
}

void VoiceLine::offer(test::FakeUpgrade &upgrade)
{
    // On a refusal the socket is not taken, which leaves the upgrade for plainRequest to answer.
    QString refusal;
    if (!callerOf(upgrade.request(), m_store, &refusal))
        return;
    if (QTcpSocket *socket = upgrade.take())
        m_server.handleConnection(socket);
}

void VoiceLine::accept()
{
    while (QWebSocket *socket = m_server.nextPendingConnection()) {
        // The server is the socket's first parent; moving it to m_calls lets the destructor find
        // it.
        socket->setParent(&m_calls);
        // A microphone chunk is a few kilobytes; nothing larger is read.
        socket->setMaxAllowedIncomingMessageSize(1 << 20);
        // The signal comes from the socket itself, so deletion waits for the event loop.
        QObject::connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        new VoiceCall(socket);
    }
}

QByteArray VoiceLine::answerTone()
{
    // 24000 × 100 / 1000 × 8 gives 19200 samples, or 0.8 s, which sendNextDelta() cuts into eight
    // frames.
    const int samples = kAnswerRate * kDeltaMs / 1000 * kDeltasPerAnswer;
    QByteArray pcm(qsizetype(samples) * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        // A short fade at both ends keeps the tone from clicking.
        const double fade = std::min({1.0, i / 480.0, (samples - i) / 480.0});
        // The peak of 6000 stays well inside the 16-bit range. The fade spans 480 samples (20 ms):
        // sample 240 has half the volume.
        const auto v = qint16(6000 * fade * std::sin(2 * M_PI * 440.0 * i / kAnswerRate));
        // The low byte is written first, so the PCM is little-endian on every host.
        pcm[2 * i] = char(v & 0xff);
        pcm[2 * i + 1] = char((v >> 8) & 0xff);
    }
    return pcm;
}

} // namespace bm::standin

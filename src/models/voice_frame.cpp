/*
 * Translates between a voice connection's JSON text frames and C++ values. Reading sorts a frame
 * by its "type" and keeps audio as the Base64 text received; audio() decodes that text only when
 * asked. The append function builds the frame for outgoing sound.
 */
#include "models/voice_frame.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace bm {

VoiceFrame VoiceFrame::read(const QByteArray &text)
{
    VoiceFrame frame;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // Broken JSON gives the same untouched frame as an unknown type, so callers need no error
    // path.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return frame;
    const QJsonObject o = doc.object();
    const QString type = o.value(QStringLiteral("type")).toString();
    if (type == u"voice.ready") {
        frame.kind = Kind::Ready;
    } else if (type == u"voice.error") {
        frame.kind = Kind::Error;
        if (o.value(QStringLiteral("message")).isString())
            frame.message = o.value(QStringLiteral("message")).toString();
    } else if (type == u"input_audio_buffer.speech_started") {
        frame.kind = Kind::SpeechStarted;
    } else if (type == u"response.audio.delta") {
        frame.kind = Kind::AudioDelta;
        frame.delta = o.value(QStringLiteral("delta")).toString();
    } else if (type == u"response.audio_transcript.delta") {
        frame.kind = Kind::TranscriptDelta;
    } else if (type == u"response.done") {
        frame.kind = Kind::Done;
    }
    return frame;
}

std::optional<QByteArray> VoiceFrame::audio() const
{
    // Checked before toLatin1, which would replace characters it cannot represent.
    for (const QChar c : delta) {
        if (c.unicode() > 127)
            return std::nullopt;
    }
    // Decoding stops at a bad character instead of skipping it, so damaged audio gives none; an
    // empty delta gives empty bytes.
    const auto decoded = QByteArray::fromBase64Encoding(delta.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return *decoded;
}

QByteArray voiceAppendFrame(const QByteArray &pcm)
{
    const QJsonObject o{{QStringLiteral("type"), QStringLiteral("input_audio_buffer.append")},
                        {QStringLiteral("audio"), QString::fromLatin1(pcm.toBase64())}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace bm

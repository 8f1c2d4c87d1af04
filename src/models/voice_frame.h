#pragma once

// The frames of the voice call's socket. A received text frame is read
// into a VoiceFrame (anything that is not a JSON object is ignored); a sent
// microphone chunk is written by voiceAppendFrame.

#include <QByteArray>
#include <QString>

#include <optional>

namespace bm {

struct VoiceFrame {
    enum class Kind {
        Ignored,         // not an object, or a type the call does not use
        Ready,           // "voice.ready"
        Error,           // "voice.error"
        SpeechStarted,   // "input_audio_buffer.speech_started"
        AudioDelta,      // "response.audio.delta"
        TranscriptDelta, // "response.audio_transcript.delta"
        Done,            // "response.done"
    };

    Kind kind = Kind::Ignored;
    // "voice.error": the "message" text, when it is one.
    std::optional<QString> message;
    // "response.audio.delta": the "delta" text as sent (Base64), "" when
    // absent or not a text.
    QString delta;

    // Never fails.
    static VoiceFrame read(const QByteArray &text);
    // The decoded PCM of an audio delta; none when it is not valid Base64.
    std::optional<QByteArray> audio() const;
};

// {"type": "input_audio_buffer.append", "audio": <Base64 of the chunk>}
QByteArray voiceAppendFrame(const QByteArray &pcm);

} // namespace bm

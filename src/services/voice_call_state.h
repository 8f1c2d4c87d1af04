#pragma once

#include <QString>

namespace bm {

// Where a voice call stands: no call, being set up, the microphone streams,
// the assistant's answer arrives, or failed (the text is the client's
// lastError).
enum class VoiceCallState { idle, connecting, listening, speaking, error };

inline QString voiceCallStateName(VoiceCallState state)
{
    switch (state) {
    case VoiceCallState::idle:
        return QStringLiteral("idle");
    case VoiceCallState::connecting:
        return QStringLiteral("connecting");
    case VoiceCallState::listening:
        return QStringLiteral("listening");
    case VoiceCallState::speaking:
        return QStringLiteral("speaking");
    case VoiceCallState::error:
        return QStringLiteral("error");
    }
    return QStringLiteral("idle");
}

} // namespace bm

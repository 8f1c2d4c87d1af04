// libFuzzer target: reading any bytes as one frame of the voice socket.
// Reading never fails; an audio delta's decoding either gives bytes or
// none, and a chunk written as an append frame reads back as a frame the
// call ignores.

#include "models/voice_frame.h"

#include <cstddef>
#include <cstdint>

using namespace bm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const VoiceFrame frame = VoiceFrame::read(bytes);
    if (frame.kind == VoiceFrame::Kind::AudioDelta) {
        if (const std::optional<QByteArray> pcm = frame.audio()) {
            if (pcm->size() > frame.delta.size())
                qFatal("decoded audio longer than its text");
        }
    } else if (!frame.delta.isEmpty()) {
        qFatal("a delta outside an audio frame");
    }
    if (VoiceFrame::read(voiceAppendFrame(bytes)).kind != VoiceFrame::Kind::Ignored)
        qFatal("an append frame read as something the call acts on");
    return 0;
}

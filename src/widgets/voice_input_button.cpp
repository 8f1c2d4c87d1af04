/*
 * Answers a press of the microphone button with a toast that says voice input is not supported,
 * and stops the speech service when the state is destroyed.
 */
#include "widgets/voice_input_button.h"

#include "platform/speech_to_text.h"
#include "widgets/ios_helpers.h"

namespace bm {

VoiceInputButtonState::VoiceInputButtonState(QObject *parent)
    : QObject(parent)
    , m_speech(SpeechToText::instance())
{
}

VoiceInputButtonState::~VoiceInputButtonState()
{
    m_speech.stop();
}

QString VoiceInputButtonState::hint()
{
    return QStringLiteral("桌面版暂不支持语音输入，请用键盘输入");
}

void VoiceInputButtonState::press(QObject *context)
{
    IOSToast::show(context, hint());
}

} // namespace bm

#include "moc_voice_input_button.cpp"

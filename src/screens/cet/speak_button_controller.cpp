/*
 * Runs one tap at a time as a coroutine that announces the tap, speaks the text and reports a
 * failure, with the busy flag raised from start to end.
 */
#include "screens/cet/speak_button_controller.h"

#include "services/word_audio_service.h"
#include "utils/guard.h"
#include "widgets/ios_helpers.h"

namespace bm {

SpeakButtonController::SpeakButtonController(QObject *parent)
    : QObject(parent)
{
}

void SpeakButtonController::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}

void SpeakButtonController::tap()
{
    runTap();
}

QCoro::Task<void> SpeakButtonController::runTap()
{
    if (m_busy)
        co_return;
    // A `tapped` handler or the wait for speech may end this object's life, so `alive` is tested
    // after both, before members are used again.
    auto alive = guard(this);
    m_busy = true;
    Q_EMIT busyChanged();
    Q_EMIT tapped();
    if (!alive)
        co_return;
    bool failed = false;
    try {
        auto speaking = WordAudioService::instance().speak(m_text);
        co_await speaking;
    } catch (...) {
        failed = true;
    }
    if (!alive)
        co_return;
    if (failed) {
        const QString message = QStringLiteral("朗读暂时不可用，稍后再试");
        IOSToast::show(this, message);
        Q_EMIT toastShown(message);
    }
    m_busy = false;
    Q_EMIT busyChanged();
}

} // namespace bm

#include "moc_speak_button_controller.cpp"

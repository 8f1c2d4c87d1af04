#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace bm {

class SpeechToText;

// The state of the microphone button in the chat's and the speaking
// practice's input bars. On the desktop it never starts recognition: a press
// only says so. Its pulse (900 ms) would run while listening, which never
// happens here; when the button goes away it asks the speech service to stop.
class VoiceInputButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pulseDurationMs READ pulseDurationMs CONSTANT)
    Q_PROPERTY(bool listening READ listening CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)

public:
    static constexpr int kPulseDurationMs = 900;

    explicit VoiceInputButtonState(QObject *parent = nullptr);
    ~VoiceInputButtonState() override;

    int pulseDurationMs() const { return kPulseDurationMs; }
    bool listening() const { return false; }
    // Why the button does nothing on this desktop.
    static QString hint();

    // A press: shows the hint as a toast near `context`.
    Q_INVOKABLE void press(QObject *context);

private:
    SpeechToText &m_speech;
};

} // namespace bm

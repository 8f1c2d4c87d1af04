#pragma once

#include <QString>

namespace bm {

// Speech-to-text. The desktop program registers no such service, so the
// system implementation recognises nothing; tests install the recording
// double.
class SpeechToText
{
public:
    virtual ~SpeechToText() = default;

    // Whether recognition can start on this machine.
    virtual bool isAvailable() const = 0;
    // Stops a running recognition; without one it has no effect.
    virtual void stop() = 0;

    static SpeechToText &instance();
    // Installs `service`; null restores the system implementation.
    static void setInstance(SpeechToText *service);
};

class NoSpeechToText final : public SpeechToText
{
public:
    bool isAvailable() const override { return false; }
    void stop() override { }
};

// Counts the stop requests.
class RecordingSpeechToText final : public SpeechToText
{
public:
    bool isAvailable() const override { return false; }
    void stop() override { ++stopCount; }

    int stopCount = 0;
};

} // namespace bm

#pragma once

#include <QString>
#include <QStringList>

namespace bm {

// Speaks a short message to assistive technology (a screen reader) without
// showing anything. Qt has no announcement call, so the window's announcer
// is a hidden alert item (AccessibleAnnouncer); tests install the recording
// double.
class Announcer
{
public:
    virtual ~Announcer() = default;

    virtual void announce(const QString &message) = 0;

    // The installed announcer, else the window's, else one that does nothing.
    static Announcer &instance();
    // Installs `announcer` over the window's; null removes it.
    static void setInstance(Announcer *announcer);
    // The window's announcer registers (and on its way out unregisters) itself.
    static void setWindowAnnouncer(Announcer *announcer);
    static Announcer *windowAnnouncer();
};

// Records what was announced, in order.
class RecordingAnnouncer final : public Announcer
{
public:
    void announce(const QString &message) override { messages.append(message); }
    QStringList messages;
};

} // namespace bm

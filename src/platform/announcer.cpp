/*
 * Decides which announcer receives a message. Two process-wide pointers, neither owned here, are
 * looked up on each call to instance(), and a silent object stands in when both are null, so
 * callers need no null check.
 */
#include "platform/announcer.h"

namespace bm {

namespace {

class SilentAnnouncer final : public Announcer
{
public:
    void announce(const QString &) override { }
};

Announcer *&installedSlot()
{
    static Announcer *announcer = nullptr;
    return announcer;
}

// Kept apart from the installed slot, so removing an installed announcer brings the window's back.
Announcer *&windowSlot()
{
    static Announcer *announcer = nullptr;
    return announcer;
}

} // namespace

Announcer &Announcer::instance()
{
    if (Announcer *installed = installedSlot())
        return *installed;
    if (Announcer *window = windowSlot())
        return *window;
    static SilentAnnouncer silent;
    return silent;
}

void Announcer::setInstance(Announcer *announcer)
{
    installedSlot() = announcer;
}

void Announcer::setWindowAnnouncer(Announcer *announcer)
{
    windowSlot() = announcer;
}

Announcer *Announcer::windowAnnouncer()
{
    return windowSlot();
}

} // namespace bm

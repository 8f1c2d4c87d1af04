/*
 * Keeps one process-wide haptics pointer; while it is null, calls reach a static object that does
 * nothing.
 */
#include "platform/haptics.h"

namespace bm {

namespace {
Haptics *g_haptics = nullptr;
} // namespace

Haptics &Haptics::instance()
{
    static NoHaptics none;
    return g_haptics ? *g_haptics : none;
}

void Haptics::setInstance(Haptics *haptics)
{
    g_haptics = haptics;
}

} // namespace bm

#include "moc_haptics.cpp"

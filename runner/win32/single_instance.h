#pragma once

#include <windows.h>

namespace bm {

enum class InstanceCheck {
    First,          // this process created the mutex and owns it
    AlreadyRunning, // another instance holds it; its window was brought forward
    Failed,         // the mutex could not be created
};

// Creates the owned mutex `mutexName`. When it exists already, brings the
// window titled `windowTitle` to the front and closes the handle again.
// Only for First is `*mutex` set; the caller keeps that handle open until
// shutdown (closing it ends the ownership).
InstanceCheck AcquireSingleInstance(const wchar_t *mutexName, const wchar_t *windowTitle,
                                    HANDLE *mutex);

// Finds the top-level window titled `title` (any class), restores it when
// minimised or else shows it, and puts it in the foreground. False when no
// such window exists; then nothing happens.
bool ActivateWindowTitled(const wchar_t *title);

} // namespace bm

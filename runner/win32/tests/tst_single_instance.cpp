/*
 * Plays two program instances inside one process by asking twice for the same named mutex, and
 * checks what each attempt reports. The first attempt gets a handle that keeps the name taken; a
 * later one gets null and brings the window with the given title to the front. The cases share one
 * mutex name, so each closes its handles before the next begins.
 */
#include "check.h"
#include "single_instance.h"

using namespace bm;

namespace {
constexpr wchar_t kMutex[] = L"Local\\Brenmoor.Test.SingleInstance";
constexpr wchar_t kTitle[] = L"Brenmoor single instance test";

HWND MakeWindow(const wchar_t *title)
{
    return ::CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
}
} // namespace

TEST_CASE(firstHoldsTheMutexUntilItClosesIt)
{
    HANDLE first = nullptr;
    CHECK(AcquireSingleInstance(kMutex, kTitle, &first) == InstanceCheck::First);
    CHECK(first != nullptr);

    // Starts non-null, so the null check below proves that the call cleared it.
    HANDLE second = reinterpret_cast<HANDLE>(1);
    CHECK(AcquireSingleInstance(kMutex, kTitle, &second) == InstanceCheck::AlreadyRunning);
    CHECK(second == nullptr);

    ::CloseHandle(first);
    HANDLE again = nullptr;
    // First is possible again only if the refused attempt kept no handle open, since one left over
    // would keep the mutex alive.
    CHECK(AcquireSingleInstance(kMutex, kTitle, &again) == InstanceCheck::First);
    ::CloseHandle(again);
}

TEST_CASE(mutexThatCannotBeCreatedFails)
{
    // Another kind of object already has the name.
    HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, kMutex);
    CHECK(event != nullptr);
    HANDLE mutex = nullptr;
    // Named events and mutexes share one namespace, so the event blocks the mutex. This must not
    // be mistaken for a running instance.
    CHECK(AcquireSingleInstance(kMutex, kTitle, &mutex) == InstanceCheck::Failed);
    CHECK(mutex == nullptr);
    ::CloseHandle(event);
}

TEST_CASE(secondInstanceBringsTheWindowForward)
{
    struct Case {
        const char *name;
        int showBefore; // -1: leave hidden
    };
    const Case cases[] = {
        {"minimised", SW_SHOWMINIMIZED},
        {"hidden", -1},
        {"shown behind another window", SW_SHOWNORMAL},
    };
    for (const Case &c : cases) {
        test::Row row(c.name);
        HWND window = MakeWindow(kTitle);
        HWND other = MakeWindow(L"another program");
        ::ShowWindow(other, SW_SHOWNORMAL);
        // For -1 the window stays as MakeWindow left it: created without WS_VISIBLE, so hidden.
        if (c.showBefore >= 0)
            ::ShowWindow(window, c.showBefore);
        ::SetForegroundWindow(other);

        HANDLE first = nullptr;
        CHECK(AcquireSingleInstance(kMutex, kTitle, &first) == InstanceCheck::First);
        HANDLE second = nullptr;
        CHECK(AcquireSingleInstance(kMutex, kTitle, &second) == InstanceCheck::AlreadyRunning);
        // The predicate stays false, so nothing ends the pumping early and the activation messages
        // get time to arrive.
        test::PumpUntil([] { return false; }, 50);

        CHECK(::IsWindowVisible(window));
        CHECK(!::IsIconic(window));
        CHECK(::GetForegroundWindow() == window);
        ::CloseHandle(first);
        ::DestroyWindow(other);
        ::DestroyWindow(window);
    }
}

TEST_CASE(noWindowYetShowsNothing)
{
    CHECK(!ActivateWindowTitled(L"Brenmoor window that does not exist"));
    HANDLE first = nullptr;
    CHECK(AcquireSingleInstance(kMutex, L"no such window", &first) == InstanceCheck::First);
    HANDLE second = nullptr;
    // An instance that has not made its window yet still counts as running.
    CHECK(AcquireSingleInstance(kMutex, L"no such window", &second)
          == InstanceCheck::AlreadyRunning);
    ::CloseHandle(first);
}

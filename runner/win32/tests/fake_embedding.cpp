/*
 * Plays the engine with two plain STATIC windows and a timer, and writes what is asked of it into
 * the owning FakeEmbedding, where tests read it back. CreateViewController notes the size and
 * project and builds a controller; ForceRedraw then arms a timer whose callback draws one "frame"
 * and runs the stored next-frame callback. The timer fires only while the thread dispatches
 * messages, so a test has to pump for its frame. A controller keeps a reference to its
 * FakeEmbedding, which must therefore outlive it.
 */
#include "fake_embedding.h"

#include <algorithm>

namespace bm::test {

namespace {
class FakeViewController;
// A timer procedure gets no user pointer, so the controller waiting for its frame is parked here.
// There is one slot, so one controller at a time can wait.
FakeViewController *g_pendingFrame = nullptr;

class FakeViewController : public ViewController
{
public:
    FakeViewController(FakeEmbedding &owner)
        : owner_(owner)
    {
        // Both handles stay null here, which the destructor allows for.
        if (!owner.createView)
            return;
        // The view starts inside a hidden holder until the runner adopts it.
        holder_ = ::CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, ::GetModuleHandleW(nullptr), nullptr);
        view_ = ::CreateWindowExW(0, L"STATIC", L"view", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                                  holder_, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }

    ~FakeViewController() override
    {
        owner_.events.push_back("release");
        MSG quit;
        // PM_NOREMOVE leaves a waiting WM_QUIT in the queue, so looking does not keep the message
        // loop from ending.
        owner_.quitPendingAtRelease =
            ::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
        if (timer_)
            ::KillTimer(nullptr, timer_);
        // A timer message that is already queued then finds null instead of a destroyed
        // controller.
        if (g_pendingFrame == this)
            g_pendingFrame = nullptr;
        // The view may be gone already, because Windows destroys child windows with their parent.
        if (view_ && ::IsWindow(view_))
            ::DestroyWindow(view_);
        if (holder_)
            ::DestroyWindow(holder_);
    }

    bool HasEngine() const override { return owner_.startEngine; }
    HWND ViewWindow() const override { return view_; }

    std::optional<LRESULT> HandleTopLevelWindowProc(HWND, UINT message, WPARAM, LPARAM) override
    {
        owner_.messagesSeen.push_back(message);
        if (owner_.takeOverMessage != 0 && message == owner_.takeOverMessage)
            return owner_.takeOverResult;
        return std::nullopt;
    }

    void SetNextFrameCallback(std::function<void()> callback) override
    {
        next_frame_ = std::move(callback);
    }

    void ForceRedraw() override
    {
        owner_.events.push_back("redraw");
        // Repeated requests are recorded, but share the frame that is already on its way.
        if (timer_)
            return;
        g_pendingFrame = this;
        timer_ = ::SetTimer(nullptr, 0, 20, &FakeViewController::OnFrameTimer);
    }

    void ReloadSystemFonts() override { owner_.events.push_back("fonts"); }

    PluginRegistrar *GetRegistrarForPlugin(const char *name) override
    {
        owner_.events.push_back(std::string("registrar ") + name);
        // Only a non-null token: no registrar exists behind it, so it must not be used as one.
        return reinterpret_cast<PluginRegistrar *>(this);
    }

private:
    static void CALLBACK OnFrameTimer(HWND, UINT, UINT_PTR, DWORD)
    {
        FakeViewController *self = g_pendingFrame;
        g_pendingFrame = nullptr;
        if (!self)
            return;
        ::KillTimer(nullptr, self->timer_);
        // Cleared before drawing, so a redraw requested during the frame can arm a new timer.
        self->timer_ = 0;
        self->DrawFirstFrame();
    }

    void DrawFirstFrame()
    {
        HWND top = ::GetAncestor(view_, GA_ROOT);
        owner_.visibleBeforeFirstFrame = ::IsWindowVisible(top) != FALSE;
        owner_.events.push_back("frame");
        if (next_frame_) {
            // Held in a local during the call, so the callback may install a successor without
            // destroying itself.
            auto callback = std::move(next_frame_);
            callback();
        }
        owner_.visibleAfterFirstFrame = ::IsWindowVisible(top) != FALSE;
        // Runs last, after both visibility flags are stored, because a test may close the window
        // here.
        if (owner_.afterFirstFrame)
            owner_.afterFirstFrame(top);
    }

    FakeEmbedding &owner_;
    HWND holder_ = nullptr;
    HWND view_ = nullptr;
    UINT_PTR timer_ = 0;
    std::function<void()> next_frame_;
};
} // namespace

std::unique_ptr<ViewController> FakeEmbedding::CreateViewController(int width, int height,
                                                                    const EngineProject &p)
{
    events.push_back("create " + std::to_string(width) + "x" + std::to_string(height));
    project = p;
    return std::make_unique<FakeViewController>(*this);
}

int FakeEmbedding::Count(const std::string &event) const
{
    return int(std::count(events.begin(), events.end(), event));
}

} // namespace bm::test

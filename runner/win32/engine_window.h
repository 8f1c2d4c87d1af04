#pragma once

#include "embedding.h"
#include "win32_window.h"

#include <memory>

namespace bm {

// The main window: on creation it starts the engine, registers the native
// plugins, puts the engine's view inside itself and shows itself only once
// the engine has drawn its first frame, so the user never sees an empty
// frame. The engine sees every top-level message first.
class EngineWindow : public Win32Window
{
public:
    EngineWindow(EmbeddingLibrary &embedding, const EngineProject &project);
    ~EngineWindow() override;

    void RegisterNativePlugins(ViewController &engine);
    // The running engine, null before creation and after destruction.
    ViewController *Controller() const { return view_controller_.get(); }

protected:
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wparam,
                          LPARAM lparam) noexcept override;
    bool OnCreate() override;
    void OnDestroy() override;

private:
    void ReleaseController();

    EmbeddingLibrary &embedding_;
    EngineProject project_;
    std::unique_ptr<ViewController> view_controller_;
};

} // namespace bm

#pragma once

// The UI engine's embedding library, as the runner calls it. The program
// supplies the implementation that hosts the engine; the runner only starts
// it, puts its view into the main window and forwards window messages.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bm {

// What the engine is started with.
struct EngineProject {
    std::wstring assetsPath;
    std::wstring icuDataPath;
    std::wstring aotLibraryPath;
    // Empty: the app's default entry point runs.
    std::string entrypoint;
    // Handed to the app's entry point unchanged.
    std::vector<std::string> entrypointArguments;
};

// The engine files in `dataFolder` (relative to the program's folder).
EngineProject MakeEngineProject(const std::wstring &dataFolder);

// Opaque handle through which a native plugin registers with the engine.
struct PluginRegistrar;

// One native plugin: its registration name and entry point. A plugin
// without an entry point still gets its registrar fetched, and nothing more.
struct NativePlugin {
    const char *registrationName;
    void (*registerWithRegistrar)(PluginRegistrar *registrar);
};

// A running engine with its view. Destroying it shuts both down.
class ViewController
{
public:
    virtual ~ViewController() = default;

    // False when the engine did not start.
    virtual bool HasEngine() const = 0;
    // The native window of the engine's view; null without a view.
    virtual HWND ViewWindow() const = 0;
    // Offers a top-level window message; a result means it was handled.
    virtual std::optional<LRESULT> HandleTopLevelWindowProc(HWND window, UINT message,
                                                            WPARAM wparam, LPARAM lparam) = 0;
    // Runs `callback` once, after the engine's next frame.
    virtual void SetNextFrameCallback(std::function<void()> callback) = 0;
    virtual void ForceRedraw() = 0;
    virtual void ReloadSystemFonts() = 0;
    virtual PluginRegistrar *GetRegistrarForPlugin(const char *registrationName) = 0;
};

class EmbeddingLibrary
{
public:
    virtual ~EmbeddingLibrary() = default;

    // Starts the engine for `project` with a view of the given size (which
    // loads the app library). Never null; see HasEngine and ViewWindow.
    virtual std::unique_ptr<ViewController> CreateViewController(int width, int height,
                                                                 const EngineProject &project) = 0;
    // Points the engine's own output at a newly opened console.
    virtual void ResyncOutputStreams() = 0;
    // The program's native plugins in registration order.
    virtual std::vector<NativePlugin> NativePlugins() const = 0;
};

} // namespace bm

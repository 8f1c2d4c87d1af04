#pragma once

// A stand-in for the UI engine's embedding library: its "view" is a plain
// child window, its "first frame" comes from a timer after the first forced
// redraw, and everything the runner asks of it is recorded.

#include "embedding.h"

#include <functional>
#include <string>
#include <vector>

namespace bm::test {

class FakeEmbedding : public EmbeddingLibrary
{
public:
    // How the next engine starts.
    bool startEngine = true;
    bool createView = true;
    // Runs after the runner's first-frame callback, with the top-level
    // window that holds the view.
    std::function<void(HWND window)> afterFirstFrame;
    // The message that the engine takes over, and its result.
    UINT takeOverMessage = 0;
    LRESULT takeOverResult = 0;
    std::vector<NativePlugin> plugins;

    // What happened, in order: "create WxH", "registrar <name>",
    // "redraw", "frame", "fonts", "resync", "release".
    std::vector<std::string> events;
    std::vector<UINT> messagesSeen;
    EngineProject project;
    bool visibleBeforeFirstFrame = true;
    bool visibleAfterFirstFrame = false;
    // Whether the loop had been told to end when the engine shut down.
    bool quitPendingAtRelease = false;

    std::unique_ptr<ViewController> CreateViewController(int width, int height,
                                                         const EngineProject &project) override;
    void ResyncOutputStreams() override { events.push_back("resync"); }
    std::vector<NativePlugin> NativePlugins() const override { return plugins; }

    int Count(const std::string &event) const;
};

} // namespace bm::test

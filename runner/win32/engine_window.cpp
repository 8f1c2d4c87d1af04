/*
 * Hosts the engine inside a native window. Creation builds a controller sized to the client area,
 * checks it, registers the plugins and attaches the view; showing the window is left to the
 * next-frame callback. While a controller exists, messages go to it first, and what it does not
 * handle goes on to the base window. Window destruction and the destructor share one release step,
 * which may run twice.
 */
#include "engine_window.h"

namespace bm {

namespace {
constexpr wchar_t kAssetsFolderName[] = L"assets";
} // namespace

EngineProject MakeEngineProject(const std::wstring &dataFolder)
{
    EngineProject project;
    project.assetsPath = dataFolder + L"\\" + kAssetsFolderName;
    project.icuDataPath = dataFolder + L"\\icudtl.dat";
    project.aotLibraryPath = dataFolder + L"\\app.so";
    return project;
}

EngineWindow::EngineWindow(EmbeddingLibrary &embedding, const EngineProject &project)
    : embedding_(embedding)
    , project_(project)
{
}

EngineWindow::~EngineWindow()
{
    // Does nothing when OnDestroy has already released the controller.
    ReleaseController();
}

void EngineWindow::ReleaseController()
{
    // Cleared first, so nothing reaches a controller that is shutting down.
    std::unique_ptr<ViewController> controller = std::move(view_controller_);
    controller.reset();
}

bool EngineWindow::OnCreate()
{
    if (!Win32Window::OnCreate())
        return false;
    const RECT frame = ClientRect();
    std::unique_ptr<ViewController> created = embedding_.CreateViewController(
        frame.right - frame.left, frame.bottom - frame.top, project_);
    // The earlier controller, if any, goes after the new one exists.
    view_controller_.swap(created);
    created.reset();
    // A controller without an engine or view is possible. It stays in the member after this
    // failure until OnDestroy or the destructor releases it.
    if (!view_controller_ || !view_controller_->HasEngine() || !view_controller_->ViewWindow())
        return false;
    RegisterNativePlugins(*view_controller_);
    AttachChildView(view_controller_->ViewWindow());
    // Set before the redraw is forced, so that the forced frame can trigger it.
    view_controller_->SetNextFrameCallback([this] { ShowNormal(); });
    // Makes sure a first frame comes even when nothing else asks for one.
    view_controller_->ForceRedraw();
    return true;
}

void EngineWindow::OnDestroy()
{
    ReleaseController();
    Win32Window::OnDestroy();
}

void EngineWindow::RegisterNativePlugins(ViewController &engine)
{
    for (const NativePlugin &plugin : embedding_.NativePlugins()) {
        PluginRegistrar *registrar = engine.GetRegistrarForPlugin(plugin.registrationName);
        if (plugin.registerWithRegistrar)
            plugin.registerWithRegistrar(registrar);
    }
}

LRESULT EngineWindow::HandleMessage(HWND window, UINT message, WPARAM wparam,
                                    LPARAM lparam) noexcept
{
    if (view_controller_) {
        if (const std::optional<LRESULT> result =
                view_controller_->HandleTopLevelWindowProc(window, message, wparam, lparam))
            return *result;
    }
    // Tested again, since a nested message during the call above can release the controller.
    if (message == WM_FONTCHANGE && view_controller_)
        view_controller_->ReloadSystemFonts();
    return Win32Window::HandleMessage(window, message, wparam, lparam);
}

} // namespace bm

/*
 * Reads a monitor's DPI and scales logical pixels by it.
 */
#include "dpi.h"

#include <shellscalingapi.h>

namespace bm {

namespace {
constexpr UINT kBaseDpi = 96;
} // namespace

UINT MonitorDpi(HMONITOR monitor)
{
    UINT x = 0;
    UINT y = 0;
    if (monitor && SUCCEEDED(::GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) && x > 0)
        return x;
    return kBaseDpi;
}

int ScaleToDpi(int value, UINT dpi)
{
    const double scale = dpi / double(kBaseDpi);
    // At 144 DPI the scale is 1.5, so 15 gives 22.
    return static_cast<int>(value * scale);
}

} // namespace bm

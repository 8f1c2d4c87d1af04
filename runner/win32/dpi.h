#pragma once

#include <windows.h>

namespace bm {

// The effective DPI of `monitor` (96 where it cannot be asked).
UINT MonitorDpi(HMONITOR monitor);

// `value` logical pixels at `dpi`, the fraction cut off (not rounded).
int ScaleToDpi(int value, UINT dpi);

} // namespace bm

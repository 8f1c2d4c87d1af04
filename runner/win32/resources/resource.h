#pragma once

// Resource ids of the Windows program (shared by the resource script and
// the code that loads them).
#define IDI_APP_ICON 101

#pragma once

// MessageBoxA(owner, text, caption, MB_OK): a modal box owned by a window,
// declared by the back end so that it is the platform's own where there is one.
#include <NativeApi.h>

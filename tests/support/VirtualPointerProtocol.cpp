// The virtual pointer protocol's tables as wayland-scanner writes them, in
// C, built here as C++ so that they take the same flags as everything else
// (the sanitizer build's too). The header first: its extern "C"
// declarations give the interfaces the linkage C would.
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include "wlr-virtual-pointer-unstable-v1-protocol.c"

/*
 * Keeps one process-wide flag that asks the program to end; a web build never raises it.
 */
#include "platform/app_exit.h"

namespace {
bool g_requested = false;
}

namespace AppExit {
bool available() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return true;
#endif
}
void request() {
    if (available()) g_requested = true;
}
bool requested() { return g_requested; }
void reset() { g_requested = false; }
}  // namespace AppExit

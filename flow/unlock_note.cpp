/*
 * Holds one stage number in memory, which a scratch store forces to 0.
 */
#include "flow/unlock_note.h"

#include "platform/store.h"

namespace {
int g_stage = 0;
}  // namespace

namespace UnlockNote {
void clear() { g_stage = 0; }
void opened(int stage) { g_stage = Store::inScratch() ? 0 : stage; }
int stage() { return g_stage; }
}  // namespace UnlockNote

#include "platform/web/save_sync.h"

#include <emscripten.h>

#include "platform/store.h"

// Copies the save folder into IndexedDB (pre.js runs one copy at a time and queues the next).
EM_JS(void, brigfort_sync_save, (), {
    if (Module.brigfortSyncSave) Module.brigfortSyncSave();
});

// The page calls this when it is hidden or closed: pending changes are written (and so synced).
extern "C" EMSCRIPTEN_KEEPALIVE void brigfort_flush_progress() { PlayerPrefs::Save(); }

namespace SaveSync {
void install() { Store::setAfterWrite([] { brigfort_sync_save(); }); }
}  // namespace SaveSync

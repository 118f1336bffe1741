#include "platform/web/save_sync.h"

#include <emscripten.h>

#include "platform/store.h"

// Copies what changed in the save folder into IndexedDB (save_sync.js runs one copy at a time, and
// none while the storage is not this tab's to write).
EM_JS(void, brigfort_sync_save, (), {
    if (Module.brigfortSave) Module.brigfortSave.sync();
});

// The page calls this when it is hidden or closed: pending changes are written (and so synced).
extern "C" EMSCRIPTEN_KEEPALIVE void brigfort_flush_progress() { PlayerPrefs::Save(); }

namespace SaveSync {
void install() { Store::setAfterWrite([] { brigfort_sync_save(); }); }
}  // namespace SaveSync

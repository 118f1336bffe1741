// The saved progress in the browser. The save folder lives in memory and the browser's IndexedDB
// keeps a copy of it: the page's start-up script (save_sync.js) reads the copy back before main
// opens the store, and every write of the store is copied into IndexedDB at once, so progress
// survives a reload and a closed tab. Changes still waiting for the store's write delay are
// written when the page is hidden. When the storage cannot be read, or another tab holds it, the
// script copies nothing and the game plays on in memory.
#pragma once

namespace SaveSync {
inline constexpr const char* kFolder = "/save";  // the folder save_sync.js reads into and copies
void install();
}  // namespace SaveSync

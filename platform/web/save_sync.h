// The saved progress in the browser. The save folder is IndexedDB storage (IDBFS): the page's
// start-up script (pre.js) mounts it and reads it back before main opens the store, and every
// write of the store is copied into IndexedDB at once, so progress survives a reload and a closed
// tab. Changes still waiting for the store's write delay are written when the page is hidden.
#pragma once

namespace SaveSync {
inline constexpr const char* kFolder = "/save";  // where pre.js mounts the browser's storage
void install();
}  // namespace SaveSync

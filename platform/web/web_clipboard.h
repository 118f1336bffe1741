// The clipboard on the web: the browser's clipboard API. Writing goes out at once; reading asks the
// browser, which may ask the user first, and the text comes back a little later.
#pragma once

namespace WebClipboard {
void install();
}  // namespace WebClipboard

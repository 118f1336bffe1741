/*
 * Connects the game's clipboard to the browser's asynchronous one. install registers a writer and
 * a reader; a read only starts the request, and its outcome comes back through the exported
 * brigfort_clipboard_answer, as the text with an empty error or as an empty text with the reason.
 * A failed write is reported on the console alone.
 */
#include "platform/web/web_clipboard.h"

#include <emscripten.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/log.h"

// The text may be large (a pasted stage up to the loader's limit and beyond), so it goes through
// the heap rather than the small stack a ccall string uses.
EM_JS(void, brigfort_clipboard_write, (const char* text), {
    var t = UTF8ToString(text);
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
        console.log("Copy: this browser gives the page no clipboard; the text stays in the game");
        return;
    }
    navigator.clipboard.writeText(t).catch(function(e) { console.log("Copy: the browser refused to write the clipboard: " + e); });
});

EM_JS(void, brigfort_clipboard_read, (), {
    function answer(text, error) {
        // Sizes are in UTF-8 bytes plus one for the closing zero: "é" takes two bytes, so n is 3.
        var n = lengthBytesUTF8(text) + 1, m = lengthBytesUTF8(error) + 1;
        var t = _malloc(n), e = _malloc(m);
        stringToUTF8(text, t, n);
        stringToUTF8(error, e, m);
        // Both buffers are freed as soon as this call returns, so the receiving side must not keep
        // the pointers.
        Module["_brigfort_clipboard_answer"](t, e);
        _free(t);
        _free(e);
    }
    if (!navigator.clipboard || !navigator.clipboard.readText) {
        answer("", "this browser does not let the page read the clipboard");
        return;
    }
    navigator.clipboard.readText().then(function(t) { answer(t, ""); },
                                        function(e) { answer("", "the browser did not let the page read the clipboard (" + e.message + ")"); });
});

extern "C" EMSCRIPTEN_KEEPALIVE void brigfort_clipboard_answer(const char* text, const char* error) {
    Clipboard::answer(text ? text : "", error ? error : "");
}

namespace WebClipboard {
void install() {
    Clipboard::installDelayed([](const std::string& text) { brigfort_clipboard_write(text.c_str()); }, [] { brigfort_clipboard_read(); });
}
}  // namespace WebClipboard

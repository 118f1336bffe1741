#include "platform/web/web_line_field.h"

#include <emscripten.h>

#include <string>

#include "platform/key_input.h"

// The field is made at its first opening. Its text is 16 pixels, so that a phone's browser does not
// zoom into it. The game listens for keys on the window and the page stops selections and drags on
// the document: the form keeps its own events from both. (No comments inside the script: it
// becomes one line.)
EM_JS(void, brigfort_line_open, (const char* current), {
    var form = document.getElementById("brigfort-line");
    if (!form) {
        form = document.createElement("form");
        form.id = "brigfort-line";
        form.style.cssText = "position:fixed;left:50%;top:6px;transform:translateX(-50%);z-index:20;display:none;gap:6px;" +
                             "padding:6px;background:#1a2145;border:3px solid #d9dbeb;border-radius:4px";
        var input = document.createElement("input");
        input.id = "brigfort-line-text";
        input.type = "text";
        input.maxLength = 60;
        input.autocomplete = "off";
        input.setAttribute("enterkeyhint", "done");
        input.setAttribute("aria-label", "Stage name");
        input.style.cssText = "font:16px sans-serif;width:14em;padding:4px";
        var ok = document.createElement("button");
        ok.id = "brigfort-line-ok";
        ok.type = "submit";
        ok.textContent = "OK";
        ok.style.cssText = "font:bold 16px sans-serif;padding:4px 14px";
        form.appendChild(input);
        form.appendChild(ok);
        ["keydown", "keyup", "keypress", "selectstart", "touchmove", "contextmenu"].forEach(function(type) {
            form.addEventListener(type, function(e) { e.stopPropagation(); });
        });
        input.addEventListener("input", function() { Module["ccall"]("brigfort_line_changed", null, ["string"], [input.value]); });
        form.addEventListener("submit", function(e) {
            e.preventDefault();
            Module["ccall"]("brigfort_line_done", null, ["string"], [input.value]);
        });
        document.body.appendChild(form);
    }
    var field = document.getElementById("brigfort-line-text");
    field.value = UTF8ToString(current);
    form.style.display = "flex";
    field.focus();
});

EM_JS(void, brigfort_line_close, (), {
    var form = document.getElementById("brigfort-line");
    if (!form) return;
    form.style.display = "none";
    document.getElementById("brigfort-line-text").blur();
});

extern "C" {
EMSCRIPTEN_KEEPALIVE void brigfort_line_changed(const char* line) { KeyInput::lineChanged(line ? line : ""); }
EMSCRIPTEN_KEEPALIVE void brigfort_line_done(const char* line) { KeyInput::lineDone(line ? line : ""); }
}

namespace WebLineField {
void install() {
    KeyInput::installLineField({[](const std::string& current) { brigfort_line_open(current.c_str()); }, [] { brigfort_line_close(); }});
}
}  // namespace WebLineField

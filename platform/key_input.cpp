/*
 * Routes input to whoever registered for it, holding one set of key and text handlers and one open
 * line at a time in the variables below. Owner pointers serve only as identities to compare. A
 * later owner replaces the earlier one, whose clearing call then leaves the newer handlers alone.
 */
#include "platform/key_input.h"

namespace {
const void* g_owner = nullptr;
KeyInput::KeyHandler g_keys;
KeyInput::TextHandler g_text;
KeyInput::LineField g_field;
const void* g_lineOwner = nullptr;
KeyInput::LineHandler g_line;
}  // namespace

namespace KeyInput {
void setHandlers(const void* owner, KeyHandler keys, TextHandler text) {
    g_owner = owner;
    g_keys = std::move(keys);
    g_text = std::move(text);
}

void clearHandlers(const void* owner) {
    // Done before the owner test, so an owner whose key handlers were already replaced still gets
    // its line closed.
    closeLine(owner);
    if (owner != g_owner) return;
    g_owner = nullptr;
    g_keys = nullptr;
    g_text = nullptr;
}

bool active() { return g_keys != nullptr; }

bool press(const KeyPress& key) {
    if (!g_keys) return false;
    KeyHandler h = g_keys;  // the handler may end its scene's handlers
    return h(key);
}

void text(const std::string& utf8) {
    if (!g_text) return;
    TextHandler h = g_text;
    h(utf8);
}

bool parse(const std::string& spec, KeyPress& out) {
    KeyPress k;
    std::string rest = spec;
    for (;;) {
        // Prefixes may come in either order, and "ctrl+" alone fails with `out` untouched.
        if (rest.rfind("ctrl+", 0) == 0) k.ctrl = true, rest.erase(0, 5);
        else if (rest.rfind("shift+", 0) == 0) k.shift = true, rest.erase(0, 6);
        else break;
    }
    if (rest.empty()) return false;
    k.name = rest;
    out = k;
    return true;
}

void installLineField(LineField field) { g_field = std::move(field); }
bool hasLineField() { return g_field.open != nullptr; }

void openLine(const void* owner, const std::string& current, LineHandler handler) {
    if (!g_field.open) return;
    g_lineOwner = owner;
    g_line = std::move(handler);
    g_field.open(current);
}

void closeLine(const void* owner) {
    // With no line open the stored owner is null, so a null argument would otherwise match it.
    if (!owner || owner != g_lineOwner) return;
    g_lineOwner = nullptr;
    g_line = nullptr;
    // The handler is already gone here, so a line event raised by the field while it closes
    // reaches nobody.
    if (g_field.close) g_field.close();
}

void lineChanged(const std::string& line) {
    if (!g_line) return;
    LineHandler h = g_line;
    h(line, false);
}

void lineDone(const std::string& line) {
    if (!g_line) return;
    LineHandler h = g_line;
    // Closing empties g_line, hence the copy above. The handler runs last, so a new line it opens
    // stays open.
    closeLine(g_lineOwner);
    h(line, true);
}
}  // namespace KeyInput

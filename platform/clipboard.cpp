/*
 * Keeps the hooks for the clipboard and at most one waiting request. With a delayed reader,
 * request stores the reply, the reader starts, and answer delivers it; otherwise request replies
 * before it returns.
 */
#include "platform/clipboard.h"

namespace {
std::string g_memory;
std::function<void(const std::string&)> g_set;
std::function<std::string()> g_get;
std::function<void()> g_read;
const void* g_owner = nullptr;
Clipboard::Reply g_reply;
}  // namespace

namespace Clipboard {
void set(const std::string& text) {
    g_memory = text;
    if (g_set) g_set(text);
}
std::string get() { return g_get ? g_get() : g_memory; }
void install(std::function<void(const std::string&)> setter, std::function<std::string()> getter) {
    g_set = std::move(setter);
    g_get = std::move(getter);
    g_read = nullptr;
}

void installDelayed(std::function<void(const std::string&)> setter, std::function<void()> reader) {
    g_set = std::move(setter);
    // With no getter, get falls back to the text last given to set.
    g_get = nullptr;
    g_read = std::move(reader);
}

void request(const void* owner, Reply reply) {
    if (!g_read) {
        std::string text = get();
        reply(text, text.empty() ? "the clipboard is empty" : "");
        return;
    }
    g_owner = owner;
    g_reply = std::move(reply);
    g_read();
}

void cancel(const void* owner) {
    if (owner != g_owner) return;
    g_owner = nullptr;
    g_reply = nullptr;
}

void answer(const std::string& text, const std::string& error) {
    if (!g_reply) return;
    // Emptying the slot before the call lets the reply make a new request without losing it.
    Reply r = std::move(g_reply);
    g_owner = nullptr;
    g_reply = nullptr;
    r(text, error.empty() && text.empty() ? "the clipboard is empty" : error);
}
}  // namespace Clipboard

#include "platform/clipboard.h"

namespace {
std::string g_memory;
std::function<void(const std::string&)> g_set;
std::function<std::string()> g_get;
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
}
}  // namespace Clipboard

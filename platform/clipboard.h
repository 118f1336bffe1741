// The system clipboard, as text. The front end installs the platform's own (SDL's on the desktop);
// without one (headless runs, tests) the text is kept in memory, so copy and paste still meet.
#pragma once
#include <functional>
#include <string>

namespace Clipboard {
void set(const std::string& text);
std::string get();
void install(std::function<void(const std::string&)> setter, std::function<std::string()> getter);
}  // namespace Clipboard

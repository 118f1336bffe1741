// The system clipboard, as text. The front end installs the platform's own (SDL's on the desktop,
// the browser's clipboard on the web); without one (headless runs, tests) the text is kept in
// memory, so copy and paste still meet.
//
// Reading may take time (the browser asks the user, or answers later): `request` hands the text to
// its owner when it comes, at once where reading is immediate.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

namespace Clipboard {
// The most of a pasted text a reader keeps: one byte over what the stage loader takes, so that a
// larger text is refused as too large rather than cut.
constexpr std::size_t kMaxPaste = (1u << 20) + 1;

void set(const std::string& text);
std::string get();
void install(std::function<void(const std::string&)> setter, std::function<std::string()> getter);

// The text, or why there is none (an empty `error` when it came); an empty clipboard comes as the
// error "the clipboard is empty".
using Reply = std::function<void(const std::string& text, const std::string& error)>;
// Asks for the clipboard's text for `owner`; a newer request replaces an older one.
void request(const void* owner, Reply reply);
// An owner that goes drops its request; a late answer then goes nowhere.
void cancel(const void* owner);
// A platform whose reading comes later: `reader` starts a read, which ends with `answer`.
void installDelayed(std::function<void(const std::string&)> setter, std::function<void()> reader);
void answer(const std::string& text, const std::string& error);
}  // namespace Clipboard

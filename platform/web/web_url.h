// Addresses on the web: Application::OpenURL opens the address in a new tab, leaving the game's
// tab where it is.
#pragma once

namespace WebUrl {
void install();
}  // namespace WebUrl

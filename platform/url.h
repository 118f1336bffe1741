// Opening an address with the system's URL handler.
#pragma once
#include <functional>
#include <string>

namespace Application {
void OpenURL(const std::string& address);
// The front end installs the real handler; without one the address is only logged.
void setUrlHandler(std::function<void(const std::string&)> handler);
}  // namespace Application

/*
 * Passes an address to the handler installed last, held in one global; installing an empty handler
 * brings the logging back.
 */
#include "platform/url.h"

#include "platform/log.h"

namespace {
std::function<void(const std::string&)> g_urlHandler;
}

namespace Application {
void OpenURL(const std::string& address) {
    if (g_urlHandler) g_urlHandler(address);
    else Debug::Log("Open address: " + address);
}
void setUrlHandler(std::function<void(const std::string&)> handler) { g_urlHandler = std::move(handler); }
}  // namespace Application

#include "platform/web/web_url.h"

#include <emscripten.h>

#include "platform/log.h"
#include "platform/url.h"

// noopener: the new tab gets no handle on the game's page. The tap that asked for it was a frame
// ago, well within the time browsers allow a page to open a tab after a touch.
EM_JS(void, brigfort_open_tab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener");
});

namespace WebUrl {
void install() {
    Application::setUrlHandler([](const std::string& address) {
        Debug::Log("Open address: " + address);
        brigfort_open_tab(address.c_str());
    });
}
}  // namespace WebUrl

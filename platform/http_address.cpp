// Reading a plain HTTP address into the host, port and target of the request that fetches it.
#include "platform/http.h"

// Takes an address apart from left to right: the scheme must match exactly, the first slash or
// question mark ends the host part, and the last colon there starts the port. The host is written
// only on success, while target and port may already have changed when false comes back.
bool splitHttpAddress(const std::string& address, std::string& host, int& port, std::string& target,
                      std::string& error) {
    const std::string scheme = "http://";
    if (address.compare(0, scheme.size(), scheme) != 0) {
        error = "unsupported address " + address + " (only http:// addresses are fetched)";
        return false;
    }
    std::string rest = address.substr(scheme.size());
    std::size_t slash = rest.find_first_of("/?");
    std::string authority = rest.substr(0, slash);
    target = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!target.empty() && target[0] == '?') target = "/" + target;
    port = 80;
    std::size_t colon = authority.rfind(':');
    if (colon != std::string::npos) {
        std::string digits = authority.substr(colon + 1);
        int p = 0;
        bool ok = !digits.empty() && digits.size() <= 5;
        for (char c : digits) {
            if (c < '0' || c > '9') { ok = false; break; }
            p = p * 10 + (c - '0');
        }
        // A colon with nothing after it is refused here and does not fall back to port 80.
        if (!ok || p < 1 || p > 65535) {
            error = "bad port in address " + address;
            return false;
        }
        port = p;
        authority = authority.substr(0, colon);
    }
    if (authority.empty()) {
        error = "no host in address " + address;
        return false;
    }
    host = authority;
    return true;
}

/*
 * Vets the address, method and headers of a drive request before it is sent. A bad address or
 * method stops the request with a CloudError, while an unwanted header is just left out. The
 * address check peels off scheme, path and port until the bare host can be compared with the
 * provider's list.
 */
#include "shell/cloud/DriveRequestRules.hpp"

#include "shell/CloudError.hpp"
#include "shell/Url.hpp"
#include "shell/cloud/CloudProviders.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace quorin::cloud {
namespace {

constexpr std::array<std::string_view, 5> methods = {"GET", "POST", "PUT", "PATCH", "DELETE"};
// Entries must be lower case, because pageHeaders compares them with the lowered name.
constexpr std::array<std::string_view, 12> refusedNames = {
    "authorization",     "cookie",     "host", "origin",  "referer", "content-length",
    "transfer-encoding", "connection", "te",   "upgrade", "expect",  "keep-alive"};

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

} // namespace

void checkDriveAddress(std::string_view provider, std::string_view url, bool authorized) {
    constexpr std::string_view scheme = "https://";
    if (!url.starts_with(scheme) || !parseUrl(url)) throw CloudError("invalid", "Not an address.");
    auto authority = url.substr(scheme.size());
    // Without a delimiter the search gives npos, and substr then keeps the whole rest.
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) throw CloudError("invalid", "Not an address.");
    auto host = authority;
    // The last colon starts the port, unless the authority ends in "]": then the colons belong to
    // a bracketed IPv6 address. "host:443" and "host:" both leave "host", and "host:8443" throws.
    if (const auto colon = authority.rfind(':');
        colon != std::string_view::npos && !authority.ends_with(']')) {
        const auto port = authority.substr(colon + 1);
        if (!port.empty() && port != "443") throw CloudError("invalid", "Not an address.");
        host = authority.substr(0, colon);
    }
    const auto allowed = allowedHosts(provider, authorized);
    // The match is exact, so a host in another letter case is refused.
    if (std::find(allowed.begin(), allowed.end(), host) == allowed.end())
        throw CloudError("invalid", "Quorin only talks to " + displayName(provider) + " from here.");
}

std::string driveMethod(std::string_view method) {
    std::string upper(method);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (std::find(methods.begin(), methods.end(), upper) == methods.end())
        throw CloudError("invalid", "Not a method Quorin sends.");
    return upper;
}

HttpHeaders pageHeaders(const std::map<std::string, std::string>& headers) {
    HttpHeaders out;
    for (const auto& [name, value] : headers) {
        // The lowered copy serves the comparison; the header goes out under the name as given.
        const auto key = lower(name);
        if (!isValidHeaderField(name, value) || key.starts_with("proxy-") ||
            std::find(refusedNames.begin(), refusedNames.end(), key) != refusedNames.end())
            continue;
        out.add(name, value);
    }
    return out;
}

} // namespace quorin::cloud

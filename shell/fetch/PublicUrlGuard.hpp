#pragma once
// Which addresses a page may have the host fetch for it: public https sites only, never this
// machine, its networks or our own services. Every redirect target passes the same test.
#include "platform/Bytes.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

// Our own domains, which a page must not reach through the host: the product's site and its
// subdomains, and the subdomains of the backend's two deployment domains.
struct GuardedDomains {
    std::string product;
    std::string backendApi;
    std::string backendSite;
};

// The addresses of a host name as 4 or 16 bytes each, in the resolver's order; empty when the
// name does not resolve.
using HostResolver = std::function<std::vector<Bytes>(const std::string& host)>;

// The system resolver (getaddrinfo). Blocks its thread while it runs.
std::vector<Bytes> resolveWithSystem(const std::string& host);

// Whether any address of the host is this machine's or a private network's. A name that does
// not resolve is not private: its fetch fails to connect instead.
bool resolvesToPrivateAddress(const std::string& host, const HostResolver& resolve);

class PublicUrlGuard {
  public:
    PublicUrlGuard(GuardedDomains domains, HostResolver resolve);

    // Tests only: an origin ("http://127.0.0.1:8080") let through as if it were a public https
    // site, and loopback peers with it. A public site with a certificate the client trusts cannot
    // be stood up on a test machine.
    void allowTestOrigin(std::string origin);

    // An https address with a host and no user or password, outside our domains, the local
    // names, and hosts with a private address.
    bool allows(std::string_view url) const;
    // Whether a connection about to be made to this address must not be.
    bool refusesPeer(ByteView address) const;

  private:
    GuardedDomains domains;
    HostResolver resolve;
    std::optional<std::string> testOrigin;
};

} // namespace quorin

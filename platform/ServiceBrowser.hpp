#pragma once
// Finding services that announce themselves on the local network (DNS-SD over multicast DNS).
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

// One announced service, with its TXT record as text keys (lower-cased) and values.
struct FoundService {
    std::string name;
    std::string type;
    std::string domain;
    // Where it was seen; -1 for any.
    int interfaceIndex = -1;
    int protocol = -1;
    std::map<std::string, std::string> txt;

    bool operator==(const FoundService&) const = default;
};

// Where a service answers: a host name or the text of an IP address (IPv6 possibly with a
// "%zone"), and a port.
struct ServiceAddress {
    std::string host;
    std::uint16_t port = 0;

    bool operator==(const ServiceAddress&) const = default;
};

class ServiceBrowser {
  public:
    // Ends browsing when it goes; no handler runs after that.
    class Browse {
      public:
        virtual ~Browse() = default;
    };
    // The whole current set of services, each time it changes.
    using ResultsHandler = std::function<void(std::vector<FoundService>)>;
    // Browsing ended on its own (no daemon, a daemon that went away); nothing follows.
    using FailureHandler = std::function<void()>;
    using ResolveHandler = std::function<void(std::optional<ServiceAddress>)>;

    virtual ~ServiceBrowser() = default;

    // On the main thread; the handlers run there.
    virtual std::unique_ptr<Browse> browse(const std::string& type, ResultsHandler results,
                                           FailureHandler failed) = 0;
    // On the main thread; done runs there once, with nothing when the service does not resolve
    // within the limit.
    virtual void resolve(const FoundService& service, std::chrono::milliseconds limit,
                         ResolveHandler done) = 0;
};

} // namespace quorin

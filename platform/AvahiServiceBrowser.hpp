#pragma once
// Service discovery through the Avahi daemon's D-Bus interface. Each item a browser reports is
// resolved once for its TXT record before it is listed. A bus or daemon that is not there finds
// nothing: without a bus nothing is ever reported, and a daemon that cannot be reached or whose
// browser fails ends the browse with its failure handler.
#include "platform/ServiceBrowser.hpp"

#include <gio/gio.h>

#include <memory>

namespace quorin {

class AvahiServiceBrowser final : public ServiceBrowser {
  public:
    // The system bus, where the daemon lives.
    static std::unique_ptr<AvahiServiceBrowser> forSystemBus();

    // On the main thread, whose main context delivers the daemon's signals and replies. The bus
    // is referenced while this lives; none finds nothing.
    explicit AvahiServiceBrowser(GDBusConnection* bus);
    ~AvahiServiceBrowser() override;
    AvahiServiceBrowser(const AvahiServiceBrowser&) = delete;
    AvahiServiceBrowser& operator=(const AvahiServiceBrowser&) = delete;

    std::unique_ptr<Browse> browse(const std::string& type, ResultsHandler results,
                                   FailureHandler failed) override;
    void resolve(const FoundService& service, std::chrono::milliseconds limit, ResolveHandler done) override;

  private:
    GDBusConnection* bus = nullptr;
    // Cancels the resolutions still waiting when this goes.
    GCancellable* cancellable = nullptr;
};

} // namespace quorin

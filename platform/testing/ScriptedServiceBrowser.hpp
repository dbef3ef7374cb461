#pragma once
// A service browser the test drives: it reports the sets and failures it is told to, keeps the
// resolutions asked of it waiting until the test answers them, and counts the browses.
#include "platform/ServiceBrowser.hpp"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace quorin {

class ScriptedServiceBrowser final : public ServiceBrowser {
  public:
    struct Resolution {
        FoundService service;
        std::chrono::milliseconds limit;
        ResolveHandler done;
    };

    std::unique_ptr<Browse> browse(const std::string& type, ResultsHandler results,
                                   FailureHandler failed) override;
    void resolve(const FoundService& service, std::chrono::milliseconds limit, ResolveHandler done) override;

    // Reports the set to the browse under way, if any.
    void report(std::vector<FoundService> services);
    // Ends the browse under way on its own.
    void fail();

    bool browsing() const { return current != nullptr; }
    std::size_t browsesStarted() const { return started; }
    const std::vector<std::string>& typesBrowsed() const { return types; }
    // The resolutions not yet answered, oldest first; answering one removes it.
    std::vector<Resolution>& waiting() { return resolutions; }
    void answer(std::size_t index, std::optional<ServiceAddress> address);
    std::size_t resolutionsAsked() const { return asked; }

  private:
    struct Session;
    Session* current = nullptr;
    std::size_t started = 0;
    std::size_t asked = 0;
    std::vector<std::string> types;
    std::vector<Resolution> resolutions;
};

} // namespace quorin

/*
 * Runs one browse at a time and hands it the results the test makes up. The caller owns the
 * session that browse returns; the browser keeps only a bare pointer to it, which report and fail
 * use and the session's destructor clears. Resolutions wait in a list of their own and need no
 * browse under way.
 */
#include "platform/testing/ScriptedServiceBrowser.hpp"

#include <stdexcept>
#include <utility>

namespace quorin {

struct ScriptedServiceBrowser::Session final : Browse {
    Session(ScriptedServiceBrowser& owner, ResultsHandler results, FailureHandler failed)
        : owner(owner), results(std::move(results)), failed(std::move(failed)) {}
    ~Session() override {
        // After fail a newer browse may be current, and destroying the old session must not end
        // that one.
        if (owner.current == this) owner.current = nullptr;
    }
    ScriptedServiceBrowser& owner;
    ResultsHandler results;
    FailureHandler failed;
};

std::unique_ptr<ServiceBrowser::Browse>
ScriptedServiceBrowser::browse(const std::string& type, ResultsHandler results, FailureHandler failed) {
    if (current) throw std::logic_error("a second browse while one is under way");
    auto session = std::make_unique<Session>(*this, std::move(results), std::move(failed));
    current = session.get();
    ++started;
    types.push_back(type);
    return session;
}

void ScriptedServiceBrowser::resolve(const FoundService& service, std::chrono::milliseconds limit,
                                     ResolveHandler done) {
    ++asked;
    resolutions.push_back({service, limit, std::move(done)});
}

void ScriptedServiceBrowser::report(std::vector<FoundService> services) {
    if (current && current->results) current->results(std::move(services));
}

void ScriptedServiceBrowser::fail() {
    if (!current) return;
    auto* session = current;
    // Cleared before the handler runs, so the handler can start a new browse without the
    // logic_error.
    current = nullptr;
    if (session->failed) session->failed();
}

void ScriptedServiceBrowser::answer(std::size_t index, std::optional<ServiceAddress> address) {
    // Removed before done runs, so done may ask for another resolution. Later ones move down:
    // after answer(0), index 1 becomes 0. An index past the end throws.
    auto resolution = std::move(resolutions.at(index));
    resolutions.erase(resolutions.begin() + static_cast<std::ptrdiff_t>(index));
    resolution.done(std::move(address));
}

} // namespace quorin

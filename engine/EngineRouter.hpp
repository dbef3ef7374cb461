#pragma once
// The directory of engine clients by place: one client per place, and commands run on the
// client of their place, or refused in the engine's vocabulary when the place has none here.
// Main thread only. Registering neither starts a client nor does removing stop one.
#include "engine/EngineClient.hpp"
#include "engine/EngineTexts.hpp"

#include "platform/Observable.hpp"

#include <map>
#include <memory>
#include <string>

namespace quorin {

class EngineRouter {
  public:
    using Clients = std::map<std::string, std::shared_ptr<EngineClient>>;

    // Every register and remove notifies, even when nothing changed.
    const Observable<Clients>& clients() const { return clients_; }

    void registerClient(std::shared_ptr<EngineClient> client);
    void remove(const std::string& place);
    std::shared_ptr<EngineClient> client(const std::string& place) const;

    template <contract::EngineCommandSpec S> Task<typename S::Result> command(S spec, std::string place) {
        auto found = client(place);
        if (!found) throw placeMismatch();
        co_return co_await found->command(std::move(spec));
    }

  private:
    static EngineFailure placeMismatch();

    Observable<Clients> clients_;
};

} // namespace quorin

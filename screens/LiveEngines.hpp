#pragma once
// The engine clients of the live main windows, in the order the windows were made, held
// weakly. Services with no engine of their own, such as the web line layout, find one here.
// Main thread only.
#include "engine/EngineClient.hpp"

#include <memory>
#include <vector>

namespace quorin {

class LiveEngines {
  public:
    // The list of the program's windows, made on first use.
    static LiveEngines& shared();

    // Drops released clients and this one, then puts it last.
    void add(const std::shared_ptr<EngineClient>& client);
    // Drops released clients and this one.
    void remove(const std::shared_ptr<EngineClient>& client);
    // The first ready client; else the first live one; none when every client is gone.
    std::shared_ptr<EngineClient> current() const;

  private:
    void prune(const EngineClient* also);
    std::vector<std::weak_ptr<EngineClient>> entries;
};

} // namespace quorin

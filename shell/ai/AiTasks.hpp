#pragma once
// The generations one page has running, by the page's request id, so that the page can stop
// one. Main thread only. A generation that takes an id still in use stops the earlier one,
// and an ending generation removes only its own entry: an id never loses its newest task.
#include "platform/CancelToken.hpp"

#include <cstdint>
#include <map>
#include <string>

namespace quorin::ai {

class AiTasks {
  public:
    // Keeps the generation's token under the id; answers the entry's own mark for remove().
    std::uint64_t add(const std::string& id, CancelToken cancel);
    // Cancels the generation under the id, if any; its entry stays until it ends.
    void cancel(const std::string& id);
    // Removes the entry of the id when it is still the one add() marked so.
    void remove(const std::string& id, std::uint64_t mark);
    bool running(const std::string& id) const { return entries.contains(id); }

  private:
    struct Entry {
        CancelToken cancel;
        std::uint64_t mark;
    };
    std::map<std::string, Entry> entries;
    std::uint64_t lastMark = 0;
};

} // namespace quorin::ai

#include "shell/ai/AiTasks.hpp"

namespace quorin::ai {

std::uint64_t AiTasks::add(const std::string& id, CancelToken cancel) {
    // The earlier generation would otherwise run on with nothing left to stop it.
    if (const auto earlier = entries.find(id); earlier != entries.end()) earlier->second.cancel.cancel();
    entries[id] = Entry{std::move(cancel), ++lastMark};
    return lastMark;
}

void AiTasks::cancel(const std::string& id) {
    if (const auto found = entries.find(id); found != entries.end()) found->second.cancel.cancel();
}

void AiTasks::remove(const std::string& id, std::uint64_t mark) {
    if (const auto found = entries.find(id); found != entries.end() && found->second.mark == mark)
        entries.erase(found);
}

} // namespace quorin::ai

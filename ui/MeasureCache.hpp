#pragma once
// What a view measured for a proposal, kept for the update it was measured in. Containers
// measure a child several times with the same few proposals, and nested containers multiply
// that: a live host keeps the answers so each is worked out once per update. Offscreen
// layouts (no host) measure anew every time.
#include "ui/Environment.hpp"
#include "ui/HostContext.hpp"
#include "ui/ProposedSize.hpp"

#include <cstdint>
#include <vector>

namespace quorin::ui {

template <typename Answer> class MeasureCache {
  public:
    template <typename Measure>
    Answer get(ProposedSize proposal, const Environment& environment, Measure measure) const {
        const HostContext* host = environment.host.get();
        if (!host) return measure();
        const std::uint64_t generation = host->generation();
        if (!kept.empty() && (kept.front().host != host || kept.front().generation != generation))
            kept.clear();
        for (const Kept& answer : kept)
            if (answer.proposal == proposal && answer.environment == environment) return answer.answer;
        Answer made = measure();
        if (kept.size() == limit) kept.erase(kept.begin());
        kept.push_back({host, generation, proposal, environment, made});
        return made;
    }

  private:
    struct Kept {
        const HostContext* host;
        std::uint64_t generation;
        ProposedSize proposal;
        Environment environment;
        Answer answer;
    };
    static constexpr std::size_t limit = 8;

    mutable std::vector<Kept> kept;
};

} // namespace quorin::ui

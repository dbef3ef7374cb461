/*
 * Pairs two sample queues by position, giving out the sums first and then what one queue holds
 * beyond its allowed lead.
 */
#include "platform/AudioMix.hpp"

#include <algorithm>

namespace quorin {

void AudioMix::add(std::size_t queue, std::span<const float> samples) {
    queues.at(queue).insert(queues.at(queue).end(), samples.begin(), samples.end());
}

std::vector<float> AudioMix::take(bool flush) {
    const auto both = std::min(queues[0].size(), queues[1].size());
    std::vector<float> out;
    out.reserve(both);
    for (std::size_t i = 0; i < both; ++i)
        out.push_back(std::clamp(queues[0][i] + queues[1][i], -1.0f, 1.0f));
    for (auto& queue : queues)
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(both));
    for (auto& queue : queues) {
        // At most one queue still holds samples here. With 15000 left and no flush, 3000 go out
        // alone and 12000 wait for their partners.
        const auto excess = flush ? queue.size() : (queue.size() > maxLag ? queue.size() - maxLag : 0);
        for (std::size_t i = 0; i < excess; ++i)
            out.push_back(std::clamp(queue[i], -1.0f, 1.0f));
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(excess));
    }
    return out;
}

void AudioMix::clear() {
    for (auto& queue : queues)
        queue.clear();
}

} // namespace quorin

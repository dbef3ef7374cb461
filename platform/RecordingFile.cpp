/*
 * Passes samples to an encoder while tallying their count and peak, and finishes the file at most
 * once, whether closed explicitly or by destruction.
 */
#include "platform/RecordingFile.hpp"

#include "platform/Log.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace quorin {

RecordingFile::~RecordingFile() {
    close();
}

void RecordingFile::write(std::span<const float> samples) {
    if (!encoder) return;
    encoder->write(samples);
    written += static_cast<std::int64_t>(samples.size());
    // Absolute values count troughs like crests: -0.8 after 0.5 raises the peak to 0.8.
    for (const auto sample : samples)
        loudest = std::max(loudest, std::fabs(sample));
}

bool RecordingFile::close() noexcept {
    if (!encoder) return true;
    // Moving the encoder out first leaves the file closed even if finishing throws.
    auto closing = std::move(encoder);
    try {
        closing->finish();
        return true;
    } catch (const std::exception& error) {
        Log("com.quorin.platform", "recording")
            .error({"the recording could not be completed: ", Log::Public(error.what())});
        return false;
    }
}

} // namespace quorin

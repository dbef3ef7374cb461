#pragma once
// Brings buffers of any rate and channel count to the recording format: one channel at
// 48,000 samples per second. The converter for one input format is kept, with its state, until
// a buffer of another format arrives.
#include "platform/AudioCapture.hpp"

#include <cstddef>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quorin {

class MonoConverter {
  public:
    static constexpr int rate = 48000;

    MonoConverter();
    ~MonoConverter();
    MonoConverter(const MonoConverter&) = delete;
    MonoConverter& operator=(const MonoConverter&) = delete;

    // Empty when the buffer cannot be converted.
    std::vector<float> convert(const PcmBuffer& buffer);

    // The most frames one input buffer may give: its frames scaled to the output rate, plus 64.
    static std::size_t capacityFor(std::size_t frames, int inputRate);

  private:
    struct Converter;
    std::unique_ptr<Converter> converter;
    // Rate and channels the converter was made for.
    std::optional<std::pair<int, int>> input;
};

} // namespace quorin

#pragma once
// Lines up the microphone's and the computer's samples and adds them, by arrival order alone.
// One source may run at most maxLag samples ahead; beyond that its oldest samples are written
// alone, so the file keeps growing while the other source is silent.
#include <array>
#include <cstddef>
#include <deque>
#include <span>
#include <vector>

namespace quorin {

class AudioMix {
  public:
    static constexpr std::size_t maxLag = 12000;

    // Queue 0 is the microphone, queue 1 the computer's sound.
    void add(std::size_t queue, std::span<const float> samples);
    // The sums of both queues' oldest samples, then each queue's lead beyond maxLag (or, when
    // flushing, all of it); each sample limited to -1…1.
    std::vector<float> take(bool flush);
    void clear();
    std::size_t pending(std::size_t queue) const { return queues.at(queue).size(); }

  private:
    std::array<std::deque<float>, 2> queues;
};

} // namespace quorin

#pragma once
// A capture the test plays: it fails to start when told, and hands the receiver the buffers
// the test pushes, on the test's own thread, as a capture thread would. Reusable across starts.
#include "platform/AudioCapture.hpp"

#include <mutex>
#include <optional>

namespace quorin {

class ScriptedAudioCapture final : public AudioCapture {
  public:
    void start(Receiver receiver) override;
    void stop() override;

    // The next starts fail so; none: they succeed.
    void failStarts(std::optional<CaptureFailure> failure);
    // False when nothing is running.
    bool push(AudioSource source, PcmBuffer buffer);
    // One second of a mono tone at 48,000 samples per second has 48,000 samples.
    bool pushTone(AudioSource source, std::size_t samples, float amplitude, int rate = 48000,
                  int channels = 1);
    // The stream stops by itself.
    void stopByItself();

    bool running() const;
    int starts() const;

  private:
    mutable std::mutex mutex;
    Receiver receiver;
    std::optional<CaptureFailure> failure;
    bool isRunning = false;
    int started = 0;
};

} // namespace quorin

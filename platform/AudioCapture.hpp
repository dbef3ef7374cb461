#pragma once
// Live sound from two sources at once: the microphone and what the computer plays. Buffers
// arrive on the capture's own threads, each source's in order.
#include <cstddef>
#include <functional>
#include <stdexcept>
#include <vector>

namespace quorin {

// Interleaved 32-bit float samples at any rate and channel count.
struct PcmBuffer {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

enum class AudioSource { microphone, system };

enum class CaptureFailure {
    // No input device at all.
    noMicrophone,
    // The input device is there but its stream would not start.
    microphoneBusy,
    // Nothing to listen to for the computer's own sound.
    noSystemAudio,
    // The computer's sound is there but its stream would not start.
    systemAudioFailed,
};

class CaptureError : public std::runtime_error {
  public:
    explicit CaptureError(CaptureFailure failure)
        : std::runtime_error("audio capture failed"), failure(failure) {}
    CaptureFailure failure;
};

class AudioCapture {
  public:
    struct Receiver {
        std::function<void(AudioSource source, PcmBuffer buffer)> audio;
        // A stream stopped by itself; the other may still deliver.
        std::function<void()> stopped;
    };

    virtual ~AudioCapture() = default;
    // Starts the microphone, then the computer's sound. Blocks until both run; on a failure it
    // throws CaptureError and leaves nothing running.
    virtual void start(Receiver receiver) = 0;
    // Stops both; no receiver function runs once this returns. Nothing running is no error.
    virtual void stop() = 0;
};

} // namespace quorin

/*
 * Stands in for a capture device: start stores the receiver, push and pushTone hand it buffers
 * synchronously, and stop drops it. The receiver runs with the mutex held, so it must not call
 * back into this object.
 */
#include "platform/testing/ScriptedAudioCapture.hpp"

#include <cmath>
#include <numbers>

namespace quorin {

void ScriptedAudioCapture::start(Receiver next) {
    const std::lock_guard lock(mutex);
    // Thrown before anything changes, so a failed start is not counted and an earlier receiver
    // stays.
    if (failure) throw CaptureError(*failure);
    receiver = std::move(next);
    isRunning = true;
    ++started;
}

void ScriptedAudioCapture::stop() {
    const std::lock_guard lock(mutex);
    receiver = {};
    isRunning = false;
}

void ScriptedAudioCapture::failStarts(std::optional<CaptureFailure> next) {
    const std::lock_guard lock(mutex);
    failure = next;
}

bool ScriptedAudioCapture::push(AudioSource source, PcmBuffer buffer) {
    const std::lock_guard lock(mutex);
    if (!isRunning || !receiver.audio) return false;
    receiver.audio(source, std::move(buffer));
    return true;
}

bool ScriptedAudioCapture::pushTone(AudioSource source, std::size_t samples, float amplitude, int rate,
                                    int channels) {
    // The samples argument counts per channel: 480 samples with 2 channels give 960 interleaved
    // values, 10 ms of a 440 Hz tone at rate 48000.
    PcmBuffer buffer{rate, channels, {}};
    buffer.samples.reserve(samples * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples; ++i) {
        const auto value =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * double(i) / rate));
        for (int channel = 0; channel < channels; ++channel)
            buffer.samples.push_back(value);
    }
    return push(source, std::move(buffer));
}

void ScriptedAudioCapture::stopByItself() {
    const std::lock_guard lock(mutex);
    // isRunning stays true until stop is called.
    if (isRunning && receiver.stopped) receiver.stopped();
}

bool ScriptedAudioCapture::running() const {
    const std::lock_guard lock(mutex);
    return isRunning;
}

int ScriptedAudioCapture::starts() const {
    const std::lock_guard lock(mutex);
    return started;
}

} // namespace quorin

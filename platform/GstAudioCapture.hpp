#pragma once
// The microphone and the computer's own sound through the sound server (PulseAudio, or
// PipeWire's PulseAudio service): the default source, and the monitor of the default output.
// The monitor hears everything the computer plays, this program's own sounds included.
#include "platform/AudioCapture.hpp"

#include <memory>

namespace quorin {

class GstAudioCapture final : public AudioCapture {
  public:
    GstAudioCapture();
    ~GstAudioCapture() override;
    GstAudioCapture(const GstAudioCapture&) = delete;
    GstAudioCapture& operator=(const GstAudioCapture&) = delete;

    void start(Receiver receiver) override;
    void stop() override;

  private:
    struct Streams;
    std::unique_ptr<Streams> streams;
};

} // namespace quorin

#pragma once
// Stand-ins for the call tests: an encoder that writes four bytes per sample to its file and
// fails when told.
#include "platform/Files.hpp"
#include "platform/RecordingFile.hpp"
#include "tests/shell/BridgeOutcomes.hpp"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <unistd.h>

namespace quorin::testing {

struct EncoderScript {
    std::atomic<bool> failWrites = false;
    std::atomic<std::size_t> taken = 0;
};

class RawEncoder final : public AudioEncoder {
  public:
    RawEncoder(files::Fd fd, std::shared_ptr<EncoderScript> script)
        : fd(std::move(fd)), script(std::move(script)) {}
    void write(std::span<const float> samples) override {
        if (script->failWrites) throw std::runtime_error("disk full");
        if (::write(fd.get(), samples.data(), samples.size_bytes()) !=
            static_cast<ssize_t>(samples.size_bytes()))
            throw std::runtime_error("short write");
        script->taken += samples.size();
    }
    void finish() override {}

  private:
    files::Fd fd;
    std::shared_ptr<EncoderScript> script;
};

} // namespace quorin::testing

#pragma once
// The mixed samples of a call, encoded into a file, with the counts the recording needs: the
// samples written (its duration) and the loudest sample since the level was last read.
#include <cstdint>
#include <memory>
#include <span>

namespace quorin {

// Mono 32-bit float samples in, an encoded file out.
class AudioEncoder {
  public:
    virtual ~AudioEncoder() = default;
    // Throws when the samples could not be taken.
    virtual void write(std::span<const float> samples) = 0;
    // Completes the file; throws when it could not.
    virtual void finish() = 0;
};

class RecordingFile {
  public:
    RecordingFile(std::unique_ptr<AudioEncoder> encoder, int sampleRate)
        : encoder(std::move(encoder)), rate(sampleRate) {}
    // Closes the file when it is still open.
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    bool isOpen() const { return encoder != nullptr; }
    // Throws the encoder's error and then counts nothing.
    void write(std::span<const float> samples);
    // Completes the file; false when that failed. Closed either way.
    bool close() noexcept;

    std::int64_t frames() const { return written; }
    int sampleRate() const { return rate; }
    float peak() const { return loudest; }
    void resetPeak() { loudest = 0; }

  private:
    std::unique_ptr<AudioEncoder> encoder;
    int rate;
    std::int64_t written = 0;
    float loudest = 0;
};

} // namespace quorin

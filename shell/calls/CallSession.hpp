#pragma once
// One call recording in progress: both sources captured, brought to one channel at 48,000
// samples per second, mixed and written to the file on the session's own serial queue. It
// reports a level about twelve times a second and, once, why the recording broke off; both
// reach the main thread through the hooks, which are set before the start.
#include "platform/AudioCapture.hpp"
#include "platform/AudioMix.hpp"
#include "platform/MonoConverter.hpp"
#include "platform/RecordingFile.hpp"
#include "platform/RunLoop.hpp"
#include "platform/SerialQueue.hpp"
#include "platform/Task.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quorin {

class CallSession {
  public:
    static constexpr int rate = MonoConverter::rate;
    // Written samples between two level reports, at least.
    static constexpr std::size_t levelEvery = 4000;

    CallSession(RunLoop& loop, std::shared_ptr<AudioCapture> capture, std::unique_ptr<RecordingFile> file);
    // Stops the capture when it still runs; the file is closed.
    ~CallSession();
    CallSession(const CallSession&) = delete;
    CallSession& operator=(const CallSession&) = delete;

    // Main thread. Throws BridgeError "microphone" or "failed"; nothing runs then.
    Task<void> start();
    // Returns at once; while paused, what arrives is dropped and the queued samples go.
    void setPaused(bool paused);
    // Main thread; never fails. Stops the capture, writes what is pending (unless paused) and
    // closes the file.
    Task<void> stop();
    // The samples written; final once stopped.
    std::int64_t frames() const { return written; }

    // Main thread: a level of 0…1, the loudest sample since the last report times 1.8.
    std::function<void(double level)> onLevel;
    // Main thread, once: "write" when the file could not be written, "sharing" when the capture
    // stopped by itself. The capture goes on; what arrives is dropped.
    std::function<void(std::string reason)> onEnded;

  private:
    void ingest(AudioSource source, const PcmBuffer& buffer);
    void end(std::string reason);
    void finish();

    RunLoop& loop;
    // Touched on the queue only.
    std::unique_ptr<RecordingFile> file;
    AudioMix mix;
    MonoConverter microphone;
    MonoConverter system;
    bool paused = false;
    bool ended = false;
    std::size_t sinceLevel = 0;
    std::int64_t written = 0;
    // Main thread only.
    bool running = false;
    // Drained before the state above goes; the capture is stopped before the queue.
    SerialQueue queue{"com.quorin.call-recording"};
    std::shared_ptr<AudioCapture> capture;
};

} // namespace quorin

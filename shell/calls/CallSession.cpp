#include "shell/calls/CallSession.hpp"

#include "platform/Awaitables.hpp"
#include "shell/BridgeError.hpp"
#include "shell/calls/CallTexts.hpp"

#include <algorithm>
#include <exception>

namespace quorin {
namespace {

BridgeError startError(CaptureFailure failure) {
    switch (failure) {
    case CaptureFailure::noMicrophone:
        return {"microphone", std::string(callTexts::noMicrophone)};
    case CaptureFailure::microphoneBusy:
        return {"microphone", std::string(callTexts::microphoneBusy)};
    case CaptureFailure::noSystemAudio:
    case CaptureFailure::systemAudioFailed:
        break;
    }
    return {"failed", std::string(callTexts::notRecorded)};
}

} // namespace

CallSession::CallSession(RunLoop& loop, std::shared_ptr<AudioCapture> capture,
                         std::unique_ptr<RecordingFile> file)
    : loop(loop), file(std::move(file)), capture(std::move(capture)) {}

CallSession::~CallSession() {
    if (running) capture->stop();
}

Task<void> CallSession::start() {
    auto begin = [this] {
        capture->start(AudioCapture::Receiver{
            .audio =
                [this](AudioSource source, PcmBuffer buffer) {
                    queue.post([this, source, buffer = std::move(buffer)] { ingest(source, buffer); });
                },
            .stopped = [this] { queue.post([this] { end("sharing"); }); },
        });
    };
    std::exception_ptr failed;
    try {
        co_await onQueue(queue, loop, begin);
    } catch (const CaptureError& error) {
        failed = std::make_exception_ptr(startError(error.failure));
    }
    if (failed) std::rethrow_exception(failed);
    running = true;
}

void CallSession::setPaused(bool value) {
    queue.post([this, value] {
        paused = value;
        mix.clear();
    });
}

Task<void> CallSession::stop() {
    if (std::exchange(running, false)) {
        auto halt = [this] { capture->stop(); };
        co_await onQueue(queue, loop, halt);
    }
    // After every buffer the capture handed over before it stopped.
    auto close = [this] { finish(); };
    co_await onQueue(queue, loop, close);
}

void CallSession::ingest(AudioSource source, const PcmBuffer& buffer) {
    if (paused || ended) return;
    const auto microphoneSide = source == AudioSource::microphone;
    mix.add(microphoneSide ? 0 : 1, (microphoneSide ? microphone : system).convert(buffer));
    const auto ready = mix.take(false);
    if (ready.empty()) return;
    if (file->isOpen()) {
        try {
            file->write(ready);
            written = file->frames();
        } catch (const std::exception&) {
            end("write");
            return;
        }
    }
    sinceLevel += ready.size();
    if (sinceLevel < levelEvery) return;
    sinceLevel = 0;
    const auto level = static_cast<double>(std::min(file->peak() * 1.8f, 1.0f));
    file->resetPeak();
    loop.post([report = onLevel, level] {
        if (report) report(level);
    });
}

void CallSession::end(std::string reason) {
    if (std::exchange(ended, true)) return;
    loop.post([report = onEnded, reason = std::move(reason)] {
        if (report) report(reason);
    });
}

void CallSession::finish() {
    ended = true;
    if (!paused && file->isOpen()) {
        const auto rest = mix.take(true);
        if (!rest.empty()) {
            try {
                file->write(rest);
            } catch (const std::exception&) {
                // The recording keeps what was written before.
            }
        }
    }
    written = file->frames();
    file->close();
}

} // namespace quorin

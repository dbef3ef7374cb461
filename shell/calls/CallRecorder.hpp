#pragma once
// The one call recording of the program and the page that owns it, held weakly: the owner's
// page alone pauses, resumes and stops it; when the owner goes, any page may throw it away.
// Starts do not overlap: a start while another is under way is refused. Recordings are written
// into a folder only this user can reach, each file made afresh with mode 0600, and every file
// goes once its recording is handed over or thrown away, a failed start's included. Main thread
// only.
#include "platform/AudioCapture.hpp"
#include "platform/Files.hpp"
#include "platform/Json.hpp"
#include "platform/RecordingFile.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeBodies.hpp"
#include "shell/QuorinWebView.hpp"
#include "shell/calls/CallSession.hpp"

#include <filesystem>
#include <functional>
#include <memory>

namespace quorin {

class CallRecorder {
  public:
    struct Parts {
        RunLoop& loop;
        // Where the stopped recording's bytes wait for the page.
        BridgeBodies& bodies;
        // The private folder of the recordings; throws when it cannot be made.
        std::function<std::filesystem::path()> folder;
        std::function<std::shared_ptr<AudioCapture>()> capture;
        // The encoder of a new file; throws when it will not open.
        std::function<std::unique_ptr<AudioEncoder>(files::Fd file, int sampleRate)> encoder;
    };

    explicit CallRecorder(Parts parts) : parts(std::move(parts)) {}
    // A recording still running is thrown away.
    ~CallRecorder();
    CallRecorder(const CallRecorder&) = delete;
    CallRecorder& operator=(const CallRecorder&) = delete;

    // Throws BridgeError "busy", "microphone" or "failed".
    Task<void> start(std::shared_ptr<QuorinWebView> view);
    // Only for the owner's page; otherwise nothing.
    void setPaused(const std::shared_ptr<QuorinWebView>& view, bool paused);
    // {"file", "mime", "seconds", "size"}; throws BridgeError "not_found" or "io".
    Task<json::Json> stop(std::shared_ptr<QuorinWebView> view);
    // Throws the recording away unless another live page owns it; never fails.
    Task<void> cancel(std::shared_ptr<QuorinWebView> view);

    bool recording() const { return session != nullptr; }

  private:
    // The owner is alive and is not this view.
    bool ownedByAnother(const std::shared_ptr<QuorinWebView>& view) const;
    static void removeFile(const std::filesystem::path& path) noexcept;

    Parts parts;
    std::shared_ptr<CallSession> session;
    std::weak_ptr<QuorinWebView> owner;
    std::filesystem::path file;
    bool starting = false;
};

} // namespace quorin

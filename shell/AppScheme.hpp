#pragma once
// The handler of the internal scheme "app" with the host "quorin": the web bundle, the
// offline page, the bridge's bodies, the library's files and staged import files. One
// serves every web view. Requests are taken and answered on the main thread and routed on
// a work queue, several at once.
#include "platform/Files.hpp"
#include "platform/RunLoop.hpp"
#include "platform/WebView.hpp"
#include "platform/WorkQueue.hpp"
#include "shell/AppRequest.hpp"
#include "shell/BridgeBodies.hpp"
#include "shell/LibraryFiles.hpp"
#include "shell/SchemeTask.hpp"
#include "shell/StagedFileStream.hpp"
#include "shell/WebBundle.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace quorin {

// The origin of the application's own pages.
inline constexpr std::string_view appSchemeOrigin = "app://quorin";

class AppScheme : public std::enable_shared_from_this<AppScheme> {
  public:
    struct Settings {
        WebBundle bundle;
        std::shared_ptr<BridgeBodies> bodies;
        // None: nothing is staged.
        std::shared_ptr<StagedFiles> staging;
    };
    using ModeOf = std::function<std::string(const WebView*)>;
    using ServerOf = std::function<std::shared_ptr<const ShellServer>(const WebView*)>;
    using SignInOf = std::function<bool(const WebView*)>;

    // The bundle's page policy is required: HTML is never served without one.
    static std::shared_ptr<AppScheme> make(Settings settings, RunLoop& loop, WorkQueue& work);

    // Replaced at launch, on the main thread, where they are also called.
    void setModeOf(ModeOf modeOf);
    void setServerOf(ServerOf serverOf);
    void setSignInOf(SignInOf signInOf);
    // Replaced when the places start; routes on the work queue read it.
    void setFiles(std::shared_ptr<LibraryFiles> files);

    // The web view's entries, on the main thread.
    void start(const std::shared_ptr<SchemeTask>& task, const WebView* view);
    void stop(const SchemeTask& task);

    // The answer to one request; any thread.
    SchemeResponse route(AppRequest request) const;
    // Hands an answer to its task unless the web view stopped it; on the main thread.
    void respond(const std::shared_ptr<SchemeTask>& task, const SchemeResponse& response);

    // Requests stopped whose answer has not come yet.
    std::size_t stoppedCount() const;

  private:
    struct Token {};

  public:
    AppScheme(Token, Settings settings, RunLoop& loop, WorkQueue& work);

  private:
    class MainThreadSink;

    std::shared_ptr<LibraryFiles> files() const;
    void streamStagedFile(const std::filesystem::path& file, const std::shared_ptr<SchemeTask>& task);
    bool isStopped(const SchemeTask* task) const;
    // Ends the bookkeeping of a task; true when it had been stopped.
    bool forget(const SchemeTask* task);

    Settings settings;
    // The bundle's folder, opened once so that a request walks only its own path below it;
    // none when the folder was missing at start, and then each request opens it.
    files::Fd bundleRoot;
    // The bundle's files opened beneath that folder, kept for the next requests.
    std::unique_ptr<KeptBundleFiles> keptFiles = std::make_unique<KeptBundleFiles>();
    RunLoop& loop;
    WorkQueue& work;
    ModeOf modeOf;
    ServerOf serverOf;
    SignInOf signInOf;
    mutable std::mutex filesMutex;
    std::shared_ptr<LibraryFiles> libraryFiles;
    // Guards the two sets only, one operation at a time.
    mutable std::mutex lock;
    std::set<const SchemeTask*> pending;
    std::set<const SchemeTask*> stopped;
};

} // namespace quorin

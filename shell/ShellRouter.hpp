#pragma once
// The handler of one web view's "QuorinShell" calls: it checks the method name against the
// table of shell methods and hands the call to the method's handler, which reads and checks
// the options on the main thread and hands the work to the service that owns it. A method
// without a handler in this build, or whose service is missing, answers "unavailable".
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/BridgeError.hpp"
#include "shell/FileSaver.hpp"
#include "shell/FolderPicker.hpp"
#include "shell/ai/AiTasks.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quorin {

class E2eeKeys;
class LibraryAttachments;
class LibraryService;
class LocalReminders;
class LocalServers;
class PageFetches;
class ShellCloud;
class ShellPlaces;
namespace places {
class Places;
class SavedPlaces;
} // namespace places
namespace ai {
class Assistant;
} // namespace ai
namespace lock {
class AppLock;
} // namespace lock
namespace shellMethods {
struct AccountServices;
struct ServerAdding;
} // namespace shellMethods

// The services behind the shell methods, shared by every router. A method whose service is
// missing answers "unavailable".
struct ShellServices {
    RunLoop& loop;
    std::shared_ptr<LibraryService> library;
    std::shared_ptr<FolderPicker> folderPicker;
    // The cloud drives and the cloud libraries' local mirror, whose methods also need the
    // library queue.
    std::shared_ptr<ShellCloud> cloud;
    // The shell's view of the places: the mode of the calling page's place.
    std::shared_ptr<ShellPlaces> places = {};
    std::shared_ptr<places::SavedPlaces> savedPlaces = {};
    std::shared_ptr<E2eeKeys> keys = {};
    std::shared_ptr<LocalServers> localServers = {};
    std::shared_ptr<PageFetches> fetches = {};
    std::shared_ptr<LocalReminders> reminders = {};
    // The places service: switching, signing out, the places list.
    std::shared_ptr<places::Places> placeService = {};
    std::shared_ptr<const shellMethods::AccountServices> accounts = {};
    std::shared_ptr<const shellMethods::ServerAdding> serverAdding = {};
    // Emptied after the library calls that may change which library is open or its key.
    std::shared_ptr<LibraryAttachments> attachments = {};
    // The assistant gateway and the provider keys.
    std::shared_ptr<ai::Assistant> assistant = {};
    // The save panel of exports.
    std::shared_ptr<FileSaver> fileSaver = {};
    // The app lock's settings.
    std::shared_ptr<lock::AppLock> appLock = {};
};

// What a call carries from its start to its end, whatever changes meanwhile.
struct CallContext {
    // The calling page's place when the call began.
    std::optional<std::string> place;
};

// One call as its method's handler gets it, on the main thread. The references are the
// router's, which outlives its calls.
struct ShellCall {
    std::string method;
    json::Json options;
    CallContext context;
    const ShellServices& services;
    const BridgeContext& bridge;
    // The calling page's running generations.
    ai::AiTasks* aiTasks = nullptr;
};

// Answers one call, or fails with any error (the router translates it for the page).
using ShellHandler = Task<json::Json> (*)(ShellCall call);

// One shell method: its name, and its handler when it is in this build.
struct ShellMethod {
    std::string_view name;
    ShellHandler handler = nullptr;
};

// The names of the shell methods' table, compared exactly.
const std::unordered_set<std::string_view>& shellMethodNames();

// The error of a method that is not in this build, or whose service is missing.
BridgeError shellMethodNotInThisBuild(std::string_view method);

class ShellRouter {
  public:
    ShellRouter(BridgeContext context, ShellServices services);
    virtual ~ShellRouter() = default;

    // On the main thread. Fails with a BridgeError: every failure is translated.
    Task<json::Json> handle(std::string method, json::Json options);

  protected:
    // The dispatch, on the main thread; handle gives it the call's context.
    virtual Task<json::Json> route(std::string method, json::Json options, CallContext call);

  private:
    BridgeContext context;
    ShellServices services;
    ai::AiTasks aiTasks;
};

} // namespace quorin

#pragma once
// The handler of one web view's "QuorinShell" calls: it checks the method name against the
// fixed set of shell methods, reads and checks each method's options on the main thread and
// hands the work to the service that owns it. A method whose service is not in this build
// answers "unavailable".
#include "platform/Json.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"
#include "shell/BridgeContext.hpp"
#include "shell/FolderPicker.hpp"
#include "shell/ShellLibraryMethods.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace quorin {

// The 68 method names the router accepts, compared exactly.
const std::unordered_set<std::string_view>& shellMethodNames();

class LibraryService;
class ShellCloud;

// The services behind the shell methods, shared by every router. A method whose service is
// missing answers "unavailable".
struct ShellServices {
    RunLoop& loop;
    std::shared_ptr<LibraryService> library;
    std::shared_ptr<FolderPicker> folderPicker;
    // The cloud libraries' local mirror; its methods also need the library queue.
    std::shared_ptr<const ShellCloud> cloud;
};

// What a call carries from its start to its end, whatever changes meanwhile.
struct CallContext {
    // The calling page's place when the call began.
    std::optional<std::string> place;
};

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
    // Runs the work on the library queue, one block after another, and answers its wrapped
    // result back on the main thread.
    Task<json::Json> onLibrary(LibraryWork work);
    // Setting up or moving the library, after asking for a folder when its kind is "folder".
    Task<json::Json> placeLibrary(std::string method, json::Json options);

    BridgeContext context;
    ShellServices services;
};

} // namespace quorin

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

// The services behind the shell methods, shared by every router. A method whose service is
// missing answers "unavailable".
struct ShellServices {
    RunLoop& loop;
    std::shared_ptr<LibraryService> library;
    std::shared_ptr<FolderPicker> folderPicker;
};

class ShellRouter {
  public:
    ShellRouter(BridgeContext context, ShellServices services);

    // On the main thread. Fails with a BridgeError: every failure is translated.
    Task<json::Json> handle(std::string method, json::Json options);

  private:
    Task<json::Json> route(std::string method, json::Json options, std::optional<std::string> callPlace);
    // Runs the work on the library queue, one block after another, and answers its wrapped
    // result back on the main thread.
    Task<json::Json> onLibrary(LibraryWork work);
    // Setting up or moving the library, after asking for a folder when its kind is "folder".
    Task<json::Json> placeLibrary(std::string method, json::Json options);

    BridgeContext context;
    ShellServices services;
};

} // namespace quorin

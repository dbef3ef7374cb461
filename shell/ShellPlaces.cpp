#include "shell/ShellPlaces.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Log.hpp"
#include "shell/ShellLibraryMethods.hpp"
#include "shell/library/LibraryService.hpp"

namespace quorin {

std::string storedShellMode(Defaults& defaults) {
    const auto stored = defaults.value(std::string(shellModeKey));
    if (stored && stored->is_string()) {
        const auto& mode = stored->get_ref<const std::string&>();
        if (mode == "local" || mode == "account") return mode;
    }
    return "unset";
}

std::string LocalPlaces::modeOf(const std::optional<std::string>& place) {
    return place == localLibraryPlace ? "local" : "unset";
}

LocalPlaces::LocalPlaces(RunLoop& loop, std::shared_ptr<LibraryService> library, SendChanges sendChanges)
    : loop(loop), library(std::move(library)), sendChanges(std::move(sendChanges)) {}

Task<bool> LocalPlaces::start() {
    library->onChanges = [&loop = loop, send = sendChanges](const LibraryService::Changes& changes) {
        loop.post([send, report = changeRecords(changes)] { send({{"changes", report}}); });
    };
    auto open = [service = library] {
        service->start();
        service->libraryDescriptionForPage();
    };
    try {
        co_await onQueue(library->queue(), loop, open);
    } catch (const std::exception&) {
        // The page reports the library's state itself; the launch goes on.
        logEscaped(Log("com.quorin.places", "start"), "opening the library", std::current_exception());
    }
    co_return true;
}

std::string ScriptedPlaces::modeOf(const std::optional<std::string>& place) {
    if (!place) return modeWithoutPlace;
    const auto found = modes.find(*place);
    return found == modes.end() ? "unset" : found->second;
}

Task<bool> ScriptedPlaces::start() {
    ++starts;
    co_return startAnswer;
}

} // namespace quorin

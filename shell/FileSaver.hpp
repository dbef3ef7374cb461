#pragma once
// Asking the user where to save a file, attached to the window of the page that asks.
#include "platform/Task.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quorin {

class Window;

class FileSaver {
  public:
    virtual ~FileSaver() = default;
    // On the main thread: the place chosen for a file offered under `name`; nothing when the
    // user cancels.
    virtual Task<std::optional<std::filesystem::path>> chooseSaveFile(std::string name,
                                                                      std::shared_ptr<Window> window) = 0;
};

} // namespace quorin

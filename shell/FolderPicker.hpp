#pragma once
// Asking the user for a folder, attached to the window of the page that asks.
#include "platform/Task.hpp"

#include <filesystem>
#include <memory>
#include <optional>

namespace quorin {

class Window;

class FolderPicker {
  public:
    virtual ~FolderPicker() = default;
    // On the main thread; nothing when the user cancels.
    virtual Task<std::optional<std::filesystem::path>> pickFolder(std::shared_ptr<Window> window) = 0;
};

} // namespace quorin

#pragma once
// A previewer for tests: keeps what it was asked to show; a test closes the preview as a user
// would with closeByUser.
#include "platform/Previewer.hpp"

#include <cstddef>

namespace quorin {

class ScriptedPreviewer final : public Previewer {
  public:
    struct Shown {
        std::vector<std::filesystem::path> files;
        std::shared_ptr<Window> parent;
    };

    void show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
              std::function<void()> closed) override;
    void close() override;

    // Tells the open preview's `closed`; false when none is open.
    bool closeByUser();

    const std::vector<Shown>& shown() const { return previews; }
    bool isOpen() const { return open; }
    std::size_t closes() const { return closeCalls; }

  private:
    std::vector<Shown> previews;
    std::function<void()> closed;
    bool open = false;
    std::size_t closeCalls = 0;
};

} // namespace quorin

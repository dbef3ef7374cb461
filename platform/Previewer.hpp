#pragma once
// Shows files to the user for a look, never opening them with another program: a desktop's
// previewer, or a window of ours. Main thread only.
#include "platform/Window.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace quorin {

class Previewer {
  public:
    virtual ~Previewer() = default;

    // Shows the files, the first one first, over `parent` when there is one, in place of what
    // it showed before. `closed` is told once when the user closes this preview, where the
    // previewer can tell; never after a later show or close.
    virtual void show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
                      std::function<void()> closed) = 0;
    // Closes what it shows, without telling its `closed`.
    virtual void close() = 0;
};

} // namespace quorin

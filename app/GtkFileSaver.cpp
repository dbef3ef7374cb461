/*
 * Bridges GTK's callback-style chooser to a coroutine: chooseSaveFile waits in awaitReply until
 * the reply handed to the chooser run is called.
 */
#include "app/GtkFileSaver.hpp"

#include "platform/Awaitables.hpp"

namespace quorin {

Task<std::optional<std::filesystem::path>> GtkFileSaver::chooseSaveFile(std::string name,
                                                                        std::shared_ptr<Window> window) {
    auto* parent = gtkParentOf(window);
    // The name can be captured by reference because the suspended coroutine's frame keeps its
    // parameter alive.
    auto start = [this, parent, &name](ReplyOnce<std::optional<std::filesystem::path>> reply) {
        runs.open(parent, {"Save", GTK_FILE_CHOOSER_ACTION_SAVE, "Save", name},
                  [reply](std::optional<std::filesystem::path> file) { reply(std::move(file)); });
    };
    co_return co_await awaitReply<std::optional<std::filesystem::path>>(loop, start);
}

} // namespace quorin

/*
 * Opens the chooser from inside awaitReply, so the coroutine resumes with whatever the reply is
 * called with: the folder, or nothing.
 */
#include "app/GtkFolderPicker.hpp"

#include "platform/Awaitables.hpp"

namespace quorin {

Task<std::optional<std::filesystem::path>> GtkFolderPicker::pickFolder(std::shared_ptr<Window> window) {
    auto* parent = gtkParentOf(window);
    // The reply is copied into the callback because this lambda may return before the user has
    // chosen.
    auto start = [this, parent](ReplyOnce<std::optional<std::filesystem::path>> reply) {
        runs.open(parent,
                  {"Choose a Folder", GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, acceptLabel, std::nullopt},
                  [reply](std::optional<std::filesystem::path> folder) { reply(std::move(folder)); });
    };
    co_return co_await awaitReply<std::optional<std::filesystem::path>>(loop, start);
}

} // namespace quorin

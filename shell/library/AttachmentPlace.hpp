#pragma once
// Where one attachment file lives: the folder file system that holds it, its absolute
// and relative paths, the library key when it is stored encrypted, and whether it may
// still have to arrive (a cloud drive's local cache).
#include "platform/Bytes.hpp"
#include "shell/library/FolderFS.hpp"

#include <memory>
#include <optional>
#include <string>

namespace quorin {

struct AttachmentPlace {
    std::shared_ptr<FolderFS> fs;
    std::string abs;
    std::string rel;
    std::optional<Bytes> key;
    bool waitForArrival = false;
};

} // namespace quorin

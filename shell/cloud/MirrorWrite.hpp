#pragma once
// How a mirrored file and its etag side file change together. The etag says which version of
// the drive's file the mirror holds, so a file may lack one (its version is unknown) but never
// carry one of another version.
#include "platform/Bytes.hpp"

#include <filesystem>
#include <functional>
#include <string>

namespace quorin::cloud {

// ".<name>.etag" beside the file.
std::filesystem::path mirrorSidecar(const std::filesystem::path& file);

using AtomicWrite = std::function<void(const std::filesystem::path& file, ByteView bytes)>;

// Removes the old side file, replaces the file, then writes the new side file, each write
// through `write` (atomic and private).
void replaceMirrorFile(const std::filesystem::path& file, ByteView data, const std::string& etag,
                       const AtomicWrite& write);

} // namespace quorin::cloud

/*
 * Replaces a mirrored file in an order that leaves no outdated etag beside new data.
 */
#include "shell/cloud/MirrorWrite.hpp"

namespace quorin::cloud {

std::filesystem::path mirrorSidecar(const std::filesystem::path& file) {
    return file.parent_path() / ("." + file.filename().string() + ".etag");
}

void replaceMirrorFile(const std::filesystem::path& file, ByteView data, const std::string& etag,
                       const AtomicWrite& write) {
    const auto sidecar = mirrorSidecar(file);
    // If a later write throws, the file simply has no etag.
    std::filesystem::remove(sidecar);
    write(file, data);
    write(sidecar, asBytes(etag));
}

} // namespace quorin::cloud

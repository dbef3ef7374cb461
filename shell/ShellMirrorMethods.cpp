/*
 * Turns six page calls into reads, writes and deletions of a cloud provider's mirrored files, plus
 * one saved state. Each handler makes a LibraryCall first, so a missing library service is
 * reported before a missing cloud, then takes its options out of the call into a block for the
 * library queue. The block owns its values and shares the cloud, since it may run once the
 * handler's own locals are gone. As the queue runs one block after another, these calls can't
 * overlap on a file and its etag.
 */
#include "shell/ShellMirrorMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/ShellLibraryMethods.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin::shellMethods {
namespace {

using json::Json;

// A missing key and a value of another type read alike, so a bad provider or path is not refused
// here; such a call still reaches the mirror.
std::string text(const Json& options, std::string_view key) {
    return optionString(options, key).value_or("");
}

// The call's cloud mirror, checked with the library service before any option is read.
std::shared_ptr<const ShellCloud> requireCloud(const ShellCall& call) {
    if (!call.services.cloud) throw shellMethodNotInThisBuild(call.method);
    return call.services.cloud;
}

} // namespace

Task<Json> mirrorRead(ShellCall call) {
    const LibraryCall library(call);
    return library.run([cloud = requireCloud(call), provider = text(call.options, "provider"),
                        path = text(call.options, "path")](LibraryService&) -> Json {
        auto file = cloud->readMirrorFile(provider, path);
        // No file is an ordinary answer, which the page can tell from a read that failed.
        if (!file) return {{"missing", true}};
        return {{"data", base64::encode(file->data)}, {"etag", std::move(file->etag)}};
    });
}

Task<Json> mirrorWrite(ShellCall call) {
    const LibraryCall library(call);
    auto cloud = requireCloud(call);
    auto provider = text(call.options, "provider");
    auto path = text(call.options, "path");
    // Without an etag the side file is emptied, so an older etag never outlives its data.
    auto etag = text(call.options, "etag");
    // Throws for missing or malformed data while nothing is queued yet, so the stored file is left
    // as it was.
    auto data = optionBytes(call.options, "data");
    return library.run([cloud = std::move(cloud), provider = std::move(provider), path = std::move(path),
                        etag = std::move(etag), data = std::move(data)](LibraryService&) {
        cloud->writeMirrorFile(provider, path, data, etag);
        // Null is no object, so the wrapping turns it into {"value": null}.
        return Json();
    });
}

Task<Json> mirrorDelete(ShellCall call) {
    const LibraryCall library(call);
    return library.run([cloud = requireCloud(call), provider = text(call.options, "provider"),
                        path = text(call.options, "path")](LibraryService&) {
        cloud->deleteMirrorFile(provider, path);
        return Json();
    });
}

Task<Json> mirrorPaths(ShellCall call) {
    const LibraryCall library(call);
    return library.run(
        [cloud = requireCloud(call), provider = text(call.options, "provider")](LibraryService&) {
            return Json{{"paths", cloud->mirrorFilePaths(provider)}};
        });
}

Task<Json> mirrorLoadState(ShellCall call) {
    const LibraryCall library(call);
    return library.run(
        [cloud = requireCloud(call), provider = text(call.options, "provider")](LibraryService&) {
            const auto state = cloud->loadMirrorState(provider);
            // With nothing saved the page gets {"state": null}, an object that the wrapping leaves
            // alone.
            return Json{{"state", state ? Json(*state) : Json()}};
        });
}

Task<Json> mirrorSaveState(ShellCall call) {
    const LibraryCall library(call);
    return library.run([cloud = requireCloud(call), provider = text(call.options, "provider"),
                        state = optionString(call.options, "state").value_or("null")](LibraryService&) {
        cloud->saveMirrorState(provider, state);
        return Json();
    });
}

} // namespace quorin::shellMethods

#include "shell/ShellMirrorMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/ShellCloud.hpp"
#include "shell/ShellOptions.hpp"

namespace quorin {

using json::Json;

std::optional<LibraryWork> mirrorWork(std::string_view method, const json::Json& options,
                                      std::shared_ptr<const ShellCloud> cloud) {
    const auto text = [&](std::string_view key) { return optionString(options, key).value_or(""); };

    if (method == "mirrorRead") {
        return [cloud, provider = text("provider"), path = text("path")](LibraryService&) -> Json {
            auto file = cloud->readMirrorFile(provider, path);
            if (!file) return {{"missing", true}};
            return {{"data", base64::encode(file->data)}, {"etag", std::move(file->etag)}};
        };
    }
    if (method == "mirrorWrite") {
        auto provider = text("provider");
        auto path = text("path");
        // Without an etag the side file is emptied, so an older etag never outlives its data.
        auto etag = text("etag");
        auto data = optionBytes(options, "data");
        return [cloud, provider = std::move(provider), path = std::move(path), etag = std::move(etag),
                data = std::move(data)](LibraryService&) {
            cloud->writeMirrorFile(provider, path, data, etag);
            return Json();
        };
    }
    if (method == "mirrorDelete") {
        return [cloud, provider = text("provider"), path = text("path")](LibraryService&) {
            cloud->deleteMirrorFile(provider, path);
            return Json();
        };
    }
    if (method == "mirrorPaths") {
        return [cloud, provider = text("provider")](LibraryService&) {
            return Json{{"paths", cloud->mirrorFilePaths(provider)}};
        };
    }
    if (method == "mirrorLoadState") {
        return [cloud, provider = text("provider")](LibraryService&) {
            const auto state = cloud->loadMirrorState(provider);
            return Json{{"state", state ? Json(*state) : Json()}};
        };
    }
    if (method == "mirrorSaveState") {
        return [cloud, provider = text("provider"),
                state = optionString(options, "state").value_or("null")](LibraryService&) {
            cloud->saveMirrorState(provider, state);
            return Json();
        };
    }
    return std::nullopt;
}

} // namespace quorin

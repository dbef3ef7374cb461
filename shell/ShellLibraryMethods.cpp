#include "shell/ShellLibraryMethods.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryService.hpp"
#include "shell/library/LibraryWatcher.hpp"

namespace quorin {
namespace {

using json::Json;

// The fixed place a "root" option names, instead of the current library.
std::shared_ptr<FolderFS> rootFS(LibraryService& library, const std::string& root) {
    return library.placeFS(root);
}

Json readReply(const std::optional<ReadResult>& read) {
    if (!read) return {{"notDownloaded", true}};
    return {{"bytes", base64::encode(read->data)}, {"etag", read->etag}};
}

Json writeReply(const WriteResult& written) {
    if (written.mismatch) return {{"mismatch", true}, {"etag", written.etag}};
    return {{"etag", written.etag}};
}

// "mode" "create": the file must not exist; "match": its etag must be "ifMatch"; any other
// mode, or none, writes unconditionally.
IfMatch writePrecondition(const std::optional<std::string>& mode, const std::optional<std::string>& ifMatch) {
    if (mode == "create") return IfMatch::absent();
    if (mode != "match") return IfMatch::none();
    if (!ifMatch)
        throw LibraryError(LibraryError::Code::invalidArgument, std::string(bridgeTexts::ifMatchString));
    return IfMatch::etag(*ifMatch);
}

LibraryWork listWork(const Json& options) {
    auto root = optionString(options, "root");
    auto dir = optionString(options, "dir").value_or("");
    return [root = std::move(root), dir = std::move(dir)](LibraryService& library) -> Json {
        if (!root) return {{"entries", library.listEntries(dir)}};
        auto fs = rootFS(library, *root);
        const Json value = dir;
        auto entries = Json::array();
        for (const auto& entry : fs->list(LibraryPaths::pathOrRoot(&value)))
            entries.push_back(LibraryService::listingRecord(entry));
        return {{"entries", std::move(entries)}};
    };
}

LibraryWork readWork(const Json& options) {
    auto root = optionString(options, "root");
    auto path = optionString(options, "path").value_or("");
    return [root = std::move(root), path = std::move(path)](LibraryService& library) -> Json {
        if (!root) return readReply(library.readFile(path));
        auto fs = rootFS(library, *root);
        const Json value = path;
        return readReply(fs->read(LibraryPaths::requirePath(&value)));
    };
}

LibraryWork writeWork(const Json& options) {
    const auto mode = optionString(options, "mode");
    const auto ifMatchText = optionString(options, "ifMatch");
    auto root = optionString(options, "root");
    auto path = optionString(options, "path").value_or("");
    auto ifMatch = writePrecondition(mode, ifMatchText);
    auto bytes = optionBytes(options, "bytes");
    return [root = std::move(root), path = std::move(path), ifMatch = std::move(ifMatch),
            bytes = std::move(bytes)](LibraryService& library) -> Json {
        if (!root) return writeReply(library.writeFile(path, bytes, ifMatch));
        auto fs = rootFS(library, *root);
        const Json value = path;
        return writeReply(fs->write(LibraryPaths::requirePath(&value), bytes, ifMatch));
    };
}

} // namespace

json::Json wrapLibraryReply(json::Json result) {
    if (result.is_object()) return result;
    return {{"value", std::move(result)}};
}

std::optional<LibraryWork> libraryWork(std::string_view method, const json::Json& options) {
    const auto text = [&](std::string_view key) { return optionString(options, key).value_or(""); };

    if (method == "libInfo")
        return [](LibraryService& library) { return library.libraryDescriptionForPage(); };
    if (method == "libList") return listWork(options);
    if (method == "libRead") return readWork(options);
    if (method == "libWrite") return writeWork(options);
    if (method == "libRemove") {
        return [path = text("path"), ifMatch = optionString(options, "ifMatch")](LibraryService& library) {
            library.removeFile(path, ifMatch);
            return Json();
        };
    }
    if (method == "libConflictVersions") {
        return [path = text("path")](LibraryService& library) {
            auto versions = Json::array();
            for (const auto& version : library.fileConflictVersions(path))
                versions.push_back({{"id", version.id}, {"bytes", base64::encode(version.data)}});
            return Json{{"versions", std::move(versions)}};
        };
    }
    if (method == "libResolveConflicts") {
        return [path = text("path"), ids = optionStrings(options, "ids")](LibraryService& library) {
            library.resolveFileConflicts(path, ids);
            return Json();
        };
    }
    if (method == "libStartDownload") {
        std::vector<Json> paths;
        for (auto& path : optionStrings(options, "paths"))
            paths.emplace_back(std::move(path));
        return [paths = std::move(paths)](LibraryService& library) {
            library.startFileDownloads(paths);
            return Json();
        };
    }
    if (method == "libWatch" || method == "libUnwatch") return [](LibraryService&) { return Json(); };
    if (method == "libRescan") {
        return [](LibraryService& library) {
            if (auto watcher = library.watcher()) watcher->scan();
            return Json();
        };
    }
    if (method == "journalAppend") {
        return [record = optionBytes(options, "record")](LibraryService& library) {
            library.journal().append(record);
            return Json();
        };
    }
    if (method == "journalRead") {
        return [](LibraryService& library) {
            auto records = Json::array();
            for (const auto& record : library.journal().readRecords())
                records.push_back(base64::encode(record));
            return Json{{"records", std::move(records)}};
        };
    }
    if (method == "journalTruncate") {
        return [count = optionInt(options, "n").value_or(-1)](LibraryService& library) {
            library.journal().truncate(count);
            return Json();
        };
    }
    if (method == "libUnlock") {
        return [passphrase = text("passphrase")](LibraryService& library) {
            return Json(library.unlock(passphrase));
        };
    }
    if (method == "libSetPassphrase") {
        return [passphrase = optionString(options, "passphrase")](LibraryService& library) {
            library.setPassphrase(passphrase);
            return Json();
        };
    }
    if (method == "libChangePassphrase") {
        return [from = text("old"), to = text("new")](LibraryService& library) {
            return Json(library.changePassphrase(from, to));
        };
    }
    if (method == "libSetCloud") {
        return [kind = text("kind"), libraryId = text("libraryId")](LibraryService& library) {
            return library.useCloudLibrary(kind, libraryId);
        };
    }
    return std::nullopt;
}

} // namespace quorin

/*
 * Carries the page's library calls to the LibraryService on the library's own queue. A handler
 * reads its options first, captures them by value in a lambda and hands that to LibraryCall::run,
 * which queues it and turns the result into an object. Work on the service therefore belongs
 * inside the lambdas. Listing, reading and writing use the current library, or the file system
 * from placeFS when "root" is given. Setting up and moving share placeLibrary, which may wait for
 * a folder picker before it queues anything.
 */
#include "shell/ShellLibraryMethods.hpp"

#include "platform/Awaitables.hpp"
#include "platform/Base64.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/ShellOptions.hpp"
#include "shell/library/LibraryPaths.hpp"
#include "shell/library/LibraryService.hpp"

namespace quorin {
namespace {

using json::Json;

std::string text(const Json& options, std::string_view key) {
    return optionString(options, key).value_or("");
}

// No result is a normal answer and not an error, so the page has to look for "notDownloaded"
// before it uses "bytes".
Json readReply(const std::optional<ReadResult>& read) {
    if (!read) return {{"notDownloaded", true}};
    return {{"bytes", base64::encode(read->data)}, {"etag", read->etag}};
}

// A failed precondition is answered, not thrown. Both answers carry an etag, so the page must
// check "mismatch" before it takes the etag for that of its own write.
Json writeReply(const WriteResult& written) {
    if (written.mismatch) return {{"mismatch", true}, {"etag", written.etag}};
    return {{"etag", written.etag}};
}

Json listingReply(const std::vector<LibraryEntry>& entries) {
    auto records = Json::array();
    for (const auto& entry : entries)
        records.push_back(listingRecord(entry));
    return {{"entries", std::move(records)}};
}

// "mode" "create": the file must not exist; "match": its etag must be "ifMatch"; any other
// mode, or none, writes unconditionally.
IfMatch writePrecondition(const std::optional<std::string>& mode, const std::optional<std::string>& ifMatch) {
    // Only "match" looks at the etag: with no mode, an "ifMatch" of "abc" is ignored and the write
    // is unconditional. "match" without an etag is refused, since falling back to an unconditional
    // write would drop the check the page asked for.
    if (mode == "create") return IfMatch::absent();
    if (mode != "match") return IfMatch::none();
    if (!ifMatch)
        throw LibraryError(LibraryError::Code::invalidArgument, std::string(bridgeTexts::ifMatchString));
    return IfMatch::etag(*ifMatch);
}

// Holds what it needs by value: the call that made it may be gone while it waits.
Task<Json> onLibraryQueue(std::shared_ptr<LibraryService> library, RunLoop& loop, LibraryWork work) {
    // Wrapping is part of the queued job, so whatever the work returns arrives as an object. The
    // loop is held by reference and must outlive the wait.
    auto run = [library, work = std::move(work)] { return wrapLibraryReply(work(*library)); };
    co_return co_await onQueue(library->queue(), loop, run);
}

// Setting up or moving the library, after asking for a folder when its kind is "folder".
Task<Json> placeLibrary(ShellCall call, bool setUp) {
    // Throws when there is no library service, so the user is not asked for a folder that could
    // not be used.
    const LibraryCall library(call);
    auto kind = text(call.options, "kind");
    if (kind != "icloud" && kind != "folder" && kind != "device")
        throw BridgeError("unavailable", std::string(bridgeTexts::placeNotOnMac), "unsupported");
    std::optional<std::filesystem::path> chosen;
    if (kind == "folder") {
        if (!call.services.folderPicker) throw shellMethodNotInThisBuild(call.method);
        auto window = call.bridge.window ? call.bridge.window() : nullptr;
        chosen = co_await call.services.folderPicker->pickFolder(window);
        if (!chosen) {
            // A cancelled set-up has no library to describe and answers null, wrapped by hand
            // because this reply does not pass through run. A cancelled move answers the
            // description of the library as it stands.
            if (setUp) co_return Json{{"value", nullptr}};
            auto unchanged = library.run([](LibraryService& service) {
                return descriptionRecord(service.libraryDescriptionForPage());
            });
            co_return co_await std::move(unchanged);
        }
    }
    // chosen is still empty for "icloud" and "device". Both values are copied into the lambda,
    // which runs on the library's queue and not here.
    auto placed = library.run([setUp, kind, chosen](LibraryService& service) {
        return descriptionRecord(setUp ? service.setUpLibrary(kind, chosen)
                                       : service.requestMove(kind, chosen));
    });
    co_return co_await std::move(placed);
}

} // namespace

// Objects pass unchanged; everything else is put under "value": true becomes {"value": true}, null
// becomes {"value": null}, and an array is wrapped too.
json::Json wrapLibraryReply(json::Json result) {
    if (result.is_object()) return result;
    return {{"value", std::move(result)}};
}

// The check here lets run do without one. Handlers such as libInfo are plain functions and not
// coroutines, so for them the error is thrown by the call itself, before a task exists.
LibraryCall::LibraryCall(const ShellCall& call) : library(call.services.library), loop(call.services.loop) {
    if (!library) throw shellMethodNotInThisBuild(call.method);
}

// onLibraryQueue gets its own copy of the shared pointer, so the LibraryCall may end with the
// handler while the task is still waiting.
Task<json::Json> LibraryCall::run(LibraryWork work) const {
    return onLibraryQueue(library, loop, std::move(work));
}

json::Json descriptionRecord(const LibraryDescription& description) {
    return {{"kind", description.kind},           {"displayPath", description.displayPath},
            {"available", description.available}, {"encrypted", description.encrypted},
            {"locked", description.locked},       {"configured", description.configured}};
}

json::Json listingRecord(const LibraryEntry& entry) {
    return {{"path", entry.path},
            {"size", entry.size},
            {"mtimeMs", entry.mtimeMs},
            {"etag", entry.etag},
            {"downloaded", entry.downloaded},
            {"hasConflicts", entry.hasConflicts}};
}

// One record per change, in the given order; a path that changed twice appears twice. The array
// comes back bare, without the wrapping that run adds.
json::Json changeRecords(const LibraryChanges& changes) {
    auto records = Json::array();
    for (const auto& change : changes)
        records.push_back({{"path", change.path}, {"kind", LibraryWatcher::kindName(change.kind)}});
    return records;
}

namespace shellMethods {

Task<Json> libSetup(ShellCall call) {
    return placeLibrary(std::move(call), true);
}

Task<Json> libMove(ShellCall call) {
    return placeLibrary(std::move(call), false);
}

Task<Json> libInfo(ShellCall call) {
    const LibraryCall library(call);
    return library.run(
        [](LibraryService& service) { return descriptionRecord(service.libraryDescriptionForPage()); });
}

// With "root" a fixed place instead of the current library.
Task<Json> libList(ShellCall call) {
    const LibraryCall library(call);
    return library.run([root = optionString(call.options, "root"),
                        dir = text(call.options, "dir")](LibraryService& service) -> Json {
        if (!root) return listingReply(service.listEntries(dir));
        auto fs = service.placeFS(*root);
        // The path check takes a pointer to a Json value, so the text is put back into one.
        // Listing goes through pathOrRoot, whereas reading and writing a file go through
        // requirePath.
        const Json value = dir;
        return listingReply(fs->list(LibraryPaths::pathOrRoot(&value)));
    });
}

Task<Json> libRead(ShellCall call) {
    const LibraryCall library(call);
    return library.run([root = optionString(call.options, "root"),
                        path = text(call.options, "path")](LibraryService& service) -> Json {
        if (!root) return readReply(service.readFile(path));
        auto fs = service.placeFS(*root);
        const Json value = path;
        return readReply(fs->read(LibraryPaths::requirePath(&value)));
    });
}

Task<Json> libWrite(ShellCall call) {
    const LibraryCall library(call);
    const auto mode = optionString(call.options, "mode");
    const auto ifMatchText = optionString(call.options, "ifMatch");
    auto root = optionString(call.options, "root");
    auto path = text(call.options, "path");
    // The precondition and the bytes are worked out before anything is queued, so a bad argument
    // fails the call without touching the library. When both are bad, the error about "ifMatch"
    // comes first.
    auto ifMatch = writePrecondition(mode, ifMatchText);
    auto bytes = optionBytes(call.options, "bytes");
    return library.run([root = std::move(root), path = std::move(path), ifMatch = std::move(ifMatch),
                        bytes = std::move(bytes)](LibraryService& service) -> Json {
        if (!root) return writeReply(service.writeFile(path, bytes, ifMatch));
        auto fs = service.placeFS(*root);
        const Json value = path;
        return writeReply(fs->write(LibraryPaths::requirePath(&value), bytes, ifMatch));
    });
}

Task<Json> libRemove(ShellCall call) {
    const LibraryCall library(call);
    // There is no "mode" here, unlike in libWrite: removeFile receives the etag if the page sent
    // one and an empty optional otherwise.
    return library.run([path = text(call.options, "path"),
                        ifMatch = optionString(call.options, "ifMatch")](LibraryService& service) {
        service.removeFile(path, ifMatch);
        // A null result, which run sends as {"value": null}; the other methods with nothing to
        // report answer the same way.
        return Json();
    });
}

Task<Json> libConflictVersions(ShellCall call) {
    const LibraryCall library(call);
    return library.run([path = text(call.options, "path")](LibraryService& service) {
        auto versions = Json::array();
        // Each version's whole content travels in this one reply, and base64 takes four characters
        // for three bytes, so large versions make a large reply.
        for (const auto& version : service.fileConflictVersions(path))
            versions.push_back({{"id", version.id}, {"bytes", base64::encode(version.data)}});
        return Json{{"versions", std::move(versions)}};
    });
}

Task<Json> libResolveConflicts(ShellCall call) {
    const LibraryCall library(call);
    return library.run([path = text(call.options, "path"),
                        ids = optionStrings(call.options, "ids")](LibraryService& service) {
        service.resolveFileConflicts(path, ids);
        return Json();
    });
}

Task<Json> libStartDownload(ShellCall call) {
    const LibraryCall library(call);
    // startFileDownloads takes Json values, so each text is turned into one before the work is
    // queued.
    std::vector<Json> paths;
    for (auto& path : optionStrings(call.options, "paths"))
        paths.emplace_back(std::move(path));
    return library.run([paths = std::move(paths)](LibraryService& service) {
        service.startFileDownloads(paths);
        return Json();
    });
}

// Watching is always on: these only keep their place in the queue.
Task<Json> libWatch(ShellCall call) {
    const LibraryCall library(call);
    // The empty work still passes through the queue, so the answer waits for its turn there, and a
    // missing library still fails the call.
    return library.run([](LibraryService&) { return Json(); });
}

Task<Json> libUnwatch(ShellCall call) {
    return libWatch(std::move(call));
}

Task<Json> libRescan(ShellCall call) {
    const LibraryCall library(call);
    return library.run([](LibraryService& service) {
        service.rescan();
        return Json();
    });
}

Task<Json> libUnlock(ShellCall call) {
    const LibraryCall library(call);
    return library.run([passphrase = text(call.options, "passphrase")](LibraryService& service) {
        return Json(service.unlock(passphrase));
    });
}

Task<Json> libSetPassphrase(ShellCall call) {
    const LibraryCall library(call);
    // Kept optional, unlike the texts of libUnlock and libChangePassphrase: a missing passphrase
    // reaches setPassphrase as no value, distinct from an empty text.
    return library.run([passphrase = optionString(call.options, "passphrase")](LibraryService& service) {
        service.setPassphrase(passphrase);
        return Json();
    });
}

Task<Json> libChangePassphrase(ShellCall call) {
    const LibraryCall library(call);
    return library.run([from = text(call.options, "old"), to = text(call.options, "new")](
                           LibraryService& service) { return Json(service.changePassphrase(from, to)); });
}

Task<Json> libSetCloud(ShellCall call) {
    const LibraryCall library(call);
    return library.run([kind = text(call.options, "kind"),
                        libraryId = text(call.options, "libraryId")](LibraryService& service) {
        // The answer describes the library after the switch, so the page needs no second call to
        // libInfo.
        return descriptionRecord(service.useCloudLibrary(kind, libraryId));
    });
}

Task<Json> journalAppend(ShellCall call) {
    const LibraryCall library(call);
    // The record is decoded while the lambda is being made, before it is queued, so one that is
    // missing or not base64 never reaches the journal.
    return library.run([record = optionBytes(call.options, "record")](LibraryService& service) {
        service.journal().append(record);
        return Json();
    });
}

Task<Json> journalRead(ShellCall call) {
    const LibraryCall library(call);
    return library.run([](LibraryService& service) {
        auto records = Json::array();
        for (const auto& record : service.journal().readRecords())
            records.push_back(base64::encode(record));
        return Json{{"records", std::move(records)}};
    });
}

Task<Json> journalTruncate(ShellCall call) {
    const LibraryCall library(call);
    // Without a count truncate receives -1, which cannot be mistaken for a real count such as 0.
    return library.run([count = optionInt(call.options, "n").value_or(-1)](LibraryService& service) {
        service.journal().truncate(count);
        return Json();
    });
}

} // namespace shellMethods

} // namespace quorin

#pragma once
// The library and journal methods of the shell bridge, and the page's JSON of the library: each
// handler reads and checks its options on the main thread, then answers from work on the library
// queue. Without a library service in this build they answer "unavailable".
#include "platform/Json.hpp"
#include "platform/Task.hpp"
#include "shell/ShellRouter.hpp"
#include "shell/library/LibraryDescription.hpp"
#include "shell/library/LibraryFS.hpp"
#include "shell/library/OpenLibrary.hpp"

#include <functional>
#include <memory>

namespace quorin {

class LibraryService;

using LibraryWork = std::function<json::Json(LibraryService&)>;

// A result that is an object is the reply itself; any other value v gives {"value": v}.
json::Json wrapLibraryReply(json::Json result);

// A call whose work runs on the library queue. Made before any option is read, so that a build
// without a library service answers "unavailable" first.
class LibraryCall {
  public:
    explicit LibraryCall(const ShellCall& call);

    // Runs the work on the library queue, one block after another, and answers its wrapped
    // result back on the main thread.
    Task<json::Json> run(LibraryWork work) const;

  private:
    std::shared_ptr<LibraryService> library;
    RunLoop& loop;
};

// The page's records: "kind", "displayPath", "available", "encrypted", "locked", "configured".
json::Json descriptionRecord(const LibraryDescription& description);
// "path", "size", "mtimeMs", "etag", "downloaded", "hasConflicts".
json::Json listingRecord(const LibraryEntry& entry);
// The watcher's change records as the "libraryChanges" event carries them: [{"path", "kind"}].
json::Json changeRecords(const LibraryChanges& changes);

namespace shellMethods {

// Setting up or moving the library ask for a folder first when its kind is "folder".
Task<json::Json> libSetup(ShellCall call);
Task<json::Json> libMove(ShellCall call);
Task<json::Json> libInfo(ShellCall call);
Task<json::Json> libList(ShellCall call);
Task<json::Json> libRead(ShellCall call);
Task<json::Json> libWrite(ShellCall call);
Task<json::Json> libRemove(ShellCall call);
Task<json::Json> libConflictVersions(ShellCall call);
Task<json::Json> libResolveConflicts(ShellCall call);
Task<json::Json> libStartDownload(ShellCall call);
Task<json::Json> libWatch(ShellCall call);
Task<json::Json> libUnwatch(ShellCall call);
Task<json::Json> libRescan(ShellCall call);
Task<json::Json> libUnlock(ShellCall call);
Task<json::Json> libSetPassphrase(ShellCall call);
Task<json::Json> libChangePassphrase(ShellCall call);
Task<json::Json> libSetCloud(ShellCall call);
Task<json::Json> journalAppend(ShellCall call);
Task<json::Json> journalRead(ShellCall call);
Task<json::Json> journalTruncate(ShellCall call);

} // namespace shellMethods

} // namespace quorin

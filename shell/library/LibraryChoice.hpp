#pragma once
// Which library this device uses and where it lives: the choice kept in "library.json", the
// places a library can live in, and the journal of the chosen library. Runs on the library
// queue only.
#include "platform/Log.hpp"
#include "shell/library/FolderFS.hpp"
#include "shell/library/LibraryEnvironment.hpp"
#include "shell/library/LibraryJournal.hpp"
#include "shell/library/LibraryStored.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class LibraryChoice {
  public:
    static constexpr std::string_view deviceFolderName = "Quorin Library";
    static constexpr std::string_view storedFileName = "library.json";

    // Where a place's library folder is, and how a chosen folder is remembered.
    struct ResolvedPlace {
        std::filesystem::path folder;
        std::optional<std::string> bookmark;
        std::optional<std::string> sub;
    };

    explicit LibraryChoice(const LibraryEnvironment& env);

    // The choice as the operations leave it.
    const std::optional<Stored>& stored() const { return stored_; }
    std::optional<Stored> loadStored() const;
    // Takes the choice from "library.json", as a start does.
    void restoreStored();
    // Sets the choice, then writes it or removes the file; a failure to do so is only logged.
    void saveStored(std::optional<Stored> value);
    // Removes the choice and the journal file of its library; answers the id it named.
    std::optional<std::string> forget();

    // The journal of the stored library; "not_set_up" without one.
    LibraryJournal& journal();
    // The next journal() makes a new journal object.
    void dropJournal();

    std::filesystem::path iCloudDocumentsFolder() const;
    // The folder of a stored place, or none when it can't be found now.
    std::optional<std::filesystem::path> locate(const std::string& kind,
                                                const std::optional<std::string>& bookmark,
                                                const std::optional<std::string>& sub) const;
    // The place the page chose: its library folder and how to find it again.
    ResolvedPlace resolvePlace(const std::string& kind,
                               const std::optional<std::filesystem::path>& chosen) const;
    // A fixed place's folder file system, its folder made when missing.
    std::shared_ptr<FolderFS> placeFS(const std::string& kind) const;
    std::string placeDisplayPath(const Stored& stored) const;

  private:
    std::filesystem::path storedPath() const;
    std::filesystem::path deviceLibraryFolder() const;
    void createDataFolder() const;

    const LibraryEnvironment& env;
    Log log{"com.quorin.library", "service"};
    std::optional<Stored> stored_;
    std::unique_ptr<LibraryJournal> journalStore;
};

} // namespace quorin

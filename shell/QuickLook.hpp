#pragma once
// Files the page sends for a look ("quickLook"): written into a fresh private folder under safe
// names made unique, without the exec bit, and handed to the previewer. Only one preview's
// folder exists at a time: it goes at the next preview, when the user closes the preview, and
// when the program stops. Main thread only.
#include "platform/Bytes.hpp"
#include "platform/Json.hpp"
#include "platform/Previewer.hpp"
#include "platform/PrivateTemp.hpp"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorin {

class DesktopMethods;
class QuorinWebView;

struct QuickLookFile {
    std::string name;
    Bytes data;

    bool operator==(const QuickLookFile&) const = default;
};

inline constexpr std::size_t quickLookMostFiles = 20;
inline constexpr std::size_t quickLookMostBytes = 209'715'200;

// The files of a call's "files": nothing unless it is a list of objects; of its first 20
// entries, those whose "name" is a string and whose "data" is strict base64 of at most
// `mostBytes` bytes.
std::vector<QuickLookFile> quickLookFiles(const json::Json& options,
                                          std::size_t mostBytes = quickLookMostBytes);

class QuickLook {
  public:
    QuickLook(files::PrivateTemp temp, Previewer& previewer) : temp(std::move(temp)), previewer(previewer) {}
    // Cleans up; the previewer must outlive it.
    ~QuickLook();
    QuickLook(const QuickLook&) = delete;
    QuickLook& operator=(const QuickLook&) = delete;

    // Removes the previous preview's folder, writes the files into a new one and shows them
    // over the page's window. A failure to write throws std::system_error and shows nothing;
    // what was written goes at the next clean-up.
    void show(const std::vector<QuickLookFile>& files, const QuorinWebView& page);
    // Closes the preview and removes its folder.
    void cleanUp();

    // The files shown now, in the order sent; empty when nothing is shown.
    const std::vector<std::filesystem::path>& shown() const { return files; }
    // The current preview's folder.
    const std::optional<std::filesystem::path>& currentFolder() const { return folder; }

    // Adds "quickLook".
    void registerMethods(DesktopMethods& methods);

  private:
    void removeFolder();

    files::PrivateTemp temp;
    Previewer& previewer;
    std::optional<std::filesystem::path> folder;
    std::vector<std::filesystem::path> files;
    // Which preview a closing belongs to: a late close of an earlier one changes nothing.
    unsigned preview = 0;
};

} // namespace quorin

#pragma once
// The page's clipboard calls: "clipboardRead", "clipboardWrite" and "clipboardPaste". Text and
// HTML are measured in UTF-8 bytes, a picture in bytes of its data.
#include "platform/Clipboard.hpp"

#include <cstddef>
#include <functional>

namespace quorin {

class DesktopMethods;
class QuorinWebView;

inline constexpr std::size_t clipboardMostBytes = 20'971'520;

// Gives the page's web view the focus in its window and pastes there as the Paste command
// does; false when the view cannot take the focus.
using PasteIntoPage = std::function<bool(QuorinWebView& page)>;

// Both must outlive the table.
void registerClipboardMethods(DesktopMethods& methods, Clipboard& clipboard, PasteIntoPage paste);

} // namespace quorin

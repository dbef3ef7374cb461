#pragma once
// The share chooser on GTK: a popover over the page with one button per action. Copy puts the
// text (or the link) on the clipboard; E-mail opens the mail program on a "mailto:" address with
// the text, as no e-mail portal client is built in, so a note file does not travel with it;
// Open Link opens a web link in the browser; Save As… writes the text where the user chooses.
#include "shell/sharing/ShareChooser.hpp"

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace quorin {

class GtkShareChooser final : public desktop::ShareChooser {
  public:
    // Opens an address with the desktop's handler for its scheme.
    explicit GtkShareChooser(std::function<void(const std::string& uri)> openUri)
        : openUri(std::move(openUri)) {}

    void choose(const desktop::ShareContent& content, const std::shared_ptr<QuorinWebView>& view,
                std::optional<DesktopRect> anchor, std::function<void(bool picked)> done) override;
    void perform(desktop::ShareAction action, const desktop::ShareContent& content,
                 const std::shared_ptr<QuorinWebView>& view) override;

  private:
    void saveAs(const desktop::ShareContent& content, GtkWidget* widget);

    std::function<void(const std::string& uri)> openUri;
};

} // namespace quorin

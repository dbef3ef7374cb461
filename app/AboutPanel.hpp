#pragma once
// The About panel: the version without a build number and one line naming the operator,
// linked to its website.
#include <gtk/gtk.h>

#include <string>

namespace quorin {

void showAboutPanel(GtkWindow* parent, const std::string& version);

} // namespace quorin

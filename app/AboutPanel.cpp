/*
 * Opens GTK's About dialog over the given parent window, with the operator's name as the website
 * link's label; an empty version is shown as 0.0.0 instead of a blank.
 */
#include "app/AboutPanel.hpp"

#include "design/OperatorLines.hpp"

namespace quorin {

void showAboutPanel(GtkWindow* parent, const std::string& version) {
    const std::string website(QuorinOperator::website());
    const std::string operatorName(QuorinOperator::name());
    gtk_show_about_dialog(parent, "program-name", "Quorin", "version",
                          version.empty() ? "0.0.0" : version.c_str(), "comments",
                          QuorinOperator::operatedBy().c_str(), "website", website.c_str(), "website-label",
                          operatorName.c_str(), nullptr);
}

} // namespace quorin

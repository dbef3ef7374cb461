#pragma once
// The dialog box: a title, an optional description and close button, the caller's body and
// the caller's footer at the trailing end of the footer bar. It only draws; presenting and
// dismissing it belong to the caller.
#include "ui/View.hpp"

#include <functional>
#include <optional>
#include <string>

namespace quorin {

class WebDialog {
  public:
    // Absent width: the measured panel's. Absent close: no close button.
    WebDialog(std::string title, std::optional<std::string> description, std::optional<double> width,
              std::function<void()> close, ui::View content, ui::View footer);

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    ui::View webLook(ui::ColorScheme scheme) const;
    ui::View nativeLook(ui::ColorScheme scheme) const;
    // The close button moved out by the negative insets, or nothing without a close action.
    std::optional<ui::View> closeButton(double top, double trailing) const;
    // The given width, else the measured panel's.
    double panelWidth(ui::ColorScheme scheme) const;

    std::string title;
    std::optional<std::string> description;
    std::optional<double> width;
    std::function<void()> close;
    ui::View content;
    ui::View footer;
};

} // namespace quorin

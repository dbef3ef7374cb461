#pragma once
// The web-look lock screen over a covered window: the logo above a card with the title, a line
// of text and a full-width unlock button, centred on the gate page's background and filling
// whatever it is given. It reads the colour scheme from its environment.
#include "ui/View.hpp"

#include <functional>

namespace quorin {

struct WebLockCover {
    std::function<void()> unlock;

    static constexpr const char* title = "Quorin is locked";
    static constexpr const char* text = "Your notes stay covered until you confirm it's you.";
    static constexpr const char* buttonTitle = "Unlock";

    ui::View body() const;
    operator ui::View() const { return body(); }
};

} // namespace quorin

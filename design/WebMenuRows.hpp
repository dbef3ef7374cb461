#pragma once
// The faces of a menu panel's rows, as the row's state asks for them; the panel puts the
// buttons, hover reports and dimming around them.
#include "design/WebMenuItem.hpp"
#include "design/styles/WebStyles.hpp"
#include "ui/View.hpp"

namespace quorin {

// The upper-cased title on one line in the heading style, across the full width.
ui::View webMenuHeadingRow(const WebMenuItem& item);
// The separator's line, inset by its margin, across the full width.
ui::View webMenuSeparatorRow();

// Danger rows keep their own style highlighted or not; others take the highlighted one.
const WebStylePair& webMenuItemStyle(const WebMenuItem& item, bool highlighted);

// Leading visual, title block, detail, shortcut and, in a panel with a checkable entry, the
// check; a highlighted danger row sits on the highlighted row's fill.
ui::View webMenuItemRow(const WebMenuItem& item, bool highlighted, bool checkColumn);
// The title (semibold when checked) and a check box that keeps its space when empty.
ui::View webMenuSelectRow(const WebMenuItem& item, bool highlighted);

} // namespace quorin

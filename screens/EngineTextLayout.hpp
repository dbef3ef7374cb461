#pragma once
// The web line layout's requester that asks the engine: "text.layout" through the current live
// engine, looked up anew on every request, so it serves as long as any window's engine lives.
#include "screens/LiveEngines.hpp"

#include "design/WebLineLayout.hpp"

namespace quorin {

// Fails with Cancelled when no engine is live, and passes the command's failure on.
WebLineLayout::Requester engineTextLayout(LiveEngines& engines);

// Installs engineTextLayout unless the layout has a requester already; true when it did.
bool installEngineTextLayout(WebLineLayout& layout, LiveEngines& engines);

} // namespace quorin

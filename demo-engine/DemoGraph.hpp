#pragma once
// The demo's fixed graph: two clusters of linked notes, two entities the notes mention, a
// scatter of unlinked notes, one suggested link and one near-duplicate pair.
#include "engine/contract/ContractTypes.hpp"

namespace quorin::demo {

// Built once, on first use, from any thread.
const contract::GraphValue& demoGraph();

} // namespace quorin::demo

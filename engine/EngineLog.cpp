/*
 * Creates the logger on the first call and returns that same one afterwards.
 */
#include "engine/EngineLog.hpp"

namespace quorin {

const Log& engineBridgeLog() {
    static const Log log("com.quorin.engine", "bridge");
    return log;
}

} // namespace quorin

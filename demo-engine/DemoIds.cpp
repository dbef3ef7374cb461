/*
 * Draws a new random UUID on each call, as upper-case text.
 */
#include "demo-engine/DemoIds.hpp"

#include "platform/Uuid.hpp"

namespace quorin::demo {

std::string randomUuid() {
    return Uuid::random().upperText();
}

} // namespace quorin::demo

#pragma once
// Names the calling thread after its queue, so debuggers and process lists show it.
#include <string>
#include <string_view>

namespace quorin {

// Thread names hold 15 bytes; the last labels of a reverse-domain name say the most.
std::string threadName(std::string_view queueName);
void nameThisThread(std::string_view queueName);

} // namespace quorin

#pragma once
// Fresh row hashes: a random UUID in its upper-case 36-character form.
#include <string>

namespace quorin::demo {

std::string randomUuid();

} // namespace quorin::demo

#include "demo-engine/DemoIds.hpp"

#include "platform/Crypto.hpp"

#include <cctype>

namespace quorin::demo {

std::string randomUuid() {
    auto bytes = crypto::randomBytes(16);
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
    auto digits = crypto::hex(bytes);
    for (auto& c : digits)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" +
           digits.substr(16, 4) + "-" + digits.substr(20);
}

} // namespace quorin::demo

#pragma once
// Feeds the parts of a value, in order, into one hash, so that values equal by their own rules
// hash alike.
#include <cstddef>
#include <functional>
#include <string_view>

namespace quorin {

class HashFeed {
  public:
    HashFeed& add(std::size_t part) {
        // The combination boost uses: order matters, so (a, b) and (b, a) differ.
        state ^= part + 0x9e3779b97f4a7c15ULL + (state << 6) + (state >> 2);
        return *this;
    }
    // 0 and -0 are equal, so they hash alike.
    HashFeed& add(double value) { return add(std::hash<double>{}(value == 0 ? 0.0 : value)); }
    HashFeed& add(std::string_view text) { return add(std::hash<std::string_view>{}(text)); }
    HashFeed& add(int value) { return add(std::size_t(value)); }
    HashFeed& add(bool value) { return add(std::size_t(value)); }

    std::size_t value() const { return state; }

  private:
    std::size_t state = 0;
};

} // namespace quorin

#pragma once
// The body of a form POST and the query of an address, written the same way: every byte
// outside the unreserved characters (letters, digits, "-", ".", "_", "~") is percent-encoded,
// so "+", "&" and "=" inside a value keep their meaning as data.
#include <string>
#include <utility>
#include <vector>

namespace quorin::cloud {

using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string percentEncode(std::string_view text);
// "name=value" pairs joined by "&", in the given order.
std::string formEncode(const FormFields& fields);

} // namespace quorin::cloud

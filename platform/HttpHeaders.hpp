#pragma once
// The header fields of an HTTP request or answer, in the order they came, looked up by name in
// any letter case as HTTP asks.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorin {

class HttpHeaders {
  public:
    using Field = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields);

    // After the others, also when a field of that name is there already.
    void add(std::string name, std::string value);
    // One field of that name, in the place of the first one there was.
    void set(std::string_view name, std::string value);
    void remove(std::string_view name);
    // The first field of that name.
    std::optional<std::string> get(std::string_view name) const;
    // Every field of that name, in order.
    std::vector<std::string> all(std::string_view name) const;
    const std::vector<Field>& fields() const { return list; }

    bool operator==(const HttpHeaders&) const = default;

  private:
    std::vector<Field> list;
};

// A method or header name: one or more of HTTP's token characters.
bool isHttpToken(std::string_view text);
// A field HTTP can carry: a token for a name, and no CR, LF or NUL in the value.
bool isValidHeaderField(std::string_view name, std::string_view value);

} // namespace quorin

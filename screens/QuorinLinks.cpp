/*
 * Joins the origin, a fixed prefix and the escaped id, so "a/b" stays one segment.
 */
#include "screens/QuorinLinks.hpp"

#include "screens/PathEncoding.hpp"

namespace quorin::QuorinLinks {

std::string folder(std::string_view id) {
    return std::string(origin) + "/folders/" + encodePathSegment(id);
}

std::string note(std::string_view id) {
    return std::string(origin) + "/d/" + encodePathSegment(id);
}

} // namespace quorin::QuorinLinks

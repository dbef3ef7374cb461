/*
 * Sets the stored key text in the web style named "kbd".
 */
#include "design/WebKbd.hpp"

#include "design/WebChip.hpp"

namespace quorin {

ui::View WebKbd::body() const {
    return webTextElement(keys, WebStyles::named("kbd"));
}

} // namespace quorin

/*
 * Hands out the operator's build settings and two lines of text assembled from them.
 */
#include "design/OperatorLines.hpp"

namespace quorin::QuorinOperator {

std::string_view name() {
    return QUORIN_OPERATOR_NAME;
}
std::string_view website() {
    return QUORIN_OPERATOR_WEBSITE;
}
std::string_view domain() {
    return QUORIN_OPERATOR_DOMAIN;
}
std::string_view address() {
    return QUORIN_OPERATOR_ADDRESS;
}
std::string_view copyright() {
    return QUORIN_OPERATOR_COPYRIGHT;
}

const std::string& operatedBy() {
    // Built on the first call and kept for the process, so the returned reference stays valid and
    // later calls build nothing.
    static const std::string line = "Operated by " + std::string(name());
    return line;
}

const std::string& signUpMarkdown() {
    static const std::string line =
        "Quorin is operated by [" + std::string(name()) + "](" + std::string(website()) + ").";
    return line;
}

} // namespace quorin::QuorinOperator

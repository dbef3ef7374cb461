#pragma once
// The message of the envelope error a call throws, or "(no error)".
#include "shell/library/LibraryCrypto.hpp"

#include <string>

namespace quorin::testing {

template <typename F> std::string errorOf(F&& call) {
    try {
        call();
    } catch (const LibraryCrypto::EnvelopeError& error) {
        return error.description();
    }
    return "(no error)";
}

} // namespace quorin::testing

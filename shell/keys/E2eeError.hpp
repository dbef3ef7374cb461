#pragma once
// A failure of the device keys: a snake_case code and a sentence for the user, both shown to
// the page as they are.
#include <exception>
#include <string>

namespace quorin {

class E2eeError : public std::exception {
  public:
    E2eeError(std::string code, std::string message) : code(std::move(code)), message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const E2eeError& other) const { return code == other.code && message == other.message; }

    std::string code;
    std::string message;
};

namespace e2eeErrors {
E2eeError notABox();
E2eeError notAContext();
E2eeError noKeys();
E2eeError cannotKeepKeys();
E2eeError agreementFailed();
E2eeError integrityFailed();
E2eeError unknownKind();
E2eeError notAStatement();
E2eeError signingFailed();
E2eeError noTouchId();
} // namespace e2eeErrors

} // namespace quorin

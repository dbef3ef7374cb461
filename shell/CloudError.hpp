#pragma once
// A failure of the cloud-drive service: a code and a sentence for the user.
#include <exception>
#include <string>

namespace quorin {

class CloudError : public std::exception {
  public:
    CloudError(std::string code, std::string message) : code(std::move(code)), message(std::move(message)) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string code;
    std::string message;
};

} // namespace quorin

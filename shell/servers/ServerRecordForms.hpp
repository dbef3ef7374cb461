#pragma once
// The saved places list's view of a server record: the stored JSON read back as a ShellServer.
#include "shell/places/ServerForms.hpp"

namespace quorin {

class ServerRecordForms final : public places::ServerForms {
  public:
    std::optional<json::Json> decode(const json::Json& stored) const override;
    std::vector<std::string> candidateOrigins(const json::Json& stored) const override;
    json::Json pageForm(const json::Json& stored) const override;
};

} // namespace quorin

#pragma once
// The one error of the engine client's operations: an error the engine reported, or a
// failure on the way to it. Thrown as an exception so it passes through co_await unchanged.
#include "engine/contract/ContractTypes.hpp"

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <variant>

namespace quorin {

class EngineFailure : public std::exception {
  public:
    enum class Case { engine, timeout, protocolMismatch, decoding, transport, notReady, pageGone, cancelled };

    struct ProtocolVersions {
        std::int64_t app;
        std::int64_t engine;
    };

    static EngineFailure engine(contract::EngineError error);
    static EngineFailure timeout(std::string label);
    static EngineFailure protocolMismatch(std::int64_t app, std::int64_t engine);
    static EngineFailure decoding(std::string detail);
    static EngineFailure transport(std::string detail);
    static EngineFailure notReady();
    static EngineFailure pageGone();
    static EngineFailure cancelled();

    Case kind() const { return case_; }
    // The engine's error, for the engine case.
    const contract::EngineError* engineError() const { return std::get_if<contract::EngineError>(&payload_); }
    // The label or detail text of timeout, decoding and transport.
    const std::string* text() const { return std::get_if<std::string>(&payload_); }
    const ProtocolVersions* versions() const { return std::get_if<ProtocolVersions>(&payload_); }

    // Snake-case, in the vocabulary of the engine's own codes.
    std::string code() const;
    std::optional<contract::BridgeErrorCode> bridgeCode() const;
    // For people; never holds the payload texts of timeout, decoding and transport.
    std::string message() const;
    bool isRetryable() const;
    // The code, ": " and the message.
    std::string description() const;
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const EngineFailure& a, const EngineFailure& b);

  private:
    using Payload = std::variant<std::monostate, contract::EngineError, std::string, ProtocolVersions>;
    EngineFailure(Case kind, Payload payload);

    Case case_;
    Payload payload_;
    std::string description_;
};

} // namespace quorin

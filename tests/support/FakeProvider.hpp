#pragma once
// A stand-in for the assistant's three providers on a loopback server: the paths each provider
// answers on, their streams of server-sent events as the providers write them, and the
// endpoints table that points the assistant at the server instead of the public hosts.
#include "shell/ai/Providers.hpp"
#include "tests/support/LoopbackHttpServer.hpp"

#include <string>
#include <vector>

namespace quorin::testing {

class FakeProvider {
  public:
    // The path a provider's generation is posted to, with the default model.
    static std::string streamPath(const std::string& provider) {
        if (provider == "openai") return "/v1/responses";
        if (provider == "anthropic") return "/v1/messages";
        return "/v1beta/models/gemini-3.8-flash:streamGenerateContent";
    }
    static std::string probePath(const std::string& provider) {
        return provider == "google" ? "/v1beta/models/gemini-3.8-flash:generateContent"
                                    : streamPath(provider);
    }

    // One event: an optional name line, one data line, a blank line.
    static std::string event(const std::string& data, const std::string& name = "") {
        return (name.empty() ? "" : "event: " + name + "\n") + "data: " + data + "\n\n";
    }

    // The events of a whole answer whose text arrives in the pieces given, ended as the
    // provider ends a finished answer.
    static std::vector<std::string> answerEvents(const std::string& provider,
                                                 const std::vector<std::string>& texts) {
        std::vector<std::string> events;
        for (const auto& text : texts) {
            const json::Json piece = text;
            if (provider == "openai")
                events.push_back(
                    event(R"({"type":"response.output_text.delta","delta":)" + piece.dump() + "}",
                          "response.output_text.delta"));
            else if (provider == "anthropic")
                events.push_back(
                    event(R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":)" +
                              piece.dump() + "}}",
                          "content_block_delta"));
            else
                events.push_back(
                    event(R"({"candidates":[{"content":{"parts":[{"text":)" + piece.dump() + "}]}}]}"));
        }
        if (provider == "openai")
            events.push_back(event(R"({"type":"response.completed","response":{}})", "response.completed"));
        else if (provider == "anthropic")
            events.push_back(event(R"({"type":"message_stop"})", "message_stop"));
        else
            events.push_back(event(R"({"candidates":[{"finishReason":"STOP"}]})"));
        return events;
    }

    // A streamed answer, one event per chunk of the body.
    static LoopbackReply stream(std::vector<std::string> pieces) {
        LoopbackReply reply;
        reply.headers.add("Content-Type", "text/event-stream");
        reply.pieces = std::move(pieces);
        reply.chunked = true;
        return reply;
    }

    // Every provider at the server, over plain HTTP.
    ai::ProviderEndpoints endpoints() const {
        const auto origin = server.url("");
        const auto colon = origin.rfind(':');
        const ai::ProviderOrigin here{"http", "127.0.0.1", std::stoi(origin.substr(colon + 1))};
        return {{{"openai", here}, {"anthropic", here}, {"google", here}}};
    }

    LoopbackHttpServer server;
};

} // namespace quorin::testing

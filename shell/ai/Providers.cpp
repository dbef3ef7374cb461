/*
 * Builds the HTTP request that carries one assistant request to OpenAI, Anthropic or Google.
 * buildProviderRequest resolves the model from the provider table, settles the output limit, and
 * fills in the headers, path and JSON body each interface expects. The URL is then put together
 * from the endpoint table and checked by isProviderAddress before the request is handed back, so a
 * request holding a key is returned only for a listed origin. The provider table is constant; the
 * endpoints are passed in by the caller.
 */
#include "shell/ai/Providers.hpp"

#include "platform/Bytes.hpp"

#include <glib.h>

namespace quorin::ai {
namespace {

using json::Json;

const std::map<std::string, ProviderInfo>& providerTable() {
    static const std::map<std::string, ProviderInfo> table = {
        {"openai", {"OpenAI", "gpt-6.1-sol", "ai.openai"}},
        {"anthropic", {"Anthropic", "claude-sonnet-5-5", "ai.anthropic"}},
        {"google", {"Google", "gemini-3.8-flash", "ai.google"}},
    };
    return table;
}

// Plain ASCII ranges, so the result does not depend on the locale.
bool isUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

std::string percentEncoded(const std::string& text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        if (isUnreserved(c)) {
            encoded += c;
        } else {
            // Made unsigned first because char may be signed, and a byte of 0x80 or above would
            // then give a negative index. A "/" is 0x2F, so "a/b" becomes "a%2Fb".
            const auto byte = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

Json messageList(const AiRequest& request) {
    Json list = Json::array();
    for (const auto& message : request.messages)
        list.push_back({{"role", message.role}, {"content", message.content}});
    return list;
}

// A probe ignores the request's own limit. Otherwise a maxTokens of 1000 is sent as 3048, and
// without one only Anthropic gets a figure. It must keep getting one: buildProviderRequest reads
// the limit for Anthropic without testing it.
std::optional<int> outputLimit(const std::string& provider, const AiRequest& request, bool probe) {
    if (probe) return provider == "openai" ? 16 : 8;
    if (request.maxTokens) return *request.maxTokens + 2048;
    if (provider == "anthropic") return 8192;
    return std::nullopt;
}

} // namespace

// The pointer leads into the static table, which is never changed, so callers may keep it and must
// not free it.
const ProviderInfo* providerInfo(const std::string& provider) {
    const auto found = providerTable().find(provider);
    return found == providerTable().end() ? nullptr : &found->second;
}

ProviderEndpoints ProviderEndpoints::publicHosts() {
    return {{
        {"openai", {"https", "api.openai.com", -1}},
        {"anthropic", {"https", "api.anthropic.com", -1}},
        {"google", {"https", "generativelanguage.googleapis.com", -1}},
    }};
}

std::string ProviderEndpoints::origin(const std::string& provider) const {
    const auto found = origins.find(provider);
    if (found == origins.end()) return "";
    const auto& origin = found->second;
    return origin.scheme + "://" + origin.host + (origin.port < 0 ? "" : ":" + std::to_string(origin.port));
}

bool isProviderAddress(const std::string& url, const std::string& provider,
                       const ProviderEndpoints& endpoints) {
    const auto found = endpoints.origins.find(provider);
    if (found == endpoints.origins.end()) return false;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_ENCODED, nullptr);
    if (!uri) return false;
    const char* scheme = g_uri_get_scheme(uri);
    const char* host = g_uri_get_host(uri);
    // GLib reports -1 when the address names no port, which is how an origin without a port
    // matches; an explicit ":443" does not equal -1 and is refused. The scheme is compared in any
    // case, the host exactly. The strings belong to uri, so the comparison must be finished before
    // the unref.
    const bool matches = scheme && g_ascii_strcasecmp(scheme, found->second.scheme.c_str()) == 0 && host &&
                         found->second.host == host && g_uri_get_port(uri) == found->second.port &&
                         !g_uri_get_userinfo(uri);
    g_uri_unref(uri);
    return matches;
}

HttpRequest buildProviderRequest(const std::string& provider, const AiRequest& request,
                                 const std::string& key, bool probe, const ProviderEndpoints& endpoints,
                                 const ProviderLimits& limits) {
    const auto* info = providerInfo(provider);
    const auto model = request.model.value_or(info ? info->defaultModel : "");
    // An unknown provider ends here too, so the last branch below can only be Google and info is
    // not null.
    if (!info || !isModelName(model)) throw AiError("That isn't a model name Vesk AI can use.");
    const auto instructions = answerInstructions(request);
    const auto limit = outputLimit(provider, request, probe);
    const bool jsonAnswer = request.json || request.schema.has_value();

    HttpRequest http;
    http.method = "POST";
    http.headers.add("content-type", "application/json");
    Json body;
    std::string path;
    if (provider == "openai") {
        http.headers.add("authorization", "Bearer " + key);
        path = "/v1/responses";
        body = {{"model", model},
                {"input", messageList(request)},
                {"stream", !probe},
                {"store", false},
                {"reasoning", {{"effort", "low"}}}};
        if (instructions) body["instructions"] = *instructions;
        if (limit) body["max_output_tokens"] = *limit;
        if (jsonAnswer) body["text"] = {{"format", {{"type", "json_object"}}}};
    } else if (provider == "anthropic") {
        http.headers.add("x-api-key", key);
        http.headers.add("anthropic-version", "2023-06-01");
        path = "/v1/messages";
        body = {
            {"model", model}, {"max_tokens", *limit}, {"messages", messageList(request)}, {"stream", !probe}};
        if (instructions) body["system"] = *instructions;
    } else {
        http.headers.add("x-goog-api-key", key);
        // Google chooses streaming by the method in the path, where the other two take a "stream"
        // field in the body. The model is part of the path here, hence the encoding.
        path = "/v1beta/models/" + percentEncoded(model) +
               (probe ? ":generateContent" : ":streamGenerateContent?alt=sse");
        Json contents = Json::array();
        // Google calls the assistant's side "model"; any other role is sent as "user". Each
        // message becomes one content with a single text part.
        for (const auto& message : request.messages)
            contents.push_back({{"role", message.role == "assistant" ? "model" : "user"},
                                {"parts", Json::array({{{"text", message.content}}})}});
        Json config = Json::object();
        if (request.temperature) config["temperature"] = *request.temperature;
        if (limit) config["maxOutputTokens"] = *limit;
        if (jsonAnswer) config["responseMimeType"] = "application/json";
        body = {{"contents", std::move(contents)}, {"generationConfig", std::move(config)}};
        if (instructions) body["systemInstruction"] = {{"parts", Json::array({{{"text", *instructions}}})}};
    }
    // A provider missing from the endpoints has an empty origin, which leaves a bare path; the
    // check below refuses it, so the headers already holding the key go nowhere.
    http.url = endpoints.origin(provider) + path;
    if (!isProviderAddress(http.url, provider, endpoints))
        throw AiError("Vesk AI only talks to the provider's own address.");
    http.body = toBytes(body.dump());
    // A stream may run long; what must not happen is a long silence.
    http.timeLimit = std::nullopt;
    http.idleLimit = probe ? limits.probeIdle : limits.generationIdle;
    http.maxBodyBytes = limits.streamBytes;
    return http;
}

} // namespace quorin::ai

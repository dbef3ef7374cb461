/*
 * Checks how a provider's HTTP error becomes something to show a user. providerFailure weighs
 * status and body and gives a sentence plus an optional code that sorts the failure.
 * soundsLikeContextLength recognises complaints about length by their wording, and redactKeys
 * masks keys in a text. The three are tested apart, as plain functions whose result depends on
 * their arguments.
 */
#include "shell/ai/ProviderFailures.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace quorin::ai;

namespace {

TEST(ProviderFailure, EachStatusAndBodyGivesItsSentence) {
    // Built to catch a cut in the wrong unit. The quoted message ends after 300 characters, which
    // are 299 x and one two-byte letter, so 301 bytes. A cut at 300 bytes would split that letter
    // and leave broken UTF-8. The word "tail" must be gone.
    const std::string longMessage = std::string(299, 'x') + "\xC3\xA9" + "tail";
    struct Case {
        const char* what;
        std::string provider;
        int status;
        std::string body;
        ProviderFailure expected;
    };
    // The body can overrule the status: a 400 with API_KEY_INVALID, "key not valid" or
    // authentication_error is an "auth" failure, not "invalid". 401 and 403 are "auth" even if the
    // body is HTML or empty. Both 429 sentences share the code "rate", but a body about quota or
    // credit gets its own wording, since waiting a moment would not help there. A 413 is "context"
    // when its message complains of length; with "nope" it stays a plain refusal without a code.
    const std::vector<Case> cases = {
        {"a Google key in a detail",
         "google",
         400,
         R"({"error":{"status":"INVALID_ARGUMENT","message":"bad","details":[{"reason":"API_KEY_INVALID"},{"x":1}]}})",
         {"The Google key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"401 whatever the body",
         "openai",
         401,
         "<html>",
         {"The OpenAI key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"403",
         "anthropic",
         403,
         "",
         {"The Anthropic key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"key not valid in any case",
         "google",
         400,
         R"({"error":{"message":"api KEY NOT VALID. Please pass a valid key"}})",
         {"The Google key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"Anthropic's authentication type",
         "anthropic",
         400,
         R"({"type":"error","error":{"type":"authentication_error","message":"x"}})",
         {"The Anthropic key was refused. Check it in Settings > Vesk AI.", "auth"}},
        {"out of quota",
         "openai",
         429,
         R"({"error":{"code":"insufficient_quota","message":"You exceeded"}})",
         {"The OpenAI account is out of credit or over its quota.", "rate"}},
        {"billing in the message",
         "anthropic",
         429,
         R"({"error":{"message":"Your credit balance is too low"}})",
         {"The Anthropic account is out of credit or over its quota.", "rate"}},
        {"429 with an empty body",
         "openai",
         429,
         "",
         {"OpenAI asked Vesk AI to slow down. Try again in a moment.", "rate"}},
        {"context code",
         "openai",
         400,
         R"({"error":{"code":"context_length_exceeded","message":"x"}})",
         {"This is too long for OpenAI's model.", "context"}},
        {"413 too long",
         "anthropic",
         413,
         R"({"error":{"type":"request_too_large","message":"Request is too long"}})",
         {"This is too long for Anthropic's model.", "context"}},
        {"top-level message",
         "google",
         400,
         R"({"message":"prompt exceeds the maximum number of tokens"})",
         {"This is too long for Google's model.", "context"}},
        {"404 names the model",
         "openai",
         404,
         "{}",
         {"OpenAI doesn't offer the model \"gpt-x\" to this key.", "invalid"}},
        {"500", "google", 500, "oops", {"Google isn't answering right now. Try again later.", "unavailable"}},
        {"503", "openai", 503, "", {"OpenAI isn't answering right now. Try again later.", "unavailable"}},
        {"400 unrelated",
         "openai",
         400,
         R"({"error":{"message":")" + longMessage + R"("}})",
         {"OpenAI refused the request (400): " + std::string(299, 'x') + "\xC3\xA9", "invalid"}},
        {"418 without a message",
         "anthropic",
         418,
         "",
         {"Anthropic refused the request (418)", std::nullopt}},
        {"302 is not followed", "openai", 302, "", {"OpenAI refused the request (302)", std::nullopt}},
        {"413 that is no length complaint",
         "google",
         413,
         R"({"error":{"message":"nope"}})",
         {"Google refused the request (413): nope", std::nullopt}},
        {"a JSON list body", "openai", 400, "[1,2]", {"OpenAI refused the request (400)", "invalid"}},
    };
    // The model name is the same for all rows, and the 404 sentence is the one that quotes it.
    for (const auto& test : cases)
        EXPECT_EQ(providerFailure(test.provider, test.status, test.body, "gpt-x"), test.expected)
            << test.what;
}

TEST(ContextLengthPattern, MatchesAnywhereInAnyCase) {
    // These match in any case and anywhere in the text, without needing a whole sentence.
    for (const char* text : {"CONTEXT window", "it is Too Long", "too many tokens", "maximum of 8 tokens",
                             "token rate limit", "input exceeds"})
        EXPECT_TRUE(soundsLikeContextLength(text)) << text;
    // Word order counts: "maximum of 8 tokens" matches above, while "tokens maximum" does not.
    // Empty text is no complaint about length.
    for (const char* text : {"", "bad request", "tokens maximum"})
        EXPECT_FALSE(soundsLikeContextLength(text)) << text;
}

TEST(RedactKeys, TheKeyAndKeyShapesBecomeMarks) {
    struct Case {
        std::string text;
        // The key in use, replaced wherever it occurs exactly. When it is empty, just the
        // recognisable key shapes are masked.
        std::string key;
        std::string expected;
    };
    // The given key is matched with its case, so MY-KEY stays when the key is my-key. The sk- and
    // AIza shapes are masked without knowing the key, but they must start a word and be long
    // enough: sk-abc and xsk-abcdefghij stay. The last row shows that inserted marks are not
    // searched again: "key" becomes "[key]" and an existing "[key]" becomes "[[key]]", where a
    // repeated search would keep nesting.
    const std::vector<Case> cases = {
        {"Incorrect API key provided: my-own-key-123.", "my-own-key-123",
         "Incorrect API key provided: [key]."},
        {"twice my-key and my-key", "my-key", "twice [key] and [key]"},
        {"case MY-KEY stays", "my-key", "case MY-KEY stays"},
        {"an OpenAI key sk-abcdEFGH1234 here", "", "an OpenAI key [key] here"},
        {"short sk-abc stays", "", "short sk-abc stays"},
        {"Google AIzaSyA1234567890abcdefghij_k-Z end", "", "Google [key] end"},
        {"short AIzaShort stays", "", "short AIzaShort stays"},
        {"inside word xsk-abcdefghij stays", "", "inside word xsk-abcdefghij stays"},
        {"nothing here", "", "nothing here"},
        {"the key [key] in brackets", "key", "the [key] [[key]] in brackets"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(redactKeys(test.text, test.key), test.expected) << test.text;
}

} // namespace

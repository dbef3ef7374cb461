/*
 * Checks the task that turns an answer given in pieces into the single call a request expects.
 * Response and data are held in the task until didFinish passes status, headers and joined bytes
 * to finish; didFail goes to fail instead.
 */
#include "shell/SchemeRequestTask.hpp"

#include <gtest/gtest.h>

using namespace quorin;

namespace {

// Both ways of answering raise the same counter, so a count of 1 proves that the request was
// answered once and not both finished and failed.
class RecordedRequest final : public SchemeRequest {
  public:
    std::string uri() const override { return "app://quorin/x"; }
    std::string method() const override { return "POST"; }
    // The name appears twice so that the test can see which value survives.
    SchemeHeaders headers() const override { return {{"Range", "bytes=0-1"}, {"Range", "bytes=5-"}}; }
    std::optional<Bytes> body() override { return toBytes("sent"); }
    void finish(int code, const SchemeHeaders& headers, Bytes bytes) override {
        ++answers;
        status = code;
        sentHeaders = headers;
        body_ = std::move(bytes);
    }
    void fail(const std::string& why) override {
        ++answers;
        reason = why;
    }

    int answers = 0;
    int status = 0;
    SchemeHeaders sentHeaders;
    Bytes body_;
    std::string reason;
};

TEST(SchemeRequestTask, PiecesAreHandedOverWholeWhenTheTaskFinishes) {
    auto request = std::make_shared<RecordedRequest>();
    SchemeRequestTask task(request);
    EXPECT_EQ(task.url(), "app://quorin/x");
    EXPECT_EQ(task.method(), "POST");
    // Of repeated headers the first value is kept.
    EXPECT_EQ(task.headers(), (AnswerHeaders{{"Range", "bytes=0-1"}}));
    EXPECT_EQ(task.body(), toBytes("sent"));

    task.didReceiveResponse(206, {{"Content-Type", "text/plain"}});
    task.didReceiveData(asBytes("ab"));
    task.didReceiveData(asBytes("cd"));
    // Nothing may go out before didFinish, since the stream could still fail.
    EXPECT_EQ(request->answers, 0);
    task.didFinish();
    EXPECT_EQ(request->answers, 1);
    EXPECT_EQ(request->status, 206);
    EXPECT_EQ(request->sentHeaders, (SchemeHeaders{{"Content-Type", "text/plain"}}));
    EXPECT_EQ(toString(request->body_), "abcd");
}

TEST(SchemeRequestTask, AStreamCutShortFailsInsteadOfPassingForWhole) {
    auto request = std::make_shared<RecordedRequest>();
    SchemeRequestTask task(request);
    task.didReceiveResponse(200, {{"Content-Length", "10"}});
    task.didReceiveData(asBytes("abc"));
    task.didFail(SchemeFailure::fileCutShort);
    EXPECT_EQ(request->answers, 1);
    // Status 0 shows that finish was never called: three of the ten announced bytes must not
    // arrive as a complete 200.
    EXPECT_EQ(request->status, 0);
    EXPECT_FALSE(request->reason.empty());
}

} // namespace

#include "platform/testing/ScriptedTextRecognizer.hpp"

namespace quorin {

std::optional<std::string> ScriptedTextRecognizer::read(ByteView image, bool handwriting,
                                                        const CancelToken& stop) {
    // Made before the lock is taken: a token already cancelled runs the wake-up at once. The
    // cancelling thread takes the lock before it wakes the wait, so no wake-up is missed.
    const auto wake = stop.onCancel([this] {
        std::lock_guard hold(mutex);
        changed.notify_all();
    });
    std::unique_lock lock(mutex);
    auto reply = replies.empty() ? Reply::answer("") : std::move(replies.front());
    if (!replies.empty()) replies.pop_front();
    const auto index = made.size();
    made.push_back({Bytes(image.begin(), image.end()), handwriting});
    changed.notify_all();
    if (reply.wait == Reply::Wait::release) {
        const auto turn = ++heldSoFar;
        changed.wait(lock, [&] { return released >= turn; });
    } else if (reply.wait == Reply::Wait::stop) {
        changed.wait(lock, [&] { return stop.isCancelled(); });
    }
    made[index].stopped = stop.isCancelled();
    return reply.text;
}

void ScriptedTextRecognizer::script(Reply reply) {
    std::lock_guard lock(mutex);
    replies.push_back(std::move(reply));
}

void ScriptedTextRecognizer::release() {
    std::lock_guard lock(mutex);
    ++released;
    changed.notify_all();
}

std::vector<ScriptedTextRecognizer::Call> ScriptedTextRecognizer::calls() const {
    std::lock_guard lock(mutex);
    return made;
}

bool ScriptedTextRecognizer::waitForCalls(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, bound, [&] { return made.size() >= count; });
}

} // namespace quorin

#include "platform/ContextQueue.hpp"

namespace quorin {

ContextQueue::ContextQueue(GMainContext* context, std::function<void(std::exception_ptr)> onError)
    : context(g_main_context_ref(context)), onError(std::move(onError)) {}

ContextQueue::~ContextQueue() {
    if (source != nullptr) {
        g_source_destroy(source);
        g_source_unref(source);
    }
    g_main_context_unref(context);
}

void ContextQueue::post(std::function<void()> fn) {
    std::lock_guard lock(mutex);
    pending.push_back(std::move(fn));
    if (source != nullptr) return;
    // One idle source drains the whole list, which keeps the order strict.
    source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, &ContextQueue::dispatch, this, nullptr);
    g_source_attach(source, context);
}

bool ContextQueue::isEmpty() const {
    std::lock_guard lock(mutex);
    return pending.empty();
}

gboolean ContextQueue::dispatch(gpointer data) {
    auto* self = static_cast<ContextQueue*>(data);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mutex);
        batch.swap(self->pending);
        g_source_unref(self->source);
        self->source = nullptr;
    }
    // Work posted while the batch runs waits for the next iteration, so timers and I/O get a turn.
    // Each function is destroyed before the next runs, so what it holds is released in order too.
    while (!batch.empty()) {
        auto fn = std::move(batch.front());
        batch.pop_front();
        try {
            fn();
        } catch (...) {
            self->onError(std::current_exception());
        }
    }
    return G_SOURCE_REMOVE;
}

} // namespace quorin

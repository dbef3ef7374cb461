/*
 * Shortens a queue's name to what a thread name can hold and gives it to the calling thread.
 */
#include "platform/ThreadName.hpp"

#include <pthread.h>

namespace quorin {

std::string threadName(std::string_view queueName) {
    // "com.quorin.search-index" (23 bytes) loses "com.", then "quorin.", and stays "search-index".
    while (queueName.size() > 15 && queueName.find('.') != std::string_view::npos)
        queueName.remove_prefix(queueName.find('.') + 1);
    return std::string(queueName.substr(queueName.size() > 15 ? queueName.size() - 15 : 0));
}

void nameThisThread(std::string_view queueName) {
    pthread_setname_np(pthread_self(), threadName(queueName).c_str());
}

} // namespace quorin

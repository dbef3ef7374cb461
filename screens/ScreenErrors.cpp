/*
 * Turns a stored exception into a sentence by rethrowing it and catching it by type. A null
 * pointer throws nothing and, like a foreign exception, falls through to the general sentence at
 * the end.
 */
#include "screens/ScreenErrors.hpp"

#include "engine/EngineFailure.hpp"
#include "platform/TrimmedText.hpp"

namespace quorin::ScreenErrors {

std::string message(const std::exception_ptr& error) {
    constexpr const char* general = "Something went wrong. Try again.";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const EngineFailure& failure) {
        switch (failure.kind()) {
        case EngineFailure::Case::engine: {
            // Shown as the engine wrote it, unless there is nothing to read.
            const auto& sent = failure.engineError()->message;
            // Trimming only decides whether the message is blank; a message with text is returned
            // with its own spacing.
            return trimmedSpace(sent).empty() ? general : sent;
        }
        case EngineFailure::Case::timeout:
            return "That took too long. Try again.";
        case EngineFailure::Case::notReady:
            return "Quorin is still starting. Try again in a moment.";
        default:
            return general;
        }
    } catch (...) {
    }
    return general;
}

std::string frameMessage(const std::exception_ptr& error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const EngineFailure& failure) {
        const auto code = failure.code();
        // Checked before the failure's own message, which would otherwise be shown for these two
        // codes as well.
        if (code == "unknown_command" || code == "unknown_view")
            return "That isn't available in this version yet.";
        return failure.message();
    } catch (...) {
    }
    return "Something went wrong. Try again.";
}

} // namespace quorin::ScreenErrors

#include "screens/ScreenErrors.hpp"

#include "engine/EngineFailure.hpp"

namespace quorin::ScreenErrors {

std::string message(const std::exception_ptr& error) {
    constexpr const char* general = "Something went wrong. Try again.";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const EngineFailure& failure) {
        switch (failure.kind()) {
        case EngineFailure::Case::engine:
            return failure.engineError()->message;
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

} // namespace quorin::ScreenErrors

/*
 * Reads typed values out of the loosely typed options of a page call, and turns a caught failure
 * into a BridgeError. The readers share one lookup, so options that are no object behave like an
 * object without the key. A value of the wrong type counts as missing; only optionBytes throws for
 * that, while the others leave the default or the error to their caller. asBridgeError serves the
 * far end of a call, where the router hands it what a handler threw.
 */
#include "shell/ShellOptions.hpp"

#include "platform/Base64.hpp"
#include "shell/BridgeTexts.hpp"
#include "shell/CloudError.hpp"
#include "shell/library/LibraryError.hpp"

namespace quorin {
namespace {

const json::Json* member(const json::Json& options, std::string_view key) {
    if (!options.is_object()) return nullptr;
    auto found = options.find(key);
    // The pointer leads into the options themselves, so it holds only while they live unchanged.
    return found == options.end() ? nullptr : &*found;
}

} // namespace

std::optional<std::string> optionString(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

Bytes optionBytes(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    std::optional<Bytes> bytes;
    if (value && value->is_string()) bytes = base64::decode(value->get_ref<const std::string&>());
    if (!bytes)
        throw LibraryError(LibraryError::Code::invalidArgument, std::string(bridgeTexts::bytesNeeded));
    return std::move(*bytes);
}

std::vector<std::string> optionStrings(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    std::vector<std::string> strings;
    if (!value || !value->is_array()) return strings;
    for (const auto& element : *value)
        if (element.is_string()) strings.push_back(element.get<std::string>());
    return strings;
}

std::optional<std::int64_t> optionInt(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !json::isInteger(*value)) return std::nullopt;
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        // The cast would turn such a number negative: 9223372036854775808 would come out as
        // -9223372036854775808.
        if (number > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(number);
    }
    // isInteger has already accepted the value, so 3.0 gives 3 and no fraction is cut off.
    if (value->is_number_float()) return static_cast<std::int64_t>(value->get<double>());
    return value->get<std::int64_t>();
}

std::optional<bool> optionBool(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

std::optional<double> optionDouble(const json::Json& options, std::string_view key) {
    const auto* value = member(options, key);
    if (!value || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

// Rethrowing recovers the type behind the pointer, which must not be null. The first matching
// clause wins, so the types with their own codes stand before std::exception.
BridgeError asBridgeError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const BridgeError& bridge) {
        return bridge;
    } catch (const LibraryError& library) {
        return BridgeError(std::string(LibraryError::rawValue(library.code)), library.message, library.path);
    } catch (const CloudError& cloud) {
        return BridgeError(cloud.code, cloud.message);
    } catch (const std::exception& other) {
        return BridgeError("io", other.what());
    } catch (...) {
        return BridgeError("io", std::string(bridgeTexts::unknownFailure));
    }
}

} // namespace quorin

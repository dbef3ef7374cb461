/*
 * Turns arbitrary pieces of a byte stream into events. Each call to feed appends text to a pending
 * line, checks the size limit, and hands each ended line to takeLine, which gathers fields until a
 * blank line releases the event. The pending line and fields persist between calls, so a cut may
 * fall anywhere.
 */
#include "platform/ServerSentEvents.hpp"

#include "platform/HttpError.hpp"
#include "platform/Unicode.hpp"

#include <string_view>

namespace quorin {

ServerSentEventReader::ServerSentEventReader() : ServerSentEventReader(Options{}) {}

ServerSentEventReader::ServerSentEventReader(Options options) : options(options) {}

namespace {

[[noreturn]] void throwTooLarge(std::size_t limit) {
    throw HttpError(HttpError::Kind::tooLarge,
                    "an event of the stream is larger than " + std::to_string(limit) + " bytes");
}

} // namespace

std::vector<ServerSentEvent> ServerSentEventReader::feed(ByteView piece) {
    if (spent) throwTooLarge(options.maxEventBytes);
    std::vector<ServerSentEvent> events;
    const std::string_view text(reinterpret_cast<const char*>(piece.data()), piece.size());
    const std::string_view ends = options.lineEnds == LineEnds::any ? std::string_view("\r\n") : "\n";
    std::size_t at = 0;
    // Completes a CRLF split between pieces: after "data: a\r", a piece starting with "\n" skips
    // that byte instead of reading a blank line, which would end the event early.
    if (afterCarriageReturn && !text.empty()) {
        afterCarriageReturn = false;
        if (text.front() == '\n') at = 1;
    }
    while (at < text.size()) {
        const auto end = text.find_first_of(ends, at);
        line.append(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        checkSize();
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (text[end] == '\r') {
            if (at == text.size())
                afterCarriageReturn = true;
            else if (text[at] == '\n')
                ++at;
        } else if (options.lineEnds == LineEnds::lineFeed && !line.empty() && line.back() == '\r') {
            // The CR is looked for in the gathered line, not in this piece, because it may have
            // arrived earlier.
            line.pop_back();
        }
        takeLine(events);
    }
    return events;
}

std::vector<ServerSentEvent> ServerSentEventReader::finish() {
    if (spent) throwTooLarge(options.maxEventBytes);
    std::vector<ServerSentEvent> events;
    if (!line.empty()) takeLine(events);
    // Acts as the missing blank line: an unterminated "data: x" is stored by the call above and
    // released here. With no data pending, it yields nothing.
    takeLine(events);
    *this = ServerSentEventReader(options);
    return events;
}

void ServerSentEventReader::takeLine(std::vector<ServerSentEvent>& events) {
    const std::string taken = unicode::isValidUtf8(line) ? std::move(line) : std::string();
    line.clear();
    if (taken.empty()) {
        // An event with a name but no data is dropped, and its name does not carry over to the
        // next.
        if (hasData) events.push_back({name.empty() ? "message" : std::move(name), std::move(data)});
        name.clear();
        data.clear();
        hasData = false;
        return;
    }
    if (taken.front() == ':') return;
    const auto colon = taken.find(':');
    const std::string_view field = std::string_view(taken).substr(0, colon);
    std::string_view value;
    if (colon != std::string::npos) {
        value = std::string_view(taken).substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "event") {
        name = value;
    } else if (field == "data") {
        // Testing the flag rather than the text keeps empty lines: "data:" then "data: b" gives
        // "\nb".
        if (hasData) data += '\n';
        data += value;
        hasData = true;
    }
}

void ServerSentEventReader::checkSize() {
    // Counts the raw pending line, field name included: with a limit of 10, "data: abcde" is 11
    // bytes and throws.
    if (name.size() + data.size() + line.size() <= options.maxEventBytes) return;
    spent = true;
    throwTooLarge(options.maxEventBytes);
}

} // namespace quorin

#pragma once
// Reads a server-sent event stream as it arrives, in pieces cut anywhere: lines, then events.
// A line that starts with ":" is a comment; another splits at its first ":" into a field and a
// value (no colon: the whole line is the field, the value empty), and one space after the colon
// is dropped. "event" names the event, each "data" adds a line to its data, other fields are
// ignored. A blank line ends the event: one with data comes out, named "message" when nothing
// named it, its data lines joined with LF. A line that is not UTF-8 reads as a blank line.
#include "platform/Bytes.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace quorin {

struct ServerSentEvent {
    std::string name;
    std::string data;

    bool operator==(const ServerSentEvent&) const = default;
};

class ServerSentEventReader {
  public:
    enum class LineEnds {
        // LF, CRLF or a CR alone end a line, as the event stream format has it.
        any,
        // Only LF ends a line, and a CR just before it is dropped; a CR elsewhere is text.
        lineFeed,
    };

    struct Options {
        // The most bytes of one event held at once: its fields so far and the line being read.
        std::size_t maxEventBytes = 1024 * 1024;
        LineEnds lineEnds = LineEnds::any;
    };

    ServerSentEventReader();
    explicit ServerSentEventReader(Options options);

    // The events this piece completes, in order. Throws HttpError tooLarge when an event passes
    // its limit; the reader is spent then, and every later call throws the same.
    std::vector<ServerSentEvent> feed(ByteView piece);
    // The end of the stream: a last line without its end, and an event without its blank line,
    // still count. The reader starts afresh afterwards.
    std::vector<ServerSentEvent> finish();

  private:
    void takeLine(std::vector<ServerSentEvent>& events);
    void checkSize();

    Options options;
    std::string line;
    std::string name;
    std::string data;
    bool hasData = false;
    // A CR ended the last line, so an LF right after it ends nothing.
    bool afterCarriageReturn = false;
    bool spent = false;
};

} // namespace quorin

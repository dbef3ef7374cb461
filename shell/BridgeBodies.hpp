#pragma once
// The store of call bodies the page posts ahead of a call and of reply bodies it fetches
// afterwards, both through the app scheme. Each body is handed out once. Each table keeps at
// most 33 bodies and at most 256 MiB: an insert drops the oldest bodies first, as many as it
// takes to stay within both, so bodies nobody takes cannot pile up while a body just stored for
// a pending call survives. The newest body always stays, even one larger than the table. Safe
// to use from any thread.
#include "platform/Bytes.hpp"

#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quorin {

class BridgeBodies {
  public:
    static constexpr std::size_t maxCallBody = 67'108'864;
    static constexpr std::size_t keptBeforeInsert = 32;
    static constexpr std::size_t maxTableBytes = 268'435'456;

    // `tableBytes`: what each table may hold in all.
    explicit BridgeBodies(std::size_t tableBytes = maxTableBytes) : tableBytes(tableBytes) {}

    // 8 to 64 ASCII letters, digits, "_" or "-".
    static bool isValidId(std::string_view id);

    // False for an id that breaks the rule or a body over 64 MiB. A body stored again under
    // the same id replaces the earlier one.
    bool storeCallBody(std::string_view id, Bytes bytes);
    std::optional<Bytes> takeCallBody(std::string_view id);
    // Stores under a new random id of 32 lower-case hexadecimal digits and returns it.
    std::string putReplyBody(Bytes bytes);
    std::optional<Bytes> takeReplyBody(std::string_view id);

    std::size_t callCount() const;
    std::size_t replyCount() const;
    std::size_t callBytes() const;
    std::size_t replyBytes() const;

  private:
    // Bodies by id, their ids oldest first, and their size in all.
    struct Table {
        std::map<std::string, std::pair<Bytes, std::list<std::string>::iterator>, std::less<>> bodies;
        std::list<std::string> order;
        std::size_t bytes = 0;

        void insert(std::string id, Bytes body, std::size_t tableBytes);
        std::optional<Bytes> take(std::string_view id);
        void dropOldest();
    };

    const std::size_t tableBytes;
    mutable std::mutex mutex;
    Table calls;
    Table replies;
};

} // namespace quorin

#pragma once
// The store of call bodies the page posts ahead of a call and of reply bodies it fetches
// afterwards, both through the app scheme. Each body is handed out once. Each table keeps at
// most 33 bodies: an insert that finds more than 32 drops the oldest first, so bodies nobody
// takes cannot pile up while a body just stored for a pending call survives. Safe to use
// from any thread.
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

  private:
    // Bodies by id, and their ids oldest first.
    struct Table {
        std::map<std::string, std::pair<Bytes, std::list<std::string>::iterator>, std::less<>> bodies;
        std::list<std::string> order;

        void insert(std::string id, Bytes bytes);
        std::optional<Bytes> take(std::string_view id);
    };

    mutable std::mutex mutex;
    Table calls;
    Table replies;
};

} // namespace quorin

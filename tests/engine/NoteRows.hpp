#pragma once
// Note rows for list tests, made from their JSON so that only the id and title vary.
#include "engine/contract/ContractTypes.hpp"

#include <string>

namespace quorin::testing {

inline std::string noteRowJson(const std::string& id, const std::string& title = "Title") {
    return R"({"id":")" + id + R"(","title":")" + title +
           R"(","kind":"note","excerpt":"","cover":{"kind":"none"},"style":{"font":"sans","width":"normal",)"
           R"("background":"plain","accent":"blue","card":"flat"},"starred":false,"createdAt":1,"updatedAt":2,)"
           R"("tags":[],"encrypted":false,"archived":false,"inTrash":false,"sync":"saved","h":"h-)" +
           id + R"("})";
}

inline contract::NoteRow noteRow(const std::string& id, const std::string& title = "Title") {
    return contract::decode<contract::NoteRow>(noteRowJson(id, title));
}

} // namespace quorin::testing

/*
 * Ties each request's name and kind to the record it sends and the record it gets back. A request
 * object holds nothing but its arguments, since the name, kind and types are static members read
 * from the type itself. The records declared here are coded through their Fields lists: arguments
 * are written key by key, and a reply is read key by key into a fresh record. A member added to a
 * record but not to its list would be neither sent, read, compared nor hashed.
 */
#pragma once
// Engine requests the screens declare beside the generated contract: two views and five
// commands whose records live here, apart from the contract's records of the same names, and
// send and read only the fields listed. The client watches and sends them like catalog entries.
#include "screens/PendingRecord.hpp"

#include "engine/contract/CatalogEntries.hpp"
#include "engine/contract/ContractTypes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorin::pending {

// What an update does to one field: keep it, clear it, or set it.
template <class T> using PatchField = contract::Patch<T>;

// All three members are required, so the defaults only hold until a reply is read; they do not
// stand in for a missing key.
struct FolderLocksValue {
    bool canLock = false;
    std::string level;
    std::vector<std::string> locked;
};
// The list must stand before the first use that asks whether the record is described, because a
// concept's answer for a type may not change later in the program.
template <> struct Fields<FolderLocksValue> {
    static constexpr auto fields =
        std::tuple(field("canLock", &FolderLocksValue::canLock), field("level", &FolderLocksValue::level),
                   field("locked", &FolderLocksValue::locked));
};

struct ChangeDiffArgs {
    std::string id;
};
template <> struct Fields<ChangeDiffArgs> {
    static constexpr auto fields = std::tuple(field("id", &ChangeDiffArgs::id));
};

// The first four members must be in a reply, while the last four may be missing or null and then
// read as absent. A block with just "id", "change", "t" and "x" decodes, and one without "change"
// does not.
struct ChangeDiffBlock {
    std::string id;
    // "added", "removed" or "changed"; anything else reads as unchanged.
    std::string change;
    std::string t;
    std::string x;
    std::optional<std::int64_t> l;
    std::optional<bool> c;
    std::optional<std::string> before;
    std::optional<std::string> who;
};
// Order here sets the order of reading, and the first key that fails ends the decoding of the
// block.
template <> struct Fields<ChangeDiffBlock> {
    static constexpr auto fields =
        std::tuple(field("id", &ChangeDiffBlock::id), field("change", &ChangeDiffBlock::change),
                   field("t", &ChangeDiffBlock::t), field("x", &ChangeDiffBlock::x),
                   field("l", &ChangeDiffBlock::l), field("c", &ChangeDiffBlock::c),
                   field("before", &ChangeDiffBlock::before), field("who", &ChangeDiffBlock::who));
};

struct ChangeDiffValue {
    std::string id;
    std::string title;
    // Each element is coded through the block's own list, which is why the block and its list are
    // declared first.
    std::vector<ChangeDiffBlock> blocks;
    bool truncated = false;
};
template <> struct Fields<ChangeDiffValue> {
    static constexpr auto fields = std::tuple(
        field("id", &ChangeDiffValue::id), field("title", &ChangeDiffValue::title),
        field("blocks", &ChangeDiffValue::blocks), field("truncated", &ChangeDiffValue::truncated));
};

// The flag is a plain bool and so is written for both values: unlocking sends "locked" as false
// instead of leaving the key out.
struct FolderLockArgs {
    std::string id;
    bool locked = false;
};
template <> struct Fields<FolderLockArgs> {
    static constexpr auto fields =
        std::tuple(field("id", &FolderLockArgs::id), field("locked", &FolderLockArgs::locked));
};

struct AiGenerateArgs {
    // "note" or "template".
    std::string kind;
    std::string instruction;
    // When absent, the key is left out of the arguments altogether, not sent as null.
    std::optional<std::string> space;
};
template <> struct Fields<AiGenerateArgs> {
    static constexpr auto fields =
        std::tuple(field("kind", &AiGenerateArgs::kind), field("instruction", &AiGenerateArgs::instruction),
                   field("space", &AiGenerateArgs::space));
};

// Neither the kind nor the space comes back in this reply, so a caller that goes on to save the
// text has to keep both from its own request.
struct AiGenerateResult {
    std::string title;
    std::string text;
};
template <> struct Fields<AiGenerateResult> {
    static constexpr auto fields =
        std::tuple(field("title", &AiGenerateResult::title), field("text", &AiGenerateResult::text));
};

// Carries the whole draft and no reference to an earlier generate request, so the title and text
// may differ from what was generated.
struct AiSaveDraftArgs {
    std::string kind;
    std::string title;
    std::string text;
    std::optional<std::string> space;
};
template <> struct Fields<AiSaveDraftArgs> {
    static constexpr auto fields =
        std::tuple(field("kind", &AiSaveDraftArgs::kind), field("title", &AiSaveDraftArgs::title),
                   field("text", &AiSaveDraftArgs::text), field("space", &AiSaveDraftArgs::space));
};

// The inviteDecline helper fills this record by position. Both members are strings, so swapping
// them here would still compile and would send each value under the other's key.
struct InviteDeclineArgs {
    std::string inviteId;
    // "workspace", "page" or "folder".
    std::string kind;
};
template <> struct Fields<InviteDeclineArgs> {
    static constexpr auto fields =
        std::tuple(field("inviteId", &InviteDeclineArgs::inviteId), field("kind", &InviteDeclineArgs::kind));
};

// A partial update of one task: absent flags and priority are not sent; the patch fields
// follow keep, clear and set. The reminder is in the unit of a task row's reminderAt.
struct TaskPatchArgs {
    using Priority = contract::TaskUpdateArgs::Priority;

    std::string id;
    std::optional<bool> checked;
    std::optional<bool> canceled;
    // A patch has three states where an optional has two: keep leaves the stored value alone,
    // while clear asks for it to be removed. With only checked set to true and every patch at
    // keep, the arguments hold just "id" and "checked".
    PatchField<std::string> dueDate;
    PatchField<std::string> dueTime;
    // An optional can be set or left out but not cleared, so this record has no way to ask for a
    // priority to be removed.
    std::optional<Priority> priority;
    PatchField<std::string> assigneeId;
    PatchField<double> reminderAt;
};
// Only the reminder, a number that may not be finite, can fail to encode, and it comes last.
template <> struct Fields<TaskPatchArgs> {
    static constexpr auto fields = std::tuple(
        field("id", &TaskPatchArgs::id), field("checked", &TaskPatchArgs::checked),
        field("canceled", &TaskPatchArgs::canceled), field("dueDate", &TaskPatchArgs::dueDate),
        field("dueTime", &TaskPatchArgs::dueTime), field("priority", &TaskPatchArgs::priority),
        field("assigneeId", &TaskPatchArgs::assigneeId), field("reminderAt", &TaskPatchArgs::reminderAt));
};

} // namespace quorin::pending

namespace quorin::PendingN7Views {

// The arguments are the contract's own record with the contract's coding; only the value is
// described by a list above.
struct FolderLocks {
    static constexpr std::string_view name = "folders.locks";
    static constexpr contract::EntryKind kind = contract::EntryKind::view;
    using Args = contract::SpaceArgs;
    using Value = pending::FolderLocksValue;
    Args args;
    // Explicit, so an argument record never turns into a request without the request being named.
    explicit FolderLocks(Args value) : args(std::move(value)) {}
};

struct ChangeDiff {
    static constexpr std::string_view name = "changes.diff";
    static constexpr contract::EntryKind kind = contract::EntryKind::view;
    using Args = pending::ChangeDiffArgs;
    using Value = pending::ChangeDiffValue;
    Args args;
    explicit ChangeDiff(Args value) : args(std::move(value)) {}
};

} // namespace quorin::PendingN7Views

namespace quorin::PendingN7Commands {

struct FolderLock {
    static constexpr std::string_view name = "folder.lock";
    static constexpr contract::EntryKind kind = contract::EntryKind::command;
    using Args = pending::FolderLockArgs;
    using Result = contract::OkResult;
    Args args;
    explicit FolderLock(Args value) : args(std::move(value)) {}
};

struct AiGenerate {
    static constexpr std::string_view name = "ai.generate";
    static constexpr contract::EntryKind kind = contract::EntryKind::command;
    using Args = pending::AiGenerateArgs;
    using Result = pending::AiGenerateResult;
    Args args;
    explicit AiGenerate(Args value) : args(std::move(value)) {}
};

// The reply type is fixed, so a draft of either kind is answered with the contract's note creation
// result.
struct AiSaveDraft {
    static constexpr std::string_view name = "ai.saveDraft";
    static constexpr contract::EntryKind kind = contract::EntryKind::command;
    using Args = pending::AiSaveDraftArgs;
    using Result = contract::NoteCreateResult;
    Args args;
    explicit AiSaveDraft(Args value) : args(std::move(value)) {}
};

} // namespace quorin::PendingN7Commands

namespace quorin::PendingN10Commands {

// Has the same shape as the other commands; what makes the update partial is its argument record,
// not the request.
struct TaskPatch {
    static constexpr std::string_view name = "task.update";
    static constexpr contract::EntryKind kind = contract::EntryKind::command;
    using Args = pending::TaskPatchArgs;
    using Result = contract::OkResult;
    Args args;
    explicit TaskPatch(Args value) : args(std::move(value)) {}
};

struct InviteDecline {
    static constexpr std::string_view name = "invite.decline";
    static constexpr contract::EntryKind kind = contract::EntryKind::command;
    using Args = pending::InviteDeclineArgs;
    using Result = contract::OkResult;
    Args args;
    explicit InviteDecline(Args value) : args(std::move(value)) {}
};

// Takes the record by value and moves it on, so a caller that passes a temporary pays for no copy
// of its strings.
inline TaskPatch taskPatch(pending::TaskPatchArgs args) {
    return TaskPatch(std::move(args));
}
// The braces follow the record's member order: invite id first, then kind.
inline InviteDecline inviteDecline(std::string inviteId, std::string kind) {
    return InviteDecline(pending::InviteDeclineArgs{std::move(inviteId), std::move(kind)});
}

} // namespace quorin::PendingN10Commands

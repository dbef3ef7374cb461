#pragma once
// What every catalog entry is: a record with a static wire name and one stored field of
// its argument record, plus the answer type of its kind.
#include "engine/contract/Coding.hpp"
#include "engine/contract/ValueSemantics.hpp"

#include <concepts>
#include <string>
#include <string_view>

namespace quorin::contract {

enum class EntryKind { view, list, command, editor };

template <class S>
concept EngineRequestSpec = requires(const S entry) {
    { S::name } -> std::convertible_to<std::string_view>;
    { S::kind } -> std::convertible_to<EntryKind>;
    typename S::Args;
    requires ContractRecord<typename S::Args>;
    { entry.args } -> std::convertible_to<const typename S::Args&>;
}
&&std::constructible_from<S, typename S::Args>;

// A list view's row: a record with a text id and the engine's row hash h.
template <class R>
concept EngineRow = ContractRecord<R> && requires(const R row) {
    { row.id } -> std::convertible_to<const std::string&>;
    { row.h } -> std::convertible_to<const std::string&>;
};

template <class S>
concept EngineViewSpec =
    EngineRequestSpec<S> && S::kind == EntryKind::view&& ContractRecord<typename S::Value>;

template <class S>
concept EngineListSpec = EngineRequestSpec<S> && S::kind == EntryKind::list&& EngineRow<typename S::Row>;

template <class S>
concept EngineCommandSpec =
    EngineRequestSpec<S> && S::kind == EntryKind::command&& ContractRecord<typename S::Result>;

template <class S>
concept EngineEditorSpec =
    EngineRequestSpec<S> && S::kind == EntryKind::editor&& ContractRecord<typename S::Result>;

} // namespace quorin::contract

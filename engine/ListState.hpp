#pragma once
// The client's copy of one list window: ids in list order, rows by id, and the dense rows
// of the order. Applies RowDiff changes, answers rows by absolute position and gives the
// launch snapshot form of the list's first rows.
#include "engine/ListWindowing.hpp"
#include "engine/RowDiff.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quorin {

// The stored first rows of a list.
template <contract::EngineRow Row> struct ListSnapshot {
    static constexpr std::int64_t defaultLimit = 40;

    std::int64_t total = 0;
    bool complete = false;
    std::vector<Row> rows;

    friend bool operator==(const ListSnapshot&, const ListSnapshot&) = default;
};

template <contract::EngineRow Row> class ListState {
  public:
    ListState() = default;
    explicit ListState(const ListSnapshot<Row>& snapshot)
        : total_(snapshot.total), complete_(snapshot.complete) {
        order_.reserve(snapshot.rows.size());
        for (const auto& row : snapshot.rows) {
            order_.push_back(row.id);
            rowsById_.emplace(row.id, row); // the first row of a repeated id wins
        }
        rebuildRows();
    }
    // Rows point into rowsById, so a copy points into its own map.
    ListState(const ListState& other)
        : total_(other.total_), complete_(other.complete_), start_(other.start_), order_(other.order_),
          rowsById_(other.rowsById_) {
        rebuildRows();
    }
    ListState& operator=(const ListState& other) {
        if (this != &other) {
            total_ = other.total_;
            complete_ = other.complete_;
            start_ = other.start_;
            order_ = other.order_;
            rowsById_ = other.rowsById_;
            rebuildRows();
        }
        return *this;
    }
    ListState(ListState&&) noexcept = default;
    ListState& operator=(ListState&&) noexcept = default;

    std::int64_t total() const { return total_; }
    bool complete() const { return complete_; }
    std::int64_t start() const { return start_; }
    const std::vector<std::string>& order() const { return order_; }
    const std::unordered_map<std::string, Row>& rowsById() const { return rowsById_; }
    // For each id of the order that has a row, that row, in order.
    const std::vector<const Row*>& rows() const { return rows_; }

    void apply(const RowDiff<Row>& diff) {
        // The dense rows only change when an id comes or goes or the order changes; an edit of
        // held rows replaces them in place, where the row pointers already lead.
        bool changed = false;
        if (diff.reset.value_or(false)) {
            changed = changed || !rowsById_.empty() || !order_.empty();
            rowsById_.clear();
            order_.clear();
        }
        if (diff.remove) {
            for (const auto& id : *diff.remove)
                changed = rowsById_.erase(id) > 0 || changed;
        }
        if (diff.upsert) {
            for (const auto& [id, row] : *diff.upsert) {
                auto [at, inserted] = rowsById_.insert_or_assign(id, row);
                changed = changed || inserted;
            }
        }
        if (diff.order && *diff.order != order_) {
            order_ = *diff.order;
            changed = true;
        }
        if (changed) {
            rebuildRows();
            if (rowsById_.size() != rows_.size()) prune();
        }
        total_ = diff.total;
        complete_ = diff.complete;
        start_ = diff.start;
    }

    // The row at an absolute list position, or none; positions that overflow are none.
    const Row* row(std::int64_t index) const {
        std::int64_t offset = 0;
        if (__builtin_sub_overflow(index, start_, &offset)) return nullptr;
        if (offset < 0 || static_cast<std::uint64_t>(offset) >= order_.size()) return nullptr;
        auto found = rowsById_.find(order_[static_cast<std::size_t>(offset)]);
        return found == rowsById_.end() ? nullptr : &found->second;
    }

    // Only a window that begins at the top of the list gives a snapshot.
    std::optional<ListSnapshot<Row>> snapshot(std::int64_t limit) const {
        if (start_ != 0) return std::nullopt;
        ListSnapshot<Row> taken{total_, complete_, {}};
        auto count = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max<std::int64_t>(limit, 0)),
                                             order_.size());
        for (std::size_t i = 0; i < count; ++i) {
            auto found = rowsById_.find(order_[i]);
            if (found != rowsById_.end()) taken.rows.push_back(found->second);
        }
        return taken;
    }

    friend bool operator==(const ListState& a, const ListState& b) {
        return a.total_ == b.total_ && a.complete_ == b.complete_ && a.start_ == b.start_ &&
               a.order_ == b.order_ && a.rowsById_ == b.rowsById_;
    }

  private:
    void rebuildRows() {
        rows_.clear();
        rows_.reserve(order_.size());
        for (const auto& id : order_) {
            auto found = rowsById_.find(id);
            if (found != rowsById_.end()) rows_.push_back(&found->second);
        }
    }
    void prune() {
        std::unordered_set<std::string_view> kept(order_.begin(), order_.end());
        std::erase_if(rowsById_, [&](const auto& entry) { return !kept.contains(entry.first); });
    }

    std::int64_t total_ = 0;
    bool complete_ = false;
    std::int64_t start_ = 0;
    std::vector<std::string> order_;
    std::unordered_map<std::string, Row> rowsById_;
    std::vector<const Row*> rows_;
};

} // namespace quorin

namespace quorin::contract {

template <EngineRow Row> struct Coding<ListSnapshot<Row>> {
    static ListSnapshot<Row> decode(const Json& json, const Path& path) {
        if (!json.is_object()) throwWrongType(path, "an object");
        ObjectReader reader(json, path);
        return ListSnapshot<Row>{reader.required<std::int64_t>("total"), reader.required<bool>("complete"),
                                 reader.required<std::vector<Row>>("rows")};
    }
    static Json encode(const ListSnapshot<Row>& snapshot, const Path& path) {
        ObjectWriter writer(path);
        writer.required("total", snapshot.total);
        writer.required("complete", snapshot.complete);
        writer.required("rows", snapshot.rows);
        return writer.take();
    }
};

} // namespace quorin::contract

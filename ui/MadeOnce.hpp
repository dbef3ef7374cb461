#pragma once
// One object made lazily per view identity: the stateful view keeps it across rebuilds, and the
// construction runs at the first read only, whatever later view values hand in.
#include "ui/Stateful.hpp"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace quorin::ui {

template <class T> class MadeOnce {
  public:
    MadeOnce(const StateScope& scope, const std::string& name, std::function<std::shared_ptr<T>()> make)
        : box(scope.state<std::shared_ptr<Box>>(name, std::make_shared<Box>()).get()), make(std::move(make)) {
    }

    T& get() const {
        if (!box->value) box->value = make();
        return *box->value;
    }
    T* operator->() const { return &get(); }

  private:
    struct Box {
        std::shared_ptr<T> value;
    };

    std::shared_ptr<Box> box;
    std::function<std::shared_ptr<T>()> make;
};

} // namespace quorin::ui

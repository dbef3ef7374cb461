#pragma once
// The key cap: a key or shortcut, shown verbatim in the measured key-cap element.
#include "ui/View.hpp"

#include <string>

namespace quorin {

class WebKbd {
  public:
    explicit WebKbd(std::string keys) : keys(std::move(keys)) {}

    ui::View body() const;
    operator ui::View() const { return body(); }

  private:
    std::string keys;
};

} // namespace quorin

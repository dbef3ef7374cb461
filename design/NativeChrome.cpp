#include "design/NativeChrome.hpp"

namespace quorin {

const NativeChrome* nativeChrome(const ui::Environment& environment) {
    return environment.nativeChrome.get<NativeChrome>();
}

void setNativeChrome(ui::Environment& environment, std::optional<NativeChrome> chrome) {
    environment.nativeChrome = chrome ? ui::EnvironmentValue::of(*chrome) : ui::EnvironmentValue();
}

} // namespace quorin

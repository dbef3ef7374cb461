#pragma once
// The health of a store's subscription.
namespace quorin {

enum class StoreStatus { loading, live, paused, disconnected };

} // namespace quorin

#pragma once
// What a subscription watches: the view's name, its encoded arguments, whether it is a
// windowed list, and the decoder of its pushed payloads.
#include "engine/InboundItem.hpp"
#include "engine/OutgoingMessage.hpp"

#include <string>

namespace quorin {

struct SubscriptionSpec {
    std::string name;
    AnyArgs args;
    bool isList = false;
    PayloadDecoder decoder;
};

} // namespace quorin

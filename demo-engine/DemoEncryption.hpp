#pragma once
// The scripted end-to-end encryption lock: a fixed passphrase and recovery key unlock the
// demo, wrong ones get the real messages, and a device approval can start and be cancelled.
#include "demo-engine/DemoData.hpp"

namespace quorin::demo {

// "e2ee.unlock": answers the unlock result; only a right secret changes the data.
contract::JSONValue unlockEncryption(DemoData& data, const contract::JSONValue& args);
// "e2ee.approval.start" and "e2ee.approval.cancel".
contract::JSONValue startApproval(DemoData& data);
contract::JSONValue cancelApproval(DemoData& data);

} // namespace quorin::demo

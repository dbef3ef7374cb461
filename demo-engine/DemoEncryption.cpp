/*
 * Checks unlock secrets against fixed demo values and moves the lock and approval states in
 * DemoData. A refused secret is an ordinary result with a status and a message, not an exception,
 * and it leaves the data as it was.
 */
#include "demo-engine/DemoEncryption.hpp"

#include "demo-engine/DemoArgs.hpp"
#include "demo-engine/DemoSecrets.hpp"
#include "demo-engine/DemoTexts.hpp"

#include <glib.h>

namespace quorin::demo {

using namespace contract;

namespace {

// The text must be valid UTF-8, which the caller checks first. GLib allocates the raised copy, so
// it is freed here.
std::string upper(const std::string& text) {
    gchar* raised = g_utf8_strup(text.c_str(), static_cast<gssize>(text.size()));
    std::string result(raised);
    g_free(raised);
    return result;
}

// Letters and numbers by their Unicode properties; hyphens, spaces and marks do not count.
std::size_t lettersAndNumbers(const std::string& text) {
    std::size_t count = 0;
    for (const gchar* at = text.c_str(); *at; at = g_utf8_next_char(at))
        if (g_unichar_isalnum(g_utf8_get_char(at))) ++count;
    return count;
}

JSONValue unlockResult(E2eeUnlockStatus status, std::optional<std::string_view> message) {
    E2eeUnlockResult result{status, message ? std::optional<std::string>(*message) : std::nullopt};
    return JSONValue::from(result);
}

JSONValue ok() {
    return JSONValue(JSONValue::Object{{"ok", JSONValue(true)}});
}

} // namespace

JSONValue unlockEncryption(DemoData& data, const JSONValue& args) {
    const auto secret = stringMember(args, "secret").value_or("");
    // Given an explicit length, GLib also rejects embedded NUL bytes, so the counting loop, which
    // stops at a NUL, sees the whole text.
    const bool validText = g_utf8_validate(secret.data(), static_cast<gssize>(secret.size()), nullptr);
    // Any other method, or none, is taken as a passphrase and compared exactly; the recovery key
    // ignores case.
    if (stringMember(args, "method") == "recovery") {
        if (!validText || upper(secret) != demoRecoveryKey) {
            // Tells a wrong key from a mistyped one: 36 letters and numbers, however grouped, are
            // "wrong", while 35 are a bad format.
            if (validText && lettersAndNumbers(secret) == 36)
                return unlockResult(E2eeUnlockStatus::wrong, texts::wrongRecoveryKey);
            return unlockResult(E2eeUnlockStatus::badFormat, texts::recoveryKeyFormat);
        }
    } else if (secret != demoPassphrase) {
        return unlockResult(E2eeUnlockStatus::wrong, texts::wrongPassphrase);
    }
    data.e2eeLock = E2eeLockState::unlocked;
    if (data.vaultState == VaultState::encryptionLocked) data.vaultState = VaultState::locked;
    return unlockResult(E2eeUnlockStatus::ok, std::nullopt);
}

JSONValue startApproval(DemoData& data) {
    data.approval = E2eeApprovalState::waiting;
    data.approvalCode.reset();
    return ok();
}

JSONValue cancelApproval(DemoData& data) {
    data.approval = E2eeApprovalState::idle;
    data.approvalCode.reset();
    return ok();
}

} // namespace quorin::demo

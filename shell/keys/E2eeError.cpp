/*
 * Builds the failures of the device keys in one place, so that a code and its sentence stay paired
 * wherever they are used. The functions only return the error; throwing it is left to the caller.
 */
#include "shell/keys/E2eeError.hpp"

namespace quorin::e2eeErrors {

E2eeError notABox() {
    return {"invalid_argument", "Not a sealed Quorin box."};
}
E2eeError notAContext() {
    return {"invalid_argument", "Not an encryption context."};
}
E2eeError noKeys() {
    return {"unavailable", "This Mac has no encryption keys yet."};
}
E2eeError cannotKeepKeys() {
    return {"unavailable", "This Mac can't keep encryption keys safely right now."};
}
E2eeError agreementFailed() {
    return {"failed", "The key agreement failed."};
}
// AES-GCM fails alike for altered bytes, another key or another context, so the message names no
// cause.
E2eeError integrityFailed() {
    return {"failed", "The sealed box failed its integrity check."};
}
E2eeError unknownKind() {
    return {"invalid_argument", "Unknown statement kind."};
}
E2eeError notAStatement() {
    return {"invalid_argument", "Not a statement."};
}
E2eeError signingFailed() {
    return {"failed", "Signing failed."};
}
E2eeError noTouchId() {
    return {"unavailable", "This Mac has no Touch ID, or it isn't set up."};
}

} // namespace quorin::e2eeErrors

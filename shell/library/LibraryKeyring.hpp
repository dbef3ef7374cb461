#pragma once
// The library keys this device keeps, by library id: in the keychain, or for this process only
// when the keychain refuses them. Never in a file.
#include "platform/Bytes.hpp"
#include "platform/Keychain.hpp"
#include "platform/Log.hpp"
#include "shell/library/KeychainItems.hpp"
#include "shell/library/LibraryCrypto.hpp"

#include <map>
#include <optional>
#include <string>

namespace quorin {

class LibraryKeyring {
  public:
    LibraryKeyring(Keychain& keychain, const std::optional<std::string>& customDataFolder);

    void keepKey(const std::string& libraryId, ByteView key);
    // Deletes the key of an id from the keychain and from this process.
    void forgetKey(const std::string& libraryId);
    // Forgets the key this process kept of an id; the keychain keeps its own.
    void dropSessionKey(const std::string& libraryId);
    // The kept key of an id that passes the header's key check.
    std::optional<Bytes> rememberedKey(const LibraryCrypto::Header& header,
                                       const std::string& libraryId) const;

  private:
    KeychainItems keychain;
    Log log{"com.quorin.library", "service"};
    std::map<std::string, Bytes> sessionKeys;
};

} // namespace quorin

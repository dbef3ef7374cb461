#pragma once
// The file keys of one open library, each derived once per key name and kept as a ready
// cipher, so that opening a file costs the opening alone. Bounded: past the capacity the
// least recently used key goes. Keys are wiped when they go, one by one or with the whole.
// One thread at a time, like the file system that owns it.
#include "platform/Bytes.hpp"
#include "platform/Crypto.hpp"

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorin::LibraryCrypto {

class FileKeys {
  public:
    static constexpr std::size_t defaultCapacity = 1024;

    // Fails with EnvelopeError like deriveSubkey when the library key is not 32 bytes.
    explicit FileKeys(ByteView libraryKey, std::size_t capacity = defaultCapacity);
    ~FileKeys();
    FileKeys(const FileKeys&) = delete;
    FileKeys& operator=(const FileKeys&) = delete;

    // The cipher under the file key of the key name, derived on first use.
    crypto::AesGcm& cipher(std::string_view keyName);
    std::size_t size() const { return entries.size(); }
    bool holds(std::string_view keyName) const { return index.contains(keyName); }

  private:
    struct Entry {
        Entry(std::string name, ByteView key) : name(std::move(name)), cipher(key) {}
        std::string name;
        crypto::AesGcm cipher;
    };

    // HKDF's extracted key of the library key: every file key is one expansion of it.
    Bytes extracted;
    std::size_t limit;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
};

} // namespace quorin::LibraryCrypto

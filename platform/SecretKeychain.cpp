#include "platform/SecretKeychain.hpp"

#include "platform/Unicode.hpp"

#include <libsecret/secret.h>

#include <memory>

namespace quorin {
namespace {

// libsecret shares one service object per process; each call holds a reference of its own.
struct ServiceRelease {
    void operator()(SecretService* service) const { g_object_unref(service); }
};
struct ValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct TableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using ServiceRef = std::unique_ptr<SecretService, ServiceRelease>;
using ValueRef = std::unique_ptr<SecretValue, ValueRelease>;
using TableRef = std::unique_ptr<GHashTable, TableRelease>;

const SecretSchema& schema() {
    static const SecretSchema value = [] {
        SecretSchema made{};
        made.name = "com.quorin.Keychain";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return value;
}

// Straight to the Secret Service: libsecret's own password calls may pick a file
// backend instead (in a sandbox, or by an environment switch), and secrets never go to a file.
ServiceRef connect() {
    GError* error = nullptr;
    ServiceRef service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    return service;
}

// Attribute values travel as D-Bus strings: a NUL would cut the name short and name another
// item, and text that is not UTF-8 is refused by the bus library with a critical warning.
bool nameable(const std::string& service, const std::string& account) {
    for (const auto& text : {service, account})
        if (text.find('\0') != std::string::npos || !unicode::isValidUtf8(text)) return false;
    return true;
}

// The table borrows the texts; libsecret copies what it keeps.
TableRef attributes(const std::string& service, const std::string& account) {
    TableRef table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    return table;
}

} // namespace

bool SecretKeychain::available() {
    return connect() != nullptr;
}

std::optional<Bytes> SecretKeychain::read(const std::string& service, const std::string& account) {
    if (!nameable(service, account)) return std::nullopt;
    auto connection = connect();
    if (!connection) return std::nullopt;
    GError* error = nullptr;
    ValueRef value(secret_service_lookup_sync(connection.get(), &schema(), attributes(service, account).get(),
                                              nullptr, &error));
    if (error) {
        g_error_free(error);
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    gsize length = 0;
    auto data = reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
    return Bytes(data, data + length);
}

bool SecretKeychain::write(const std::string& service, const std::string& account, ByteView data) {
    if (!nameable(service, account)) return false;
    auto connection = connect();
    if (!connection) return false;
    const std::string label = "Quorin: " + service + " " + account;
    ValueRef value(secret_value_new(data.empty() ? "" : reinterpret_cast<const gchar*>(data.data()),
                                    static_cast<gssize>(data.size()), "application/octet-stream"));
    GError* error = nullptr;
    // The store replaces an item with the same attributes instead of adding a second one.
    gboolean stored =
        secret_service_store_sync(connection.get(), &schema(), attributes(service, account).get(),
                                  SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(), nullptr, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    return stored;
}

void SecretKeychain::remove(const std::string& service, const std::string& account) {
    if (!nameable(service, account)) return;
    auto connection = connect();
    if (!connection) return;
    GError* error = nullptr;
    secret_service_clear_sync(connection.get(), &schema(), attributes(service, account).get(), nullptr,
                              &error);
    if (error) g_error_free(error);
}

} // namespace quorin

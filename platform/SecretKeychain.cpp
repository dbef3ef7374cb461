#include "platform/SecretKeychain.hpp"

#include "platform/Unicode.hpp"

#include <libsecret/secret.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace quorin {

// One call to the Secret Service. It opens a service proxy of its own on a main context of
// its own, which only the calling thread drives: libsecret delivers every step of the call
// there, so no other loop has to run for it and no step of it runs elsewhere. Its callbacks
// reach it through a plain pointer, and they run only while the calling thread drives it.
struct SecretCall {
    SecretCall() = default;
    SecretCall(const SecretCall&) = delete;
    SecretCall& operator=(const SecretCall&) = delete;
    ~SecretCall() {
        if (service) g_object_unref(service);
        g_object_unref(cancellable);
        g_main_context_unref(context);
    }

    GMainContext* context = g_main_context_new();
    GCancellable* cancellable = g_cancellable_new();
    SecretService* service = nullptr;
    // Starts the operation on the opened service; none when opening it is the whole call.
    std::function<void(SecretService*, GCancellable*, GAsyncReadyCallback, gpointer)> begin;
    // Takes the operation's outcome.
    std::function<void(SecretService*, GAsyncResult*)> finish;
    bool opened = false;
    bool landed = false;
    bool givenUp = false;
};

namespace {

struct ValueRelease {
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct TableRelease {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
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

// Attribute values travel as D-Bus strings: a NUL would cut the name short and name another
// item, and text that is not UTF-8 is refused by the bus library with a critical warning.
bool nameable(const std::string& service, const std::string& account) {
    for (const auto& text : {service, account})
        if (text.find('\0') != std::string::npos || !unicode::isValidUtf8(text)) return false;
    return true;
}

// The table borrows the texts; libsecret copies what it keeps when a call starts.
TableRef attributes(const std::string& service, const std::string& account) {
    TableRef table(g_hash_table_new(g_str_hash, g_str_equal));
    g_hash_table_insert(table.get(), const_cast<char*>("service"), const_cast<char*>(service.c_str()));
    g_hash_table_insert(table.get(), const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    return table;
}

// Cancelling also dismisses a prompt the call waits on.
gboolean giveUp(gpointer data) {
    auto& call = *static_cast<SecretCall*>(data);
    call.givenUp = true;
    g_cancellable_cancel(call.cancellable);
    return G_SOURCE_REMOVE;
}

void finished(GObject*, GAsyncResult* result, gpointer data) {
    auto& call = *static_cast<SecretCall*>(data);
    call.finish(call.service, result);
    call.landed = true;
}

void opened(GObject*, GAsyncResult* result, gpointer data) {
    auto& call = *static_cast<SecretCall*>(data);
    GError* error = nullptr;
    call.service = secret_service_open_finish(result, &error);
    call.opened = call.service != nullptr;
    if (error) g_error_free(error);
    if (!call.opened || !call.begin || call.givenUp) {
        call.landed = true;
        return;
    }
    call.begin(call.service, call.cancellable, finished, &call);
}

// Runs the call on the calling thread until it lands, its time is up or its keychain stops.
// Gives false when it was given up before it landed: libsecret may then still hold it, so
// it must stay where it is.
bool fly(SecretCall& call, std::chrono::milliseconds limit) {
    g_main_context_push_thread_default(call.context);
    GSource* deadline =
        g_timeout_source_new(static_cast<guint>(std::clamp<std::int64_t>(limit.count(), 0, G_MAXUINT)));
    g_source_set_callback(deadline, giveUp, &call, nullptr);
    g_source_attach(deadline, call.context);
    // Straight to the Secret Service: libsecret's own password calls may pick a file backend
    // instead (in a sandbox, or by an environment switch), and secrets never go to a file.
    secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, call.cancellable, opened,
                        &call);
    while (!call.landed && !call.givenUp)
        g_main_context_iteration(call.context, TRUE);
    // A cancelled bus call ends here at once; only a prompt whose service does not answer
    // its dismissal keeps the call going.
    while (!call.landed && g_main_context_iteration(call.context, FALSE)) {
    }
    g_source_destroy(deadline);
    g_source_unref(deadline);
    if (call.landed) {
        // Letting the proxy go queues the release of its signal subscriptions on this context.
        g_clear_object(&call.service);
        while (g_main_context_iteration(call.context, FALSE)) {
        }
    }
    g_main_context_pop_thread_default(call.context);
    return call.landed;
}

} // namespace

SecretKeychain::SecretKeychain(std::chrono::milliseconds timeLimit) : timeLimit(timeLimit) {}

bool SecretKeychain::available(std::chrono::milliseconds timeLimit) {
    auto call = std::make_unique<SecretCall>();
    if (!fly(*call, timeLimit)) {
        call.release();
        return false;
    }
    return call->opened;
}

void SecretKeychain::run(std::unique_ptr<SecretCall> call) {
    {
        std::lock_guard guard(lock);
        if (stopped) return;
        inFlight.insert(call.get());
    }
    const bool landed = fly(*call, timeLimit);
    {
        std::lock_guard guard(lock);
        inFlight.erase(call.get());
    }
    // An abandoned call is left to libsecret: nothing drives its context again, so none of
    // its callbacks can run, and its few objects are never freed under it.
    if (!landed) call.release();
}

void SecretKeychain::stop() {
    std::lock_guard guard(lock);
    stopped = true;
    for (auto* call : inFlight) {
        // The call gives up on its own thread, where the rest of its libsecret work runs.
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_HIGH);
        g_source_set_callback(source, giveUp, call, nullptr);
        g_source_attach(source, call->context);
        g_source_unref(source);
    }
}

std::optional<Bytes> SecretKeychain::read(const std::string& service, const std::string& account) {
    return lookup(service, account).data;
}

KeychainLookup SecretKeychain::lookup(const std::string& service, const std::string& account) {
    if (!nameable(service, account)) return {};
    auto names = attributes(service, account);
    KeychainLookup found{std::nullopt, true};
    auto call = std::make_unique<SecretCall>();
    call->begin = [&](SecretService* connection, GCancellable* cancellable, GAsyncReadyCallback done,
                      gpointer data) {
        secret_service_lookup(connection, &schema(), names.get(), cancellable, done, data);
    };
    call->finish = [&](SecretService* connection, GAsyncResult* result) {
        GError* error = nullptr;
        ValueRef value(secret_service_lookup_finish(connection, result, &error));
        if (error) {
            g_error_free(error);
            return;
        }
        found.failed = false;
        if (!value) return;
        gsize length = 0;
        auto data = reinterpret_cast<const std::uint8_t*>(secret_value_get(value.get(), &length));
        found.data = Bytes(data, data + length);
    };
    run(std::move(call));
    return found;
}

bool SecretKeychain::write(const std::string& service, const std::string& account, ByteView data) {
    if (!nameable(service, account)) return false;
    auto names = attributes(service, account);
    const std::string label = "Quorin: " + service + " " + account;
    ValueRef value(secret_value_new(data.empty() ? "" : reinterpret_cast<const gchar*>(data.data()),
                                    static_cast<gssize>(data.size()), "application/octet-stream"));
    bool stored = false;
    auto call = std::make_unique<SecretCall>();
    // The store replaces an item with the same attributes instead of adding a second one.
    call->begin = [&](SecretService* connection, GCancellable* cancellable, GAsyncReadyCallback done,
                      gpointer data) {
        secret_service_store(connection, &schema(), names.get(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                             value.get(), cancellable, done, data);
    };
    call->finish = [&](SecretService* connection, GAsyncResult* result) {
        GError* error = nullptr;
        stored = secret_service_store_finish(connection, result, &error);
        if (error) {
            g_error_free(error);
            stored = false;
        }
    };
    run(std::move(call));
    return stored;
}

void SecretKeychain::remove(const std::string& service, const std::string& account) {
    if (!nameable(service, account)) return;
    auto names = attributes(service, account);
    auto call = std::make_unique<SecretCall>();
    call->begin = [&](SecretService* connection, GCancellable* cancellable, GAsyncReadyCallback done,
                      gpointer data) {
        secret_service_clear(connection, &schema(), names.get(), cancellable, done, data);
    };
    call->finish = [](SecretService* connection, GAsyncResult* result) {
        GError* error = nullptr;
        secret_service_clear_finish(connection, result, &error);
        if (error) g_error_free(error);
    };
    run(std::move(call));
}

} // namespace quorin

// The keychain against a Secret Service that never answers. These tests need
// "org.freedesktop.secrets" on a bus of their own: they run under dbus-run-session.
#include "platform/SecretKeychain.hpp"
#include "tests/support/SilentSecretService.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <vector>

using namespace quorin;
using quorin::testing::SilentSecretService;
using namespace std::chrono_literals;

namespace {

// Without a limit of its own, a call would wait for the bus's reply timeout (25 s) on each
// of its steps: an answer well before that comes from the keychain's limit or its stop.
constexpr auto stillWaiting = 15s;
constexpr auto shortLimit = 500ms;
// Longer than stillWaiting: only a stop can end these calls in time.
constexpr auto longLimit = 30s;

// The call's answer, or nothing while it still waits.
template <typename Answer> std::optional<Answer> answerOf(std::future<Answer>& future) {
    if (future.wait_for(stillWaiting) != std::future_status::ready) return std::nullopt;
    return future.get();
}

// Runs a call on a thread of its own.
template <typename Call> auto started(Call call) {
    return std::async(std::launch::async, std::move(call));
}

// The method calls that reach the silent service, seen from a monitor connection of the
// bus: proof that a call was waiting on the service rather than failing before it.
class ServiceCalls {
  public:
    explicit ServiceCalls(const std::string& uniqueName) {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (address)
            connection = g_dbus_connection_new_for_address_sync(
                address,
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &error);
        g_free(address);
        if (!connection) throw failure(error);
        filter = g_dbus_connection_add_filter(connection, seen, this, nullptr);
        const std::string toWellKnown = "type='method_call',destination='org.freedesktop.secrets'";
        const std::string toUnique = "type='method_call',destination='" + uniqueName + "'";
        const gchar* rules[] = {toWellKnown.c_str(), toUnique.c_str(), nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
            "BecomeMonitor", g_variant_new("(^asu)", rules, 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            &error);
        if (!reply) {
            close();
            throw failure(error);
        }
        g_variant_unref(reply);
    }

    ~ServiceCalls() { close(); }

    // Whether at least count calls arrived before the service would have been given up on.
    bool awaitCount(std::size_t count) {
        std::unique_lock hold(lock);
        return changed.wait_for(hold, stillWaiting, [&] { return members.size() >= count; });
    }

    std::size_t count() {
        std::lock_guard hold(lock);
        return members.size();
    }

  private:
    static std::runtime_error failure(GError* error) {
        std::runtime_error made(error->message);
        g_error_free(error);
        return made;
    }

    // A monitor must never answer what it sees: calls are taken out before the connection
    // would reply to them.
    static GDBusMessage* seen(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
            return message;
        auto& self = *static_cast<ServiceCalls*>(data);
        {
            std::lock_guard hold(self.lock);
            self.members.emplace_back(g_dbus_message_get_member(message));
        }
        self.changed.notify_all();
        g_object_unref(message);
        return nullptr;
    }

    void close() {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_dbus_connection_remove_filter(connection, filter);
        g_object_unref(connection);
    }

    GDBusConnection* connection = nullptr;
    guint filter = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> members;
};

class SecretKeychainSilent : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NO_THROW(service = std::make_unique<SilentSecretService>(QUORIN_SILENT_SECRET_SERVICE));
        ASSERT_NO_THROW(calls = std::make_unique<ServiceCalls>(service->uniqueName()));
    }

    // Started with nothing but the bus's address, the service kept quiet and ended cleanly.
    void TearDown() override {
        calls.reset();
        if (!service) return;
        auto ending = service->stop();
        EXPECT_TRUE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 0) << ending.status;
        EXPECT_EQ(ending.output, "");
    }

    std::unique_ptr<SilentSecretService> service;
    std::unique_ptr<ServiceCalls> calls;
};

TEST_F(SecretKeychainSilent, EveryCallIsRefusedAtTheTimeLimit) {
    SecretKeychain keychain(shortLimit);
    const std::pair<const char*, std::function<bool()>> refusals[] = {
        {"read", [&] { return keychain.read("quorin-test", "account") == std::nullopt; }},
        {"write", [&] { return !keychain.write("quorin-test", "account", asBytes("secret")); }},
        {"remove",
         [&] {
             keychain.remove("quorin-test", "account");
             return true;
         }},
        {"available", [] { return !SecretKeychain::available(shortLimit); }},
    };
    for (const auto& [name, refused] : refusals) {
        SCOPED_TRACE(name);
        const auto asked = calls->count();
        auto answer = started(refused);
        auto outcome = answerOf(answer);
        ASSERT_TRUE(outcome.has_value()) << "still waiting on the service";
        EXPECT_TRUE(*outcome);
        EXPECT_TRUE(calls->awaitCount(asked + 1)) << "the service was never asked";
    }
}

TEST_F(SecretKeychainSilent, StopAnswersEveryWaitingCallAsRefused) {
    SecretKeychain keychain(longLimit);
    auto read = started([&] { return keychain.read("quorin-test", "account"); });
    auto write = started([&] { return keychain.write("quorin-test", "account", asBytes("secret")); });
    auto remove = started([&] {
        keychain.remove("quorin-test", "account");
        return true;
    });
    ASSERT_TRUE(calls->awaitCount(3)) << "the calls never reached the service";

    keychain.stop();

    auto readAnswer = answerOf(read);
    auto writeAnswer = answerOf(write);
    auto removeAnswer = answerOf(remove);
    ASSERT_TRUE(readAnswer && writeAnswer && removeAnswer) << "a call still waits after stop";
    EXPECT_EQ(*readAnswer, std::nullopt);
    EXPECT_FALSE(*writeAnswer);
}

TEST_F(SecretKeychainSilent, AfterStopCallsAreRefusedWithoutWaiting) {
    SecretKeychain keychain(longLimit);
    keychain.stop();

    auto later = started([&] {
        const bool read = keychain.read("quorin-test", "account") == std::nullopt;
        const bool written = keychain.write("quorin-test", "account", asBytes("secret"));
        keychain.remove("quorin-test", "account");
        return read && !written;
    });
    auto refused = answerOf(later);
    ASSERT_TRUE(refused.has_value()) << "a call after stop waits on the service";
    EXPECT_TRUE(*refused);
}

} // namespace

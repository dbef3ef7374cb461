/*
 * Runs the log through captured sinks and child processes to check the text and fields that come
 * out. A LogCapture takes the place of the sink while it lives, so a test makes one, logs, and
 * reads the records back through entries(). Whether private parts are shown is process-wide state,
 * which tests change for a scope and put back. What depends on the environment, or on GLib's one
 * writer function per process, runs in a child whose exit code carries the result.
 */
#include "platform/Log.hpp"

#include "tests/support/LogCapture.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <stdexcept>

using namespace quorin;
using quorin::testing::LogCapture;

namespace {

// Sets the process-wide switch for one scope. The old value is read before the new one is set and
// put back on leaving, even when an ASSERT returns early, so later tests see the setting they
// would have had.
struct ShowPrivate {
    explicit ShowPrivate(bool show) : previous(Log::showsPrivate()) { Log::setShowPrivate(show); }
    ~ShowPrivate() { Log::setShowPrivate(previous); }
    bool previous;
};

} // namespace

TEST(Log, RedactsPrivatePartsUnlessPrivateLoggingIsOn) {
    Log log("com.quorin.library", "store");
    // Covers text, signed, unsigned and floating-point parts, and a message with no marked parts
    // at all. It is a lambda so that the same four records can be made under both settings.
    auto emit = [&] {
        log.info({"opened ", Log::Private("/home/ann/Notes"), " with ", Log::Public(12), " notes"});
        log.info({"key ", Log::Private(-7), ", ratio ", Log::Public(0.25), ", ", Log::Public("id-1")});
        log.info({Log::Private(std::string("secret")), Log::Private(3u)});
        log.info({"plain text"});
    };
    struct Case {
        bool show;
        std::vector<std::string> expected;
    };
    // Parts are joined with nothing between them: the third record reads "secret3" when shown, and
    // two adjacent <private> marks when hidden. Each hidden part gets its own mark, whatever its
    // type or length.
    const Case cases[] = {
        {false,
         {"opened <private> with 12 notes", "key <private>, ratio 0.25, id-1", "<private><private>",
          "plain text"}},
        {true, {"opened /home/ann/Notes with 12 notes", "key -7, ratio 0.25, id-1", "secret3", "plain text"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.show);
        ShowPrivate show(c.show);
        LogCapture capture;
        emit();
        auto entries = capture.entries();
        // Has to stop the test here, since the loop below indexes expected by the position in
        // entries.
        ASSERT_EQ(entries.size(), c.expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].message, c.expected[i]);
    }
}

TEST(Log, RecordsLevelSubsystemAndCategory) {
    LogCapture capture;
    Log log("com.quorin.engine", "bridge");
    log.debug({"d"});
    log.info({"i"});
    log.error({"e"});
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    const LogLevel levels[] = {LogLevel::debug, LogLevel::info, LogLevel::error};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(entries[i].level, levels[i]);
        EXPECT_EQ(entries[i].subsystem, "com.quorin.engine");
        EXPECT_EQ(entries[i].category, "bridge");
    }
}

TEST(Log, SinkCanBeReplacedAndRestored) {
    LogCapture outer;
    Log log("s", "c");
    {
        // Takes over from outer until the block ends. Outer holding exactly one record afterwards
        // shows both that it missed "inner" and that it was put back.
        LogCapture inner;
        log.info({"inner"});
        EXPECT_EQ(inner.entries().size(), 1u);
    }
    log.info({"outer"});
    auto entries = outer.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, "outer");
}

TEST(Log, EscapedExceptionsNameTheTypeAndHideTheMessage) {
    ShowPrivate show(false);
    LogCapture capture;
    Log log("s", "c");
    logEscaped(log, "a job", std::make_exception_ptr(std::runtime_error("/home/ann/secret")));
    // An int has no what() and no std::exception base, so the message can give neither a type name
    // nor a hidden text.
    logEscaped(log, "a job", std::make_exception_ptr(42));
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_EQ(entries[0].message, "a job threw std::runtime_error: <private>");
    EXPECT_EQ(entries[1].level, LogLevel::error);
    EXPECT_EQ(entries[1].message, "a job threw something that is not a std::exception");
}

// The switch is read once per process, so each case runs in a fresh child process.
TEST(LogDeathTest, EnvironmentSwitchTurnsPrivateLoggingOn) {
    // This style starts the test binary again for the child instead of only forking, so a value
    // already read in the parent is not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value; // nullptr: unset
        bool shows;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {"true", false}, {"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        // The child compares for itself and reports through its exit code: 0 when the switch
        // matches the case, 1 when it does not. Changes to the environment end with the child.
        EXPECT_EXIT(
            {
                if (c.value)
                    ::setenv("QUORIN_LOG_PRIVATE", c.value, 1);
                else
                    ::unsetenv("QUORIN_LOG_PRIVATE");
                std::exit(Log::showsPrivate() == c.shows ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

namespace {
// Stands in as GLib's writer function inside the child. It ends the process with the verdict, so
// it never returns a result to GLib.
GLogWriterOutput recordFields(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    std::string domain, category, message;
    for (gsize i = 0; i < count; ++i) {
        std::string key = fields[i].key;
        std::string value = static_cast<const char*>(fields[i].value);
        if (key == "GLIB_DOMAIN") domain = value;
        if (key == "QUORIN_CATEGORY") category = value;
        if (key == "MESSAGE") message = value;
    }
    // An error is expected at GLib's warning level: G_LOG_LEVEL_ERROR is fatal in GLib and would
    // abort the program.
    bool ok = domain == "com.quorin.library" && category == "store" && message == "saved <private>" &&
              level == G_LOG_LEVEL_WARNING;
    std::exit(ok ? 0 : 1);
}
} // namespace

TEST(LogDeathTest, DefaultSinkWritesStructuredGLibFields) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 2 means that the record never reached the writer, 1 that it came with the wrong
    // fields.
    EXPECT_EXIT(
        {
            ::unsetenv("QUORIN_LOG_PRIVATE");
            g_log_set_writer_func(recordFields, nullptr, nullptr);
            Log("com.quorin.library", "store").error({"saved ", Log::Private("a.md")});
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "");
}

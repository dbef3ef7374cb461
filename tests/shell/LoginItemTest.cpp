/*
 * Checks that opening at login is switched by writing and removing one desktop entry in an
 * autostart folder. The later tests cover a folder that can't be made, and applyOpenAtLogin, which
 * does the same work on a queue and leaves the entry alone under a test harness or a separate data
 * folder.
 */
#include "shell/LoginItem.hpp"

#include "platform/Files.hpp"
#include "shell/HostConfiguration.hpp"
#include "tests/support/LogCapture.hpp"
#include "tests/support/TempFolder.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorin;
using quorin::testing::LogCapture;
using quorin::testing::TempFolder;

namespace {

TEST(LoginItem, SwitchingOnWritesOneAutostartEntry) {
    TempFolder folder;
    LoginItem item(folder.path / "autostart", "com.quorin.Quorin", "/opt/Quorin 1%/bin/quo\"rin");
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.setOpenAtLogin(true), LoginItem::Change::registered);
    EXPECT_EQ(item.entry(), folder.path / "autostart" / "com.quorin.Quorin.desktop");
    // A percent sign starts a field code in Exec, so it is doubled. The quote is escaped once for
    // the quoted argument and once more for the entry's string value, which leaves two backslashes
    // in the file.
    EXPECT_EQ(toString(files::readAll(item.entry())),
              "[Desktop Entry]\nType=Application\nName=Quorin\nExec=\"/opt/Quorin 1%%/bin/quo\\\\\"rin\"\n"
              "X-GNOME-Autostart-enabled=true\n");
    struct stat before {};
    ::stat(item.entry().c_str(), &before);
    EXPECT_EQ(item.setOpenAtLogin(true), LoginItem::Change::none);
    struct stat after {};
    ::stat(item.entry().c_str(), &after);
    // Replacing the file by a rename would give it a new inode, so an equal number shows the
    // second call wrote nothing.
    EXPECT_EQ(before.st_ino, after.st_ino);

    EXPECT_EQ(item.setOpenAtLogin(false), LoginItem::Change::unregistered);
    EXPECT_FALSE(std::filesystem::exists(item.entry()));
    EXPECT_EQ(item.setOpenAtLogin(false), LoginItem::Change::none);
}

TEST(LoginItem, AFailureIsLoggedOnly) {
    TempFolder folder;
    files::writeAtomic(folder.path / "autostart", asBytes("a file where the folder should be"));
    LoginItem item(folder.path / "autostart", "com.quorin.Quorin", "/usr/bin/quorin");
    LogCapture logs;
    EXPECT_EQ(item.setOpenAtLogin(true), LoginItem::Change::failed);
    const auto entries = logs.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, LogLevel::error);
    EXPECT_TRUE(entries[0].message.starts_with("Quorin: open at login couldn't change: "))
        << entries[0].message;
}

TEST(LoginItem, OnlyTheInstalledProgramChangesIt) {
    TempFolder folder;
    LoginItem item(folder.path / "autostart", "com.quorin.Quorin", "/usr/bin/quorin");
    const auto configuration = [&](std::map<std::string, std::string> variables) {
        HostEnvironment env;
        env.variables = std::move(variables);
        env.home = folder.path;
        env.userDataFolder = folder.path / "data";
        return std::make_unique<HostConfiguration>(env);
    };
    {
        // The inner block destroys the queue before the check below, which counts on the queued
        // work being finished by then.
        WorkQueue background("com.quorin.login-item", 1);
        // The configuration dies with this statement, so work still queued must not refer to it.
        applyOpenAtLogin(true, *configuration({{"QUORIN_TEST_HARNESS", "1"}}), item, background);
        applyOpenAtLogin(true, *configuration({{"QUORIN_USER_DATA", "/tmp/x"}}), item, background);
    }
    EXPECT_FALSE(item.isEnabled());
    {
        WorkQueue background("com.quorin.login-item", 1);
        applyOpenAtLogin(true, *configuration({}), item, background);
    }
    EXPECT_TRUE(item.isEnabled());
}

} // namespace

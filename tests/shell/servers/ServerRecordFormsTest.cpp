/*
 * Checks the layer that turns stored JSON server records into what the rest of the app compares,
 * probes and shows. The tests build a record, store it with serverJson and expect the same results
 * as from the record itself.
 */
#include "shell/servers/ServerRecordForms.hpp"

#include "shell/servers/ShellServer.hpp"

#include <gtest/gtest.h>

namespace quorin {
namespace {

ShellServer record() {
    ShellServer server;
    server.origin = "https://notes.example.org";
    server.name = "Home notes";
    server.version = "1.4.0";
    server.urls = {"https://notes.example.org/app", "https://notes.example.org/convex",
                   "https://notes.example.org/site"};
    server.hostnames = {"10-0-0-5.example.net"};
    // Differs from the origin above, so the page form can show which of the two it presents.
    server.active = "https://10-0-0-5.example.net";
    return server;
}

TEST(ServerRecordFormsTest, TwoStoredFormsOfOneRecordDecodeAlike) {
    const ServerRecordForms forms;
    auto stored = serverJson(record());
    auto withExtra = stored;
    // An unknown key must not make two forms of one record differ, or the same server would look
    // changed.
    withExtra["written by a later version"] = true;
    ASSERT_TRUE(forms.decode(stored));
    EXPECT_EQ(forms.decode(withExtra), forms.decode(stored));
    EXPECT_EQ(forms.decode(stored), serverJson(record()));

    auto other = record();
    other.version = "1.5.0";
    EXPECT_NE(forms.decode(serverJson(other)), forms.decode(stored));
}

TEST(ServerRecordFormsTest, PresentsTheRecordAsTheServerRulesDo) {
    const ServerRecordForms forms;
    const auto stored = serverJson(record());
    EXPECT_EQ(forms.candidateOrigins(stored), ShellServer::candidateOrigins(record()));
    EXPECT_EQ(forms.pageForm(stored), placeOriginFromServer(record()));
    // The active origin takes the place of the added one in the page form.
    EXPECT_EQ(forms.pageForm(stored)["origin"], "https://10-0-0-5.example.net");
}

TEST(ServerRecordFormsTest, ARecordThatDoesNotDecodeHasNoFormsAndNoOrigins) {
    const ServerRecordForms forms;
    // A null, a bare text and an object lacking the other fields. They must give empty results
    // rather than throw.
    for (const auto& stored : {json::Json(nullptr), json::Json("https://notes.example.org"),
                               json::Json{{"origin", "https://notes.example.org"}}}) {
        EXPECT_EQ(forms.decode(stored), std::nullopt) << stored.dump();
        EXPECT_TRUE(forms.candidateOrigins(stored).empty());
        EXPECT_TRUE(forms.pageForm(stored).is_null());
    }
}

} // namespace
} // namespace quorin

/*
 * Pins what each provider name leads to: its label, its hosts and its endpoints, along with the
 * form encoding used for values sent to them. The lookups take the name as plain text and match
 * "dropbox" exactly; the other names tried get Google Drive's answer instead of an error. A caller
 * that must refuse unknown names therefore has to check them itself.
 */
#include "shell/cloud/CloudProviders.hpp"
#include "shell/cloud/CloudClientIds.hpp"
#include "shell/cloud/FormEncoding.hpp"
#include "shell/places/PlacesNeighbours.hpp"

#include <gtest/gtest.h>

using namespace quorin::cloud;

namespace {

// Matching is case-sensitive, so even "Dropbox" falls through to Google Drive, as does an empty
// name.
TEST(CloudProviders, DisplayNamesAreDropboxOrGoogleDrive) {
    EXPECT_EQ(displayName("dropbox"), "Dropbox");
    for (const auto* other : {"googleDrive", "Dropbox", "", "onedrive"})
        EXPECT_EQ(displayName(other), "Google Drive") << other;
}

// The places service hands out what the environment or the build gives; what it lacks leaves
// its provider out of this build.
TEST(CloudProviders, ThePlacesSettingsDecideTheAvailableProviders) {
    using quorin::places::CloudSettings;
    using Ids = std::vector<std::string>;
    EXPECT_EQ(
        availableProviders(clientIdsFrom(CloudSettings{"u", "key12345", "id.apps.googleusercontent.com"})),
        (Ids{"dropbox", "googleDrive"}));
    EXPECT_EQ(
        availableProviders(clientIdsFrom(CloudSettings{"u", std::nullopt, "id.apps.googleusercontent.com"})),
        (Ids{"googleDrive"}));
    EXPECT_EQ(availableProviders(clientIdsFrom(CloudSettings{"u", std::nullopt, std::nullopt})), Ids{});
}

TEST(CloudProviders, TheAllowedHostsDependOnTheToken) {
    using V = std::vector<std::string_view>;
    // For Dropbox the two lists share no host: the notify host is listed only without the token.
    // Google Drive has the same single host either way.
    EXPECT_EQ(allowedHosts("dropbox", true), (V{"api.dropboxapi.com", "content.dropboxapi.com"}));
    EXPECT_EQ(allowedHosts("dropbox", false), (V{"notify.dropboxapi.com"}));
    EXPECT_EQ(allowedHosts("googleDrive", true), (V{"www.googleapis.com"}));
    EXPECT_EQ(allowedHosts("anything", false), (V{"www.googleapis.com"}));
}

// A space becomes %20 and a literal plus %2B, so a plus sign never stands for a space. Text is
// escaped byte by byte, which turns the two UTF-8 bytes of é into %C3%A9.
TEST(FormEncoding, EveryReservedCharacterIsEscaped) {
    EXPECT_EQ(formEncode({{"grant_type", "refresh_token"}, {"refresh_token", "a+b/c=d&e f~g.h-i_j"}}),
              "grant_type=refresh_token&refresh_token=a%2Bb%2Fc%3Dd%26e%20f~g.h-i_j");
    EXPECT_EQ(formEncode({{"k", "é\n%"}}), "k=%C3%A9%0A%25");
    EXPECT_EQ(formEncode({{"empty", ""}}), "empty=");
    EXPECT_EQ(formEncode({}), "");
}

TEST(CloudProviders, EndpointsOfEachProvider) {
    EXPECT_EQ(tokenUrl("dropbox"), "https://api.dropboxapi.com/oauth2/token");
    EXPECT_EQ(tokenUrl("googleDrive"), "https://oauth2.googleapis.com/token");
    // Google takes the token in the address, so it must be escaped there. Dropbox's address leaves
    // it out.
    EXPECT_EQ(revokeUrl("googleDrive", "1/a+b"), "https://oauth2.googleapis.com/revoke?token=1%2Fa%2Bb");
    EXPECT_EQ(revokeUrl("dropbox", "x"), "https://api.dropboxapi.com/2/auth/token/revoke");
    EXPECT_EQ(accountUrl("dropbox"), "https://api.dropboxapi.com/2/users/get_current_account");
    EXPECT_EQ(accountUrl("googleDrive"),
              "https://www.googleapis.com/drive/v3/about?fields=user(emailAddress%2CdisplayName)");
}

} // namespace

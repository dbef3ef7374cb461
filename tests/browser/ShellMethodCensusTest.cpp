// Every shell method of the places, sign-in, servers, keys, reminders, fetches, cloud, library,
// assistant, provider-key, app-lock and file families answers in the program as wired: with a result, with
// its own error, or by waiting on a browser, never with "isn't in this build".
#include "shell/BridgeTexts.hpp"
#include "shell/ShellRouter.hpp"
#include "tests/browser/BrowserFixture.hpp"

#include <algorithm>

using namespace quorin;
using json::Json;

namespace {

class ShellMethodCensus : public quorin::testing::BrowserTest {};

TEST_F(ShellMethodCensus, EveryMethodOfThesePartsIsInTheBuild) {
    startPlaces();
    openWindow();
    ASSERT_TRUE(pageShows("document.body.dataset.host === 'ready'"));
    std::vector<std::string> methods;
    for (const auto method : shellMethodNames())
        methods.emplace_back(method);
    std::sort(methods.begin(), methods.end());

    // A call still waiting after a while (a sign-in waits on the browser) is in the build too.
    const auto missing =
        value(R"(
        const missing = [];
        for (const method of methods) {
            const waited = new Promise((done) => setTimeout(() => done(null), 2000));
            const answered = quorinShell.call(method, {}).then(() => null, (error) => error);
            const error = await Promise.race([answered, waited]);
            if (error && String(error.message).endsWith(suffix)) missing.push(method);
        }
        return missing;)",
              {{"methods", methods}, {"suffix", std::string(bridgeTexts::notInBuildSuffix)}});
    EXPECT_EQ(missing, Json::array()) << "of " << methods.size() << " methods";
}

} // namespace

#include "shell/ShellServerMethods.hpp"

namespace quorin::shellMethods {

Task<json::Json> placesLocalServers(ShellCall, LocalServers& servers) {
    const auto entries = co_await servers.list(localServersWait);
    auto list = json::Json::array();
    for (const auto& entry : entries)
        list.push_back(localServerJson(entry));
    co_return json::Json{{"servers", std::move(list)}};
}

} // namespace quorin::shellMethods

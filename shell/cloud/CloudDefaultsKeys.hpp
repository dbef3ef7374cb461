#pragma once
// The settings that keep the drive connection between launches.
#include <string>

namespace quorin::cloud::defaultsKeys {

inline const std::string provider = "quorin.cloud.provider";
// The account's e-mail or name, for display.
inline const std::string account = "quorin.cloud.account";
// "1" when the connection must be made again.
inline const std::string reconnect = "quorin.cloud.reconnect";
// "1" after a request could not reach the drive, until one does.
inline const std::string offline = "quorin.cloud.offline";

} // namespace quorin::cloud::defaultsKeys

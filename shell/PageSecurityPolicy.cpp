/*
 * Passes the request's inputs on to the server rules, which keeps the app scheme independent of
 * `ShellServer`.
 */
#include "shell/PageSecurityPolicy.hpp"

#include "shell/servers/ShellServer.hpp"

namespace quorin {

std::string pageSecurityPolicy(const PagePolicyInputs& inputs) {
    return ShellServer::contentSecurityPolicy(inputs.mode, inputs.serviceOrigin, inputs.extraConnect,
                                              inputs.server, inputs.signIn);
}

} // namespace quorin

// Arbitrary link texts: a deep link opens only page paths that lead back to the same deep
// link, and a classified link is in-app only with a path.
#include "fuzz/FuzzCheck.hpp"
#include "shell/AppLinks.hpp"

#include <string_view>

using namespace quorin;
using quorin::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto link = parseDeepLink(text, "quorin"); link && link->kind == DeepLink::Kind::open) {
        check(link->path.starts_with('/') && !link->path.starts_with("//"));
        check(appPageURL(link->path) == "app://quorin" + link->path);
        check(parseDeepLink("quorin:/" + link->path, "quorin") == link);
    }

    const auto target = classifyLink(text, "https://app.quorin.com");
    if (target.kind == LinkTarget::Kind::inApp) check(target.path.starts_with('/'));
    return 0;
}

#pragma once
// The desktop method table: the methods other services add by name, looked up before the
// methods the dispatcher carries out itself. The page learns what it may use from the feature
// names of its boot object; a family's features are listed only once every method of the family
// has a handler here, so a page is never told of a service this build cannot give. Filled on the
// main thread before the first page loads; entries are never removed.
#include "platform/Json.hpp"
#include "platform/Task.hpp"

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorin {

class DesktopAsks;
class DesktopRouter;

// Runs on the main thread with the call's options; answers the reply object or throws.
using DesktopHandler = std::function<Task<json::Json>(json::Json options, DesktopRouter& router)>;

// Methods that serve one feature of the page. Some feature names name a family, not a method.
struct DesktopFamily {
    std::vector<std::string_view> features;
    std::vector<std::string_view> methods;
};

// Every family the table may hold, in the order they are registered.
std::span<const DesktopFamily> desktopFamilies();

class DesktopMethods {
  public:
    // `features` is the set the boot object of every page lists.
    explicit DesktopMethods(std::set<std::string>& features) : features(features) {}
    DesktopMethods(const DesktopMethods&) = delete;
    DesktopMethods& operator=(const DesktopMethods&) = delete;

    // Replaces a handler of the same name.
    void add(const std::string& name, DesktopHandler handler);
    // The same for a method that answers although its service is not on this system: its
    // family's features are never listed, so the page offers nothing it cannot do.
    void addUnlisted(const std::string& name, DesktopHandler handler);
    // None for a name without a handler.
    const DesktopHandler* find(std::string_view name) const;

    // Set by the first registration of the desktop methods.
    bool registered = false;

  private:
    std::set<std::string>& features;
    std::map<std::string, DesktopHandler, std::less<>> handlers;
    std::set<std::string, std::less<>> unlisted;
};

// The desktop start-up wiring, once per table: the page's answers to native commands, and the
// "capabilities" page script for every page made afterwards.
void registerDesktopMethods(DesktopMethods& methods, std::vector<std::string>& scriptExtras,
                            DesktopAsks& asks);

} // namespace quorin

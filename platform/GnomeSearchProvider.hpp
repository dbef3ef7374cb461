#pragma once
// The program's results in the GNOME Shell search: the interface
// "org.gnome.Shell.SearchProvider2" exported on a D-Bus connection at one object path. The
// shell asks for the identifiers that match its terms, then for their names, and activates
// the one the person picks. Main thread only; calls are answered when their work ends.
#include "platform/DBusObject.hpp"
#include "platform/RunLoop.hpp"
#include "platform/Task.hpp"

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quorin {

struct SearchResultMeta {
    std::string id;
    std::string name;
    std::string description;
};

class GnomeSearchProvider {
  public:
    struct Handlers {
        // The identifiers that match every term, best first.
        std::function<Task<std::vector<std::string>>(std::vector<std::string> terms)> search;
        // The names of these identifiers; unknown ones are left out.
        std::function<Task<std::vector<SearchResultMeta>>(std::vector<std::string> ids)> metas;
        std::function<void(const std::string& id)> activate;
        // The person asked to see every result in the program itself.
        std::function<void(const std::vector<std::string>& terms)> launchSearch;
    };

    // Throws std::runtime_error when the connection refuses the object.
    GnomeSearchProvider(RunLoop& loop, GDBusConnection* connection, const std::string& objectPath,
                        Handlers handlers);
    GnomeSearchProvider(const GnomeSearchProvider&) = delete;
    GnomeSearchProvider& operator=(const GnomeSearchProvider&) = delete;

  private:
    static void onCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                       const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer self);
    void call(const std::string& method, GVariant* parameters, GDBusMethodInvocation* invocation);

    static const GDBusInterfaceVTable table;

    RunLoop& loop;
    // Shared with calls still being answered, which may end after the provider.
    std::shared_ptr<const Handlers> handlers;
    DBusObject object;
};

} // namespace quorin

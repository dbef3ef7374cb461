#pragma once
// The note query on D-Bus, for the desktop's launchers and scripts (Linux has no Shortcuts):
// the interface "com.quorin.Quorin.Notes" answers notes as (id, title, location) triples.
// Main thread only.
#include "platform/DBusObject.hpp"
#include "shell/search/NoteQuery.hpp"

#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

namespace quorin::search {

inline constexpr const char* noteQueryPath = "/com/quorin/Quorin/Notes";

class NoteQueryService {
  public:
    // The notes the three questions start from.
    using Source = std::function<std::vector<NoteEntity>()>;

    // Throws std::runtime_error when the connection refuses the object.
    NoteQueryService(GDBusConnection* connection, const std::string& objectPath, Source source);
    NoteQueryService(const NoteQueryService&) = delete;
    NoteQueryService& operator=(const NoteQueryService&) = delete;

  private:
    static void onCall(GDBusConnection*, const char* sender, const char* path, const char* interface,
                       const char* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                       gpointer self);

    static const GDBusInterfaceVTable table;

    Source source;
    DBusObject object;
};

} // namespace quorin::search

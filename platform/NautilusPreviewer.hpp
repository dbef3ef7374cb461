#pragma once
// The desktop's previewer on the session bus ("org.gnome.NautilusPreviewer", the file manager's
// quick look): it shows one file at a time, so the arrow keys it reports step through the
// files. It tells nobody when the user closes it. Where it is not on the bus, or refuses a
// file, the preview goes to the fallback instead.
#include "platform/Previewer.hpp"

#include <gio/gio.h>

#include <cstddef>
#include <memory>

namespace quorin {

class NautilusPreviewer final : public Previewer {
  public:
    static constexpr const char* busName = "org.gnome.NautilusPreviewer";
    static constexpr const char* objectPath = "/org/gnome/NautilusPreviewer";
    static constexpr const char* interfaceName = "org.gnome.NautilusPreviewer";

    // No connection: every preview goes to the fallback.
    NautilusPreviewer(GDBusConnection* connection, Previewer& fallback);
    ~NautilusPreviewer() override;
    NautilusPreviewer(const NautilusPreviewer&) = delete;
    NautilusPreviewer& operator=(const NautilusPreviewer&) = delete;

    void show(std::vector<std::filesystem::path> files, std::shared_ptr<Window> parent,
              std::function<void()> closed) override;
    void close() override;

  private:
    struct Preview;

    void showCurrent();
    static void onShown(GObject* source, GAsyncResult* result, gpointer preview);
    static void onSelection(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer self);

    GDBusConnection* connection;
    Previewer& fallback;
    guint selections = 0;
    // The preview the desktop's previewer shows or is asked to show; none once closed.
    std::shared_ptr<Preview> current;
};

} // namespace quorin

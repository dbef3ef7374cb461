#include "screens/DeskTabs.hpp"

#include "platform/ContinuousSleep.hpp"

#include <glib.h>

namespace quorin {

std::filesystem::path DeskTabs::defaultFile() {
    return std::filesystem::path(g_get_user_config_dir()) / "com.quorin.Quorin" / "desk-tabs.json";
}

DeskTabs::DeskTabs(RunLoop& loop, const Clock& clock, std::shared_ptr<Defaults> defaults)
    : loop(loop), clock(clock), defaults(std::move(defaults)) {}

DeskTabs::~DeskTabs() {
    if (pending) pending->cancel();
}

std::optional<TabsModel::Saved> DeskTabs::saved() {
    const std::string key(defaultsKey);
    const auto value = defaults->value(key);
    if (!value) return std::nullopt;
    if (auto record = decodeSaved(value->dump())) return record;
    if (defaults->set(std::string(damagedKey), *value)) defaults->remove(key);
    return std::nullopt;
}

void DeskTabs::save(const TabsModel& tabs) {
    if (pending) pending->cancel();
    pending.reset();
    const auto text = encodeSaved(tabs.saved());
    if (!text) return;
    defaults->set(std::string(defaultsKey), json::parse(*text));
}

void DeskTabs::changed(std::weak_ptr<const TabsModel> tabs) {
    if (pending) pending->cancel();
    pending = CancelToken();
    spawn(loop, later(this, std::move(tabs), *pending));
}

Task<void> DeskTabs::later(DeskTabs* self, std::weak_ptr<const TabsModel> tabs, CancelToken token) {
    // A spawned task starts on a later turn, and the store may be gone by then, or when the
    // pause ends: a store that goes cancels its token, so look at it before touching the store.
    if (token.isCancelled()) co_return;
    RunLoop& loop = self->loop;
    const Clock& clock = self->clock;
    co_await pauseContinuous(loop, clock, delay, token);
    if (token.isCancelled()) co_return;
    const auto model = tabs.lock();
    if (!model) co_return;
    self->save(*model);
}

} // namespace quorin

/*
 * Reports memory pressure in two ways. The constructor tries to set each kernel trigger; one that
 * is accepted becomes a Watch, whose descriptor wakes ready. One refused for lack of privilege is
 * sampled instead: a timer runs sample once per window, which compares the stall total with the
 * last one. Both ways end in `warned`, with the trigger's critical flag.
 */
#include "platform/PsiMemoryPressure.hpp"

#include "platform/Log.hpp"

#include <glib-unix.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quorin {
namespace {

const Log& memoryLog() {
    static const Log log("com.quorin.platform", "memory");
    return log;
}

} // namespace

std::string PsiTrigger::line() const {
    return std::string(kind) + " " + std::to_string(stall.count()) + " " +
           std::to_string(psiMemoryWindow.count());
}

// In "some avg10=0.00 avg60=0.00 avg300=0.00 total=1234" the kind "some" gives 1234. A missing
// row, a missing total, a negative number or one too large for 64 bits gives none.
std::optional<std::int64_t> psiStallTotal(std::string_view text, std::string_view kind) {
    std::size_t start = 0;
    while (start < text.size()) {
        // For a last row without a newline find gives npos, which min cuts to the text's size;
        // start then passes the end and the loop stops.
        const auto end = std::min(text.find('\n', start), text.size());
        const auto row = text.substr(start, end - start);
        start = end + 1;
        // The kind must be followed by a space, so a row whose first word merely begins with it is
        // not taken.
        if (!row.starts_with(kind) || row.size() == kind.size() || row[kind.size()] != ' ') continue;
        const auto at = row.find(" total=");
        if (at == std::string_view::npos) return std::nullopt;
        const auto digits = row.substr(at + 7);
        std::int64_t total = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), total);
        if (error != std::errc() || rest == digits.data() || total < 0) return std::nullopt;
        return total;
    }
    return std::nullopt;
}

PsiMemoryPressure::Source PsiMemoryPressure::pressureFile(std::string path) {
    Source source;
    // The descriptor is returned open because the trigger lives only as long as it does; the
    // caller has to close it.
    source.open = [path](const PsiTrigger& trigger) {
        const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return -1;
        // The kernel takes the trigger with its terminating zero.
        const auto line = trigger.line();
        if (::write(fd, line.c_str(), line.size() + 1) < 0) {
            // close may change errno, and the constructor reads it to tell a lack of privilege
            // from other refusals.
            const int failed = errno;
            ::close(fd);
            errno = failed;
            return -1;
        }
        return fd;
    };
    source.read = [path]() -> std::optional<std::string> {
        std::ifstream file(path);
        if (!file) return std::nullopt;
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    };
    return source;
}

PsiMemoryPressure::PsiMemoryPressure(RunLoop& loop, std::function<void(bool critical)> warned, Source chosen)
    : loop(loop), warned(std::move(warned)), source(std::move(chosen)) {
    // Read once before the triggers are tried; its totals become the starting points for the first
    // sample.
    const auto text = source.read ? source.read() : std::nullopt;
    for (const auto& trigger : psiMemoryTriggers) {
        const int fd = source.open(trigger);
        if (fd >= 0) {
            // Each Watch has its own allocation because GLib keeps a raw pointer to it, which must
            // stay valid when the vector grows.
            auto watch = std::make_unique<Watch>(Watch{this, fd, trigger.critical, 0});
            watch->source = g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_PRI | G_IO_ERR | G_IO_HUP),
                                          ready, watch.get());
            watches.push_back(std::move(watch));
            continue;
        }
        const int refusal = errno;
        const auto total = text ? psiStallTotal(*text, trigger.kind) : std::nullopt;
        const bool unprivileged = refusal == EPERM || refusal == EACCES;
        memoryLog().debug({"the memory pressure trigger \"", Log::Public(trigger.line()),
                           "\" was refused: ", Log::Public(std::strerror(refusal)),
                           unprivileged && total ? "; its stall total is read instead" : ""});
        // Any other refusal, or a total that can't be read, leaves this trigger unwatched.
        if (unprivileged && total) sampled.push_back({trigger, *total});
    }
    if (!sampled.empty()) timer = loop.postAfter(psiMemoryWindow, [this] { sample(); });
}

PsiMemoryPressure::~PsiMemoryPressure() {
    if (timer) loop.cancel(timer);
    for (const auto& watch : watches) {
        // The source goes before its descriptor is closed, so the main loop never polls a closed
        // or reused number.
        g_source_remove(watch->source);
        ::close(watch->fd);
    }
}

void PsiMemoryPressure::sample() {
    timer = 0;
    const auto text = source.read();
    std::vector<bool> told;
    for (auto& each : sampled) {
        const auto total = text ? psiStallTotal(*text, each.trigger.kind) : std::nullopt;
        if (!total) continue;
        // The totals count microseconds: from 1000000 to 1250000 is 250000, at least the 200000 of
        // the trigger, so it is told; up to 1150000 would not be.
        if (*total - each.total >= each.trigger.stall.count()) told.push_back(each.trigger.critical);
        each.total = *total;
    }
    // The next round is set and the totals are stored before `warned` is called, so the callback
    // finds the state complete.
    timer = loop.postAfter(psiMemoryWindow, [this] { sample(); });
    for (const bool critical : told)
        if (warned) warned(critical);
}

gboolean PsiMemoryPressure::ready(int, GIOCondition condition, void* data) {
    auto* watch = static_cast<Watch*>(data);
    auto& self = *watch->owner;
    if (condition & (G_IO_ERR | G_IO_HUP)) {
        // The pressure group is gone; its trigger will never fire again.
        ::close(watch->fd);
        // This frees the Watch, so it must not be used below. Returning G_SOURCE_REMOVE drops the
        // GLib source, and with the Watch gone the destructor won't remove it or close the
        // descriptor a second time.
        std::erase_if(self.watches, [watch](const auto& each) { return each.get() == watch; });
        return G_SOURCE_REMOVE;
    }
    if ((condition & G_IO_PRI) && self.warned) self.warned(watch->critical);
    return G_SOURCE_CONTINUE;
}

} // namespace quorin

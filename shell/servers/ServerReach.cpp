/*
 * Keeps each saved account on an origin of its server that answers. When the network becomes
 * usable, a pass goes through the accounts, probes the candidate origins of each server side by
 * side and saves a changed choice. The checking and again flags allow one pass at a time, with at
 * most one more queued behind it.
 */
#include "shell/servers/ServerReach.hpp"

#include "platform/Awaitables.hpp"
#include "platform/HttpClient.hpp"
#include "platform/Log.hpp"
#include "shell/places/SavedPlaces.hpp"

#include <utility>
#include <variant>
#include <vector>

namespace quorin {
namespace {

const Log& log() {
    static const Log instance("com.quorin.shell", "server-reach");
    return instance;
}

// The outcomes of one server's probes, by candidate, and who waits for the last of them.
struct Gathering {
    explicit Gathering(std::size_t count) : fits(count, false), left(count) {}
    std::vector<bool> fits;
    std::size_t left;
    std::optional<ReplyOnce<>> done;
};

// Takes its arguments by value, since it runs on its own after being spawned; the shared gathering
// lives until the last probe has let go of it.
Task<void> probeCandidate(ServerReach::Probe probe, std::string origin, ShellServer server,
                          std::shared_ptr<Gathering> gathering, std::size_t index) {
    bool fits = false;
    // A failure must not skip the countdown below, or the waiting caller would never resume.
    try {
        fits = ServerReach::documentFits(co_await probe(std::move(origin)), server);
    } catch (const std::exception&) {
        // A probe that fails is a candidate that does not answer.
    }
    gathering->fits[index] = fits;
    if (--gathering->left == 0) (*gathering->done)();
}

// A Problem and a transport error both give no document; the caller needs no reason.
Task<std::optional<json::Json>> fetchProbe(HttpClient& documents, std::string origin) {
    try {
        auto fetched =
            co_await ShellServer::fetchDocument(documents, std::move(origin), ServerReach::probeTimeLimit);
        if (auto* document = std::get_if<json::Json>(&fetched)) co_return std::move(*document);
    } catch (const HttpError&) {
    }
    co_return std::nullopt;
}

} // namespace

ServerReach::ServerReach(RunLoop& loop, std::shared_ptr<NetworkMonitor> monitor, places::SavedPlaces& places,
                         Probe probe)
    : loop(loop), monitor(std::move(monitor)), places(places), probe(std::move(probe)) {}

void ServerReach::start() {
    if (started) return;
    started = true;
    const std::weak_ptr<ServerReach> weak = weak_from_this();
    watching = monitor->watch([weak](bool satisfied) {
        if (const auto self = weak.lock()) self->pathChanged(satisfied);
    });
    // The watch reports through its handler; this posted call also looks at the present state, so
    // a network that is already up gets its first pass.
    loop.post([weak] {
        if (const auto self = weak.lock()) self->pathChanged(self->monitor->satisfied());
    });
}

void ServerReach::pathChanged(bool satisfied) {
    if (!satisfied) return;
    if (checking) {
        // However many notices arrive during a pass, they lead to one further pass.
        again = true;
        return;
    }
    beginCheck();
}

void ServerReach::beginCheck() {
    checking = true;
    spawn(loop, check());
}

void ServerReach::finishCheck() {
    checking = false;
    if (!again) return;
    // Cleared before the next pass starts, so that only a notice arriving during that pass asks
    // for another.
    again = false;
    beginCheck();
}

Task<void> ServerReach::check() {
    // Keeps the instance alive while the probes are awaited.
    const auto self = shared_from_this();
    try {
        const auto state = places.loadState();
        for (const auto& account : state.accounts) {
            const auto server = account.server ? serverFromJson(*account.server) : std::nullopt;
            // With fewer than two candidates there is nothing to switch to.
            if (!server || ShellServer::candidateOrigins(*server).size() < 2) continue;
            const auto reachable = co_await reachableOrigin(*server);
            // When no candidate fits, the saved choice stays as it is.
            if (!reachable) continue;
            const auto& inUse = server->active ? *server->active : server->origin;
            if (*reachable == inUse) continue;
            // The server's own origin is saved as no active origin. If B is active and the own
            // origin A is found, the saved value is emptied; if A is in use and B is found, B is
            // saved.
            const auto active = *reachable == server->origin ? std::nullopt : reachable;
            const auto place = "acct:" + account.userId;
            // The list is read again for the change: whatever changed it while the probes ran
            // is kept.
            places.setServerActive(place, active);
            if (onChange) onChange(place);
        }
    } catch (const std::exception& error) {
        log().error({"a reachability pass stopped: ", Log::Private(error.what())});
    }
    // Runs after an exception too; otherwise checking would stay set and no later pass could
    // begin.
    finishCheck();
}

Task<std::optional<std::string>> ServerReach::reachableOrigin(ShellServer server) {
    const auto candidates = ShellServer::candidateOrigins(server);
    // Without probes the countdown would never reach zero, and the wait below would not end.
    if (candidates.empty()) co_return std::nullopt;
    const auto gathering = std::make_shared<Gathering>(candidates.size());
    const auto startProbes = [&](ReplyOnce<> reply) {
        // Set before the first probe is spawned, because the last one to finish calls it.
        gathering->done = reply;
        for (std::size_t index = 0; index < candidates.size(); ++index)
            spawn(loop, probeCandidate(probe, candidates[index], server, gathering, index));
    };
    co_await awaitReply(loop, startProbes);
    // The order of the candidates decides, not the speed of their answers: with outcomes false,
    // true, true the second is returned, even if the third answered first.
    for (std::size_t index = 0; index < candidates.size(); ++index)
        if (gathering->fits[index]) co_return candidates[index];
    co_return std::nullopt;
}

bool ServerReach::documentFits(const std::optional<json::Json>& document, const ShellServer& server) {
    if (!document || !document->is_object()) return false;
    const auto kind = document->find("kind");
    if (kind == document->end() || !kind->is_string() || kind->get<std::string>() != "quorin-server")
        return false;
    // A server saved without an identity accepts a document of the right kind from whichever
    // server answers there.
    if (!server.serverId) return true;
    const auto connect = document->find("connect");
    if (connect == document->end() || !connect->is_object()) return false;
    const auto identity = connect->find("serverId");
    return identity != connect->end() && identity->is_string() &&
           identity->get<std::string>() == *server.serverId;
}

ServerReach::Probe ServerReach::defaultProbe(HttpClient& documents) {
    // The probe keeps a bare pointer, so the client must outlive it and the fetches it starts.
    return [documents = &documents](std::string origin) { return fetchProbe(*documents, std::move(origin)); };
}

} // namespace quorin

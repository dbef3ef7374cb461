/*
 * Reads application paths into routes, turns routes into the frame routes a window can show, and
 * compares and hashes them. fromWebRoute looks at no more than the first two pieces of a path and
 * wraps what it does not recognise, query included, in a web route. windowRoute later hands that
 * text to windowRouteOfPath, which tries the feature routes before the general frame route parser.
 * Equality and hashing pick the fields to read by kind, and the two switches must stay in step:
 * equal routes have to give equal hashes.
 */
#include "screens/ScreenRoute.hpp"

#include "screens/FeatureRoute.hpp"
#include "screens/PathEncoding.hpp"

#include "engine/contract/ValueSemantics.hpp"

namespace quorin {

namespace {

// The sizes are compared first so that one index is valid in both lists. Order counts: the same
// ids in another order are not equal.
bool equalTexts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!contract::equal(a[i], b[i])) return false;
    return true;
}

// A path that is no feature route, or is the notifications one, goes to FrameRoute::parse
// unchanged.
FrameRoute windowRouteOfPath(const std::string& path) {
    const auto feature = FeatureRoute::fromWebRoute(path);
    if (!feature) return FrameRoute::parse(path);
    switch (feature->kind()) {
    case FeatureRoute::Kind::tasks:
        return FrameRoute::tasks(feature->taskView());
    case FeatureRoute::Kind::calendar:
        // A query's day is not checked by the feature route; the frame route keeps only days
        // written as days.
        return FrameRoute::parse(FrameRoute::calendar(feature->date()).path());
    case FeatureRoute::Kind::search:
        return FrameRoute::search(feature->text());
    case FeatureRoute::Kind::noteBlock:
        // Only the id is passed on, so the frame route does not say which block was meant.
        return FrameRoute::note(decodedOrKept(feature->id()));
    case FeatureRoute::Kind::notifications:
        break;
    }
    return FrameRoute::parse(path);
}

} // namespace

// The name takes part, so the same folder under a new name is a different context. hashInto must
// cover the same three fields.
bool VeskContext::operator==(const VeskContext& other) const {
    return kind == other.kind && contract::equal(id, other.id) && contract::equal(name, other.name);
}

void VeskContext::hashInto(contract::Hasher& hasher) const {
    hasher.combine(static_cast<std::uint64_t>(kind));
    contract::hashInto(hasher, id);
    contract::hashInto(hasher, name);
}

// The constructor takes only a kind and a payload, so the factories with other fields set them
// afterwards.
ScreenRoute ScreenRoute::notes(ListView view) {
    ScreenRoute route(Kind::notes);
    route.list = view;
    return route;
}

ScreenRoute ScreenRoute::veskAI(std::optional<VeskContext> about) {
    ScreenRoute route(Kind::veskAI);
    route.context = std::move(about);
    return route;
}

ScreenRoute ScreenRoute::movePlaces(std::vector<std::string> folders, std::vector<std::string> notes) {
    ScreenRoute route(Kind::movePlaces);
    route.folderIds = std::move(folders);
    route.notesIds = std::move(notes);
    return route;
}

// The id goes into the payload and the name into second, which is why text() gives the id and
// name() the name.
ScreenRoute ScreenRoute::shareFolder(std::string id, std::string name) {
    ScreenRoute route(Kind::shareFolder, std::move(id));
    route.second = std::move(name);
    return route;
}

ScreenRoute ScreenRoute::fromWebRoute(std::string_view text) {
    const auto beforeQuery = pieces(text, '?');
    // When the split gives nothing, the text itself is used, so front() is not called on an empty
    // list.
    const std::string_view path = beforeQuery.empty() ? text : beforeQuery.front();
    const auto parts = pieces(path, '/');
    if (parts.empty()) return home();
    const auto first = parts[0];
    // Whether there is a second piece decides below between one item and its list: "folders/a%20b"
    // gives folder("a%20b"), still encoded, and "folders" gives allFolders().
    const std::optional<std::string> second =
        parts.size() > 1 ? std::optional<std::string>(std::string(parts[1])) : std::nullopt;
    // The query is kept here, as a web route must carry the path in full.
    const std::string whole(text);

    if (first == "home") return home();
    if (first == "notes") return notes(ListView::all);
    if (first == "drafts" || first == "unsorted") return notes(ListView::unsorted);
    if (first == "starred") return notes(ListView::starred);
    if (first == "archive") return notes(ListView::archive);
    if (first == "trash") return notes(ListView::trash);
    if (first == "templates") return notes(ListView::templates);
    if (first == "shared") return shared();
    if (first == "changes") return changes();
    if (first == "review" || first == "reviews") return reviews();
    // The graph route has no place for a query, so "graph?x=1" stays a web route and plain "graph"
    // becomes graph().
    if (first == "graph") return whole.find('?') != std::string::npos ? web(whole) : graph();
    if (first == "folders") return second ? folder(*second) : allFolders();
    // Without an id there is no route of their own for tags or d, so the path goes on as a web
    // route.
    if (first == "tags") return second ? tag(*second) : web(whole);
    if (first == "d") return second ? note(*second) : web(whole);
    return web(whole);
}

std::optional<FrameRoute> ScreenRoute::windowRoute() const {
    switch (what) {
    case Kind::home:
        return FrameRoute::home();
    case Kind::notes:
        return FrameRoute::notes(list);
    case Kind::folder:
        return FrameRoute::folder(decodedOrKept(payload));
    case Kind::tag:
        return FrameRoute::tag(decodedOrKept(payload));
    case Kind::allFolders:
        return FrameRoute::web("/folders");
    case Kind::shared:
        return FrameRoute::shared();
    case Kind::changes:
        return FrameRoute::changes();
    case Kind::reviews:
        return FrameRoute::web("/review");
    case Kind::graph:
        return FrameRoute::web("/graph");
    case Kind::search:
        // The prompt is not decoded, unlike the ids: fromWebRoute makes no search routes, and
        // decoding could change a percent sign in the prompt.
        return FrameRoute::search(payload);
    case Kind::note:
    // Both note kinds give the same frame route, so a host that wants a new tab must look at
    // kind() as well.
    case Kind::noteInNewTab:
        return FrameRoute::note(decodedOrKept(payload));
    case Kind::web:
        return windowRouteOfPath(payload);
    // These kinds are written out instead of using a default, so a compiler that warns about
    // unhandled enum values can point at a kind added later.
    case Kind::notifications:
    case Kind::places:
    case Kind::veskAI:
    case Kind::invite:
    case Kind::movePlaces:
    case Kind::shareFolder:
        break;
    }
    return std::nullopt;
}

bool ScreenRoute::operator==(const ScreenRoute& other) const {
    if (what != other.what) return false;
    // Only the fields that belong to the kind are compared; the kinds that carry nothing are equal
    // as soon as their kinds match.
    switch (what) {
    case Kind::notes:
        return list == other.list;
    case Kind::veskAI:
        return context == other.context;
    case Kind::movePlaces:
        return equalTexts(folderIds, other.folderIds) && equalTexts(notesIds, other.notesIds);
    case Kind::shareFolder:
        return contract::equal(payload, other.payload) && contract::equal(second, other.second);
    case Kind::folder:
    case Kind::tag:
    case Kind::search:
    case Kind::note:
    case Kind::invite:
    case Kind::noteInNewTab:
    case Kind::web:
        return contract::equal(payload, other.payload);
    case Kind::home:
    case Kind::allFolders:
    case Kind::shared:
    case Kind::changes:
    case Kind::reviews:
    case Kind::graph:
    case Kind::notifications:
    case Kind::places:
        break;
    }
    return true;
}

void ScreenRoute::hashInto(contract::Hasher& hasher) const {
    // The kind goes in first, so a folder and a note with the same id feed the hasher different
    // input.
    hasher.combine(static_cast<std::uint64_t>(what));
    switch (what) {
    case Kind::notes:
        contract::hashInto(hasher, list);
        break;
    case Kind::veskAI:
        // The byte records whether a context follows, which keeps a route without one apart from a
        // route with one.
        hasher.combineByte(context ? 1 : 0);
        if (context) context->hashInto(hasher);
        break;
    case Kind::movePlaces:
        contract::hashInto(hasher, folderIds);
        contract::hashInto(hasher, notesIds);
        break;
    case Kind::shareFolder:
        contract::hashInto(hasher, payload);
        contract::hashInto(hasher, second);
        break;
    case Kind::folder:
    case Kind::tag:
    case Kind::search:
    case Kind::note:
    case Kind::invite:
    case Kind::noteInNewTab:
    case Kind::web:
        contract::hashInto(hasher, payload);
        break;
    case Kind::home:
    case Kind::allFolders:
    case Kind::shared:
    case Kind::changes:
    case Kind::reviews:
    case Kind::graph:
    case Kind::notifications:
    case Kind::places:
        break;
    }
}

} // namespace quorin

/*
 * Builds the sidebar as header nodes with children, and ties nodes to routes through their ids. An
 * id is a prefix plus the folder or tag id, or "dest:" plus the route's path. route() and
 * folderId() cut the prefix off again, while selectionId() composes the same strings from a route,
 * so both directions must change together. Folder nesting takes two passes: folderTree() sorts
 * indexes into roots and child lists, then Outline::build() descends from each root.
 */
#include "screens/SidebarModel.hpp"

#include <map>
#include <set>

namespace quorin {

using contract::HomeRow;
using View = FrameRoute::ListView;

// The id must begin with the prefix of its kind: substr cuts by length without looking at the
// text, so "folder:ab" gives "ab", and an id shorter than the prefix would throw. Headers lead
// nowhere and give none.
std::optional<FrameRoute> SidebarNode::route() const {
    switch (kind) {
    case Kind::destination:
        return destination;
    case Kind::folder:
        return FrameRoute::folder(id.substr(SidebarModel::folderPrefix.size()));
    case Kind::tag:
        return FrameRoute::tag(id.substr(SidebarModel::tagPrefix.size()));
    case Kind::header:
        break;
    }
    return std::nullopt;
}

std::optional<std::string> SidebarNode::folderId() const {
    if (kind != Kind::folder) return std::nullopt;
    return id.substr(SidebarModel::folderPrefix.size());
}

namespace {

SidebarNode header(std::string_view id, std::string title) {
    SidebarNode node;
    node.id = std::string(id);
    node.title = std::move(title);
    return node;
}

SidebarNode destination(const FrameRoute& route, std::optional<std::int64_t> count = std::nullopt) {
    SidebarNode node;
    // The same form as the default case of selectionId(); a difference would leave the shown
    // destination without a matching row.
    node.id = "dest:" + route.path();
    node.kind = SidebarNode::Kind::destination;
    node.destination = route;
    node.title = route.fallbackTitle();
    node.symbol = route.symbol();
    node.count = count;
    return node;
}

std::optional<std::int64_t> rowCount(const std::optional<contract::HomeValue>& home, HomeRow::Id id) {
    if (!home) return std::nullopt;
    for (const auto& row : home->rows)
        if (row.id == id) {
            // A missing, zero or negative count becomes none, so the node carries only counts
            // above 0.
            if (row.count && *row.count > 0) return row.count;
            return std::nullopt;
        }
    return std::nullopt;
}

// Works on indexes into the caller's folders, which it holds by reference and must not outlive.
// One outline serves all roots, so that placed covers the whole tree.
struct Outline {
    const std::vector<contract::FolderNode>& folders;
    std::map<std::string, std::vector<std::size_t>> children;
    std::set<std::string> placed;

    SidebarNode build(std::size_t index) {
        const auto& folder = folders[index];
        // Marked before descending, so a folder below that repeats this id is skipped instead of
        // recursing without end.
        placed.insert(folder.id);
        std::vector<std::size_t> kids;
        // The list of kids is settled before any of them is built. Two siblings with one id
        // therefore both stay, but the second gets no children, as the first has placed them.
        for (const auto child : children[folder.id])
            if (!placed.contains(folders[child].id)) kids.push_back(child);
        SidebarNode node;
        node.id = std::string(SidebarModel::folderPrefix) + folder.id;
        node.kind = SidebarNode::Kind::folder;
        node.title = folder.name.empty() ? "Untitled folder" : folder.name;
        node.symbol = "folder";
        node.count = folder.noteCount;
        node.colorId = folder.color;
        node.sync = folder.sync;
        for (const auto child : kids)
            node.children.push_back(build(child));
        return node;
    }
};

} // namespace

// Roots and siblings keep the order of the input. With a (no parent), b (parent a) and c (parent
// x, not in the list), the roots are 0 and 2 and children[a] holds 1, so b is nested and c stands
// at the top.
std::vector<SidebarNode> SidebarModel::folderTree(const std::vector<contract::FolderNode>& folders) {
    std::set<std::string> ids;
    for (const auto& folder : folders)
        ids.insert(folder.id);
    Outline outline{folders, {}, {}};
    std::vector<std::size_t> roots;
    for (std::size_t i = 0; i < folders.size(); ++i) {
        const auto& parent = folders[i].parentId;
        // A folder whose parent is not in the list, or is itself, becomes a root; otherwise no
        // root would reach it and it would vanish.
        if (!parent || !ids.contains(*parent) || *parent == folders[i].id)
            roots.push_back(i);
        else
            outline.children[*parent].push_back(i);
    }
    std::vector<SidebarNode> nodes;
    for (const auto root : roots)
        nodes.push_back(outline.build(root));
    return nodes;
}

std::vector<SidebarNode> SidebarModel::sections(const std::optional<contract::SessionValue>& session,
                                                const std::optional<contract::HomeValue>& home,
                                                const std::optional<contract::FoldersTreeValue>& tree) {
    auto top = header(topHeader, "");
    top.children.push_back(destination(FrameRoute::home()));
    // Home decides once it is there, even against the session's capability. With neither value the
    // entry stays out.
    const bool catchUp = home ? home->catchUp.available : session && session->capabilities.ai;
    if (catchUp) top.children.push_back(destination(FrameRoute::catchUp()));
    top.children.push_back(destination(FrameRoute::notes(View::all), rowCount(home, HomeRow::Id::notes)));
    top.children.push_back(
        destination(FrameRoute::notes(View::unsorted), rowCount(home, HomeRow::Id::drafts)));
    // Unlike catch-up, sharing and changes are shown until a session says otherwise.
    if (!session || session->capabilities.sharing)
        top.children.push_back(destination(FrameRoute::shared(), rowCount(home, HomeRow::Id::shared)));
    if (!session || session->capabilities.changes)
        top.children.push_back(destination(FrameRoute::changes(), rowCount(home, HomeRow::Id::changes)));
    top.children.push_back(destination(FrameRoute::notes(View::starred)));

    auto folders = header(foldersHeader, "Folders");
    // The Folders header stays without a tree, just empty; the Tags header appears only when there
    // are tags.
    if (tree) folders.children = folderTree(tree->folders);

    std::vector<SidebarNode> out{std::move(top), std::move(folders)};
    // A present tree wins even when its tags are empty. The last branch is a temporary, so the
    // whole expression gives a copy, which the reference keeps alive.
    const auto& tags = tree ? tree->tags : home ? home->tags : std::vector<contract::TagRow>{};
    if (!tags.empty()) {
        auto section = header(tagsHeader, "Tags");
        for (const auto& tag : tags) {
            SidebarNode node;
            node.id = std::string(tagPrefix) + tag.id;
            node.kind = SidebarNode::Kind::tag;
            node.title = tag.name;
            node.symbol = "number";
            node.colorId = tag.color;
            section.children.push_back(std::move(node));
        }
        out.push_back(std::move(section));
    }
    auto more = header(moreHeader, "More");
    for (const auto view : {View::templates, View::archive, View::trash})
        more.children.push_back(destination(FrameRoute::notes(view)));
    out.push_back(std::move(more));
    return out;
}

// Search, note and web routes have no row of their own. The id of another route may still match no
// node, as with catch-up while it is left out.
std::optional<std::string> SidebarModel::selectionId(const FrameRoute& route) {
    switch (route.kind()) {
    case FrameRoute::Kind::search:
    case FrameRoute::Kind::note:
    case FrameRoute::Kind::web:
        return std::nullopt;
    case FrameRoute::Kind::folder:
        return std::string(folderPrefix) + route.text();
    case FrameRoute::Kind::tag:
        return std::string(tagPrefix) + route.text();
    default:
        return "dest:" + route.path();
    }
}

} // namespace quorin

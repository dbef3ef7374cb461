/*
 * Builds one hand-laid graph in memory and hands out a shared, read-only reference to it. Nodes
 * are placed by formula, two ellipses of linked notes and a wider scatter of loose ones, with
 * edges added along the way. Degrees are counted from the finished edge list, so that step follows
 * the last edge. The folders, clusters, suggestion and duplicate at the end are literals that must
 * agree with the ids made in the loops.
 */
#include "demo-engine/DemoGraph.hpp"

#include <array>
#include <cmath>
#include <map>
#include <numbers>

namespace quorin::demo {

using namespace contract;

namespace {

// In milliseconds, as day is. Times are counted back from this fixed point and not from a clock,
// so each run yields the same values.
constexpr double anchor = 1800000000000;
constexpr double day = 86400000;

// The first loop in build runs to a literal 8 and indexes this array, so both sizes change
// together. Fewer titles than slots would leave null pointers, which cannot become a std::string
// label.
constexpr std::array<const char*, 8> clusterTitles{"Team Space Website Idea #2",   "Hero titles ideas #2",
                                                   "Hero title ideas #1",          "Issues",
                                                   "Customer Target Flow",         "Team Space Website Ideas",
                                                   "In-house Products & Services", "Pricing page draft"};

constexpr std::array<const char*, 7> projectTitles{"Quorin",
                                                   "AI Assistant",
                                                   "Field notes app",
                                                   "Reading tracker",
                                                   "Garden sensors",
                                                   "Weekly review",
                                                   "Quill roadmap: from sketches to a shipped first version"};

constexpr std::array<const char*, 29> looseTitles{"Brainstorming",
                                                  "Drafts for the launch email",
                                                  "Reading list",
                                                  "Kyoto in November",
                                                  "Packing list",
                                                  "Trip budget",
                                                  "Ryokan options",
                                                  "Ideas",
                                                  "Q4 goals",
                                                  "Hiring plan",
                                                  "Interview questions",
                                                  "Invoices",
                                                  "Logo sketches",
                                                  "Typeface shortlist",
                                                  "Podcast outline",
                                                  "Recipes",
                                                  "Garden plan",
                                                  "Morning pages",
                                                  "Weekly groceries",
                                                  "Running log",
                                                  "Gift ideas",
                                                  "Old notes",
                                                  "Untitled",
                                                  "Book club",
                                                  "Tax documents",
                                                  "Bike repair",
                                                  "Conference notes",
                                                  "Apartment search",
                                                  "Website copy v3"};

// Degree is not a parameter: build sets it on the nodes once the edges are known.
GraphNode node(std::string id, std::string kind, std::string label, double x, double y,
               std::optional<std::string> folderId, std::optional<double> created,
               std::optional<double> updated, std::optional<std::int64_t> cluster, bool bridge) {
    return GraphNode{std::move(id), std::move(kind), std::move(label), x,     y, 0, std::move(folderId), {},
                     created,       updated,         cluster,          bridge};
}

GraphEdge edge(std::string source, std::string target, std::string kind) {
    // A mention, the other kind used here, is marked as inferred; a plain link is not.
    bool inferred = kind != "link";
    return GraphEdge{std::move(source), std::move(target), std::move(kind), inferred, anchor - 10 * day};
}

GraphValue build() {
    GraphValue graph{};
    graph.full = true;
    graph.upgrade = false;
    graph.truncated = false;
    const double pi = std::numbers::pi;
    // Eight steps of 45 degrees around (120, -120): a0 lands at (215, -120) and a2 at (120, -40).
    // The update time lies half as far back as the creation time, so a0 gets 40 and 20 days before
    // the anchor.
    for (int i = 0; i < 8; ++i) {
        double theta = 2 * pi * i / 8;
        graph.nodes.push_back(node("a" + std::to_string(i), "note", clusterTitles[i],
                                   120 + 95 * std::cos(theta), -120 + 80 * std::sin(theta), "f1",
                                   anchor - (40 - i) * day, anchor - (40 - i) * day / 2, 0, false));
    }
    // a0 is the hub of its group and ends with degree 7; a1 and a2 reach 2 through the extra link
    // between them.
    for (int i = 1; i <= 7; ++i)
        graph.edges.push_back(edge("a0", "a" + std::to_string(i), "link"));
    graph.edges.push_back(edge("a1", "a2", "link"));
    for (int j = 0; j < 7; ++j) {
        double theta = 2 * pi * j / 7 + 0.4;
        graph.nodes.push_back(node("b" + std::to_string(j), "note", projectTitles[j],
                                   -110 + 90 * std::cos(theta), 140 + 85 * std::sin(theta), "f2",
                                   anchor - (20 - j) * day, anchor - (20 - j) * day / 2, 1, false));
    }
    for (int j = 1; j <= 6; ++j)
        graph.edges.push_back(edge("b0", "b" + std::to_string(j), "link"));
    graph.edges.push_back(edge("b2", "b3", "link"));
    // The one direct link between the two groups. It brings b2 to degree 3, after its links to b0
    // and b3.
    graph.edges.push_back(edge("a3", "b2", "link"));
    // Has no cluster and is flagged as a bridge: a4 and b5 both mention it below, which joins the
    // two groups by a second path.
    graph.nodes.push_back(node("e_contact", "person", "Sample Contact", 10, 20, std::nullopt, std::nullopt,
                               std::nullopt, std::nullopt, true));
    graph.nodes.push_back(
        node("e_quill", "project", "Quill", -190, 250, std::nullopt, std::nullopt, std::nullopt, 1, false));
    graph.edges.push_back(edge("a4", "e_contact", "mention"));
    graph.edges.push_back(edge("b5", "e_contact", "mention"));
    graph.edges.push_back(edge("b6", "e_quill", "mention"));
    for (int k = 0; k < 29; ++k) {
        // Each note turns about 137.5 degrees past the one before, so neighbours in the list land
        // far apart. The radius stays from 300 to 555: k = 7 gives 116 + 196 = 312, which wraps to
        // 56, so r is 356.
        double theta = 2.399963 * k;
        // The spread is computed in 8 bits, as the layout was first drawn.
        double r = 300 + ((116 * (k / 5) + 28 * k) % 256);
        // Moves just k = 4, 13 and 22, by 260 to the right.
        double shift = k % 9 == 4 ? 260 : 0;
        graph.nodes.push_back(node("u" + std::to_string(k), "note", looseTitles[k],
                                   shift + r * std::cos(theta), 0.8 * r * std::sin(theta), std::nullopt,
                                   anchor - (k % 12) * day, anchor - (k % 12) * day / 2, std::nullopt,
                                   k % 3 == 0));
    }
    // Both ends of an edge count, so its direction makes no difference to the degree.
    std::map<std::string, std::int64_t> degrees;
    for (const auto& link : graph.edges) {
        ++degrees[link.source];
        ++degrees[link.target];
    }
    // The map yields 0 for an id that no edge names, as with the loose notes.
    for (auto& each : graph.nodes)
        each.degree = degrees[each.id];
    graph.folders = {GraphGroup{"f1", "Team site", "red"}, GraphGroup{"f2", "In-house Products", "blue"}};
    // The sizes are written by hand: a0 to a7 make the first 8, b0 to b6 with e_quill the second.
    graph.clusters = {GraphCluster{0, "Team Space", 8}, GraphCluster{1, "Side projects", 8}};
    // No edge joins a6 and b3, so the suggestion offers a link the graph does not have yet.
    graph.suggested = {GraphSuggestion{"a6", "b3", {"Lumen"}}};
    graph.duplicates = {GraphDuplicate{"a1", "a2", 82}};
    return graph;
}

} // namespace

// The first caller builds the static while others wait, and the reference stays valid until the
// program exits.
const GraphValue& demoGraph() {
    static const GraphValue graph = build();
    return graph;
}

} // namespace quorin::demo

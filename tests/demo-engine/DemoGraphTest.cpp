// The demo's fixed graph, whatever the arguments.
#include "tests/demo-engine/DemoFixture.hpp"

#include <map>

using namespace quorin;
using namespace quorin::testing;

TEST_F(DemoTest, TheGraphIsFixedAndItsDegreesCountTheEdges) {
    auto plain = run(client->query(
        contract::views::graph(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt)));
    // Fills in every argument that the first query left empty; the two answers must still be
    // equal.
    auto other = run(client->query(
        contract::views::graph("ws_team", std::vector<std::string>{"note"}, 2.0, 0.5, std::string("a0"))));
    EXPECT_TRUE(contract::equal(plain, other));
    EXPECT_EQ(plain.nodes.size(), 46u);
    EXPECT_EQ(plain.edges.size(), 19u);
    EXPECT_EQ(plain.folders.size(), 2u);
    EXPECT_TRUE(plain.tags.empty());
    EXPECT_EQ(plain.clusters.size(), 2u);
    EXPECT_EQ(plain.suggested.size(), 1u);
    EXPECT_EQ(plain.duplicates.size(), 1u);

    // Points into plain.nodes, so plain must stay unchanged while the map is in use.
    std::map<std::string, const contract::GraphNode*> byId;
    for (const auto& node : plain.nodes)
        byId[node.id] = &node;
    // A sample with known degrees, including u7, which has none.
    const std::map<std::string, std::int64_t> degrees{{"a0", 7}, {"a1", 2},        {"a5", 1},      {"b0", 6},
                                                      {"b2", 3}, {"e_contact", 2}, {"e_quill", 1}, {"u7", 0}};
    for (const auto& [id, degree] : degrees)
        EXPECT_EQ(byId.at(id)->degree, degree) << id;
    // With the formula used for u4 below, u0 has angle 0, so cosine 1 and sine 0 leave it on the x
    // axis at the base radius of 300.
    EXPECT_DOUBLE_EQ(byId.at("u0")->x, 300);
    EXPECT_DOUBLE_EQ(byId.at("u0")->y, 0);
    // u4 is pushed right by 260; its radius is 300 + (116 * 0 + 112) mod 256.
    EXPECT_NEAR(byId.at("u4")->x, 260 + 412 * std::cos(2.399963 * 4), 1e-9);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(byId.at("b6")->label.rfind("Quill", 0), 0u);
    // Inferred edges must be mentions; a mention that isn't inferred would pass.
    std::size_t inferred = 0;
    for (const auto& edge : plain.edges)
        if (edge.inferred) {
            ++inferred;
            EXPECT_EQ(edge.kind, "mention");
        }
    EXPECT_EQ(inferred, 3u);
    // Nodes name their cluster by number, and that number is used here as the index into clusters,
    // so both must keep the same order.
    auto inCluster1 = std::count_if(plain.nodes.begin(), plain.nodes.end(),
                                    [](const contract::GraphNode& node) { return node.cluster == 1; });
    EXPECT_EQ(inCluster1, plain.clusters[1].size);
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parser {

// Finds, in one pass over a text, which of many byte strings occur in it (Aho-Corasick).
// Built once from the store names of a keyword file, it answers the question that a scan of
// the names in file order answers: the first name, by position in the list, that occurs
// anywhere in the text. An empty name occurs in every text.
class StoreNameMatcher {
public:
    StoreNameMatcher() = default;
    explicit StoreNameMatcher(const std::vector<std::string_view>& names);

    // The lowest index i such that names[i] occurs in `text`, or -1 when none does.
    int firstMatch(std::string_view text) const;

private:
    static constexpr int kNone = INT32_MAX;

    struct Node {
        std::uint32_t firstEdge = 0;  // this node's edges: edges_[firstEdge, firstEdge+edgeCount)
        std::uint32_t edgeCount = 0;
        int fail = 0;             // longest proper suffix of this node's path that is a node
        int lowestHere = kNone;   // lowest index of a name that ends exactly at this node
        int lowestFound = kNone;  // lowest index of a name ending here or along the fail chain
    };
    struct Edge {
        unsigned char byte;
        int target;
    };

    static bool byteBelow(const Edge& edge, unsigned char byte) { return edge.byte < byte; }
    int child(int node, unsigned char byte) const;

    std::vector<Node> nodes_;
    std::vector<Edge> edges_;  // grouped by node, sorted by byte within each group
};

}  // namespace parser

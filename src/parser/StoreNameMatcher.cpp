#include "parser/StoreNameMatcher.h"

#include <algorithm>

namespace parser {

StoreNameMatcher::StoreNameMatcher(const std::vector<std::string_view>& names) {
    // With the names sorted, the names below one trie node form a contiguous range, and the
    // range splits into its children by the next byte. Taking the ranges breadth-first numbers
    // the nodes in breadth-first order and gives each node's edges one contiguous, sorted run.
    std::vector<int> sorted(names.size());
    for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = static_cast<int>(i);
    std::sort(sorted.begin(), sorted.end(), [&names](int a, int b) { return names[a] < names[b]; });

    struct Range {
        std::size_t begin, end, depth;  // names sorted[begin..end) share `depth` leading bytes
    };
    std::vector<Range> ranges{{0, sorted.size(), 0}};  // ranges[i] belongs to node i
    for (std::size_t node = 0; node < ranges.size(); ++node) {
        const Range range = ranges[node];
        Node current;
        current.firstEdge = static_cast<std::uint32_t>(edges_.size());
        std::size_t i = range.begin;
        for (; i < range.end && names[sorted[i]].size() == range.depth; ++i) {
            current.lowestHere = std::min(current.lowestHere, sorted[i]);  // ends at this node
        }
        while (i < range.end) {
            const auto byte = static_cast<unsigned char>(names[sorted[i]][range.depth]);
            std::size_t groupEnd = i + 1;
            while (groupEnd < range.end &&
                   static_cast<unsigned char>(names[sorted[groupEnd]][range.depth]) == byte) {
                ++groupEnd;
            }
            edges_.push_back({byte, static_cast<int>(ranges.size())});
            ranges.push_back({i, groupEnd, range.depth + 1});
            i = groupEnd;
        }
        current.edgeCount = static_cast<std::uint32_t>(edges_.size()) - current.firstEdge;
        nodes_.push_back(current);
    }

    // In breadth-first order a node's fail link and lowest match come after its parent's.
    nodes_[0].lowestFound = nodes_[0].lowestHere;
    for (std::size_t parent = 0; parent < nodes_.size(); ++parent) {
        for (std::uint32_t e = 0; e < nodes_[parent].edgeCount; ++e) {
            const Edge edge = edges_[nodes_[parent].firstEdge + e];
            int fail = 0;
            if (parent != 0) {
                int candidate = nodes_[parent].fail;
                while (candidate != 0 && child(candidate, edge.byte) < 0) {
                    candidate = nodes_[candidate].fail;
                }
                fail = std::max(child(candidate, edge.byte), 0);
            }
            Node& node = nodes_[edge.target];
            node.fail = fail;
            node.lowestFound = std::min(node.lowestHere, nodes_[fail].lowestFound);
        }
    }
}

int StoreNameMatcher::child(int node, unsigned char byte) const {
    const Node& n = nodes_[node];
    const Edge* begin = edges_.data() + n.firstEdge;
    const Edge* end = begin + n.edgeCount;
    const Edge* it = std::lower_bound(begin, end, byte,
                                      [](const Edge& e, unsigned char b) { return e.byte < b; });
    return (it != end && it->byte == byte) ? it->target : -1;
}

int StoreNameMatcher::firstMatch(std::string_view text) const {
    if (nodes_.empty()) return -1;
    int best = nodes_[0].lowestFound;
    int node = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        int next = child(node, byte);
        while (next < 0 && node != 0) {
            node = nodes_[node].fail;
            next = child(node, byte);
        }
        node = std::max(next, 0);
        best = std::min(best, nodes_[node].lowestFound);
    }
    return best == kNone ? -1 : best;
}

}  // namespace parser

#include "parser/StoreNameMatcher.h"

#include <algorithm>
#include <map>

namespace parser {

StoreNameMatcher::StoreNameMatcher(const std::vector<std::string_view>& names) {
    // Build the trie with ordered child maps, then flatten them into one sorted edge array:
    // a lookup is then a binary search over a few contiguous edges.
    std::vector<std::map<unsigned char, int>> children(1);
    std::vector<int> lowestHere(1, kNone);
    for (int index = 0; index < static_cast<int>(names.size()); ++index) {
        int node = 0;
        for (const char c : names[index]) {
            const auto byte = static_cast<unsigned char>(c);
            auto [it, inserted] = children[node].try_emplace(byte, 0);
            if (inserted) {
                it->second = static_cast<int>(children.size());
                children.emplace_back();
                lowestHere.push_back(kNone);
            }
            node = it->second;
        }
        lowestHere[node] = std::min(lowestHere[node], index);
    }

    nodes_.resize(children.size());
    for (std::size_t node = 0; node < children.size(); ++node) {
        nodes_[node].firstEdge = static_cast<std::uint32_t>(edges_.size());
        nodes_[node].edgeCount = static_cast<std::uint32_t>(children[node].size());
        nodes_[node].lowestHere = lowestHere[node];
        for (const auto& [byte, target] : children[node]) edges_.push_back({byte, target});
    }

    // Breadth-first: a node's fail link and its lowest match need its parent's to be done.
    nodes_[0].lowestFound = nodes_[0].lowestHere;
    std::vector<int> queue{0};
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const int parent = queue[head];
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
            queue.push_back(edge.target);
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

/*
 * Builds the graph of quoted includes from a source tree and finds its cycles. Read scans the
 * listed folders, looks for each include beside the file and then under each root, and records the
 * includes it cannot place. UnitsOf and FoldersOf collapse that file graph onto units or folders.
 * Groups finds the strongly connected parts with Tarjan's method, and Cycles walks the shortest
 * loop through the first member of each. Describe pairs the two lists by position, so both must
 * keep the same sorted order.
 */
#include "include_graph.hpp"

#include <algorithm>
#include <deque>
#include <fstream>
#include <functional>

namespace include_graph {

namespace fs = std::filesystem;

namespace {

// Only these three extensions are read; any other file under the folders is neither a node nor
// searched for includes.
bool IsSource(const fs::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h";
}

// The names of the quoted includes of a file, in order.
std::vector<std::string> QuotedIncludes(const fs::path& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // A line counts when, after optional blanks, it holds '#', optional blanks, "include",
        // optional blanks and a double quote. Angle-bracket includes and lines without a closing
        // quote are skipped. The scan goes line by line, so #if blocks and block comments make no
        // difference.
        size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
        const size_t open = line.find_first_not_of(" \t", i + 7);
        if (open == std::string::npos || line[open] != '"') continue;
        const size_t close = line.find('"', open + 1);
        if (close != std::string::npos) names.push_back(line.substr(open + 1, close - open - 1));
    }
    return names;
}

std::string Relative(const fs::path& p, const fs::path& top) {
    // Normalising both paths makes "a/../b.hpp" and "b.hpp" one node, and the generic form gives
    // forward slashes on every platform.
    return p.lexically_normal().lexically_relative(top.lexically_normal()).generic_string();
}

}  // namespace

Graph Read(const fs::path& top, const std::vector<std::string>& folders, const std::vector<std::string>& roots) {
    Graph graph;
    std::vector<fs::path> files;
    for (const std::string& folder : folders) {
        // A folder missing from the tree is skipped without a report.
        if (!fs::is_directory(top / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(top / folder)) {
            if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
        }
    }
    // Sorting fixes the order of the unresolved list and of the files read, whatever order the
    // directory iterator returns.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // Taking the map entry here gives every read file a node, even one with no includes.
        std::set<std::string>& out = graph.edges[Relative(file, top)];
        for (const std::string& name : QuotedIncludes(file)) {
            // The first existing candidate wins: beside the including file, then each root in the
            // order given. A file found under a root outside the scanned folders becomes a target
            // with no edges of its own.
            std::vector<fs::path> places{file.parent_path() / name};
            for (const std::string& root : roots) places.push_back(top / root / name);
            const auto found = std::find_if(places.begin(), places.end(),
                                            [](const fs::path& p) { return fs::is_regular_file(p); });
            if (found == places.end()) {
                graph.unresolved.push_back(Relative(file, top) + ": " + name);
            } else {
                out.insert(Relative(*found, top));
            }
        }
    }
    return graph;
}

namespace {

// The graph between the groups that name gives the files, without the edges
// inside a group.
Graph Grouped(const Graph& files, const std::function<std::string(const std::string&)>& name) {
    Graph graph;
    for (const auto& [file, includes] : files.edges) {
        // Every group holding a file gets a node. Edges that stay inside one group are dropped, so
        // a header including its own source does not make the unit include itself.
        std::set<std::string>& out = graph.edges[name(file)];
        for (const std::string& included : includes) {
            if (name(included) != name(file)) out.insert(name(included));
        }
    }
    return graph;
}

}  // namespace

Graph UnitsOf(const Graph& files) {
    // With no argument, replace_extension drops the extension, so "core/blit.cpp" and
    // "core/blit.hpp" both become "core/blit".
    return Grouped(files, [](const std::string& file) { return fs::path(file).replace_extension().generic_string(); });
}

Graph FoldersOf(const Graph& files) {
    // Files directly under the top folder all map to the empty folder name.
    return Grouped(files, [](const std::string& file) { return fs::path(file).parent_path().generic_string(); });
}

namespace {

const std::set<std::string>& Successors(const Graph& graph, const std::string& node) {
    // Included files that were never read themselves have no entry in edges; they get this empty
    // set instead of a new map entry.
    static const std::set<std::string> none;
    const auto it = graph.edges.find(node);
    return it == graph.edges.end() ? none : it->second;
}

}  // namespace

std::vector<std::vector<std::string>> Groups(const Graph& graph) {
    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::set<std::string> on_stack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> groups;
    int next = 0;
    auto successors = [&](const std::string& node) -> const std::set<std::string>& { return Successors(graph, node); };
    // index numbers nodes in visiting order. low is the smallest index reachable through nodes
    // still on the stack. The recursion goes as deep as the longest chain of unvisited includes.
    std::function<void(const std::string&)> visit = [&](const std::string& node) {
        index[node] = low[node] = next++;
        stack.push_back(node);
        on_stack.insert(node);
        for (const std::string& to : successors(node)) {
            if (!index.contains(to)) {
                visit(to);
                low[node] = std::min(low[node], low[to]);
            } else if (on_stack.contains(to)) {
                low[node] = std::min(low[node], index[to]);
            }
        }
        // A node whose low equals its own index is the root of a component; everything above it on
        // the stack belongs to that component.
        if (low[node] != index[node]) return;
        std::vector<std::string> group;
        std::string member;
        do {
            member = stack.back();
            stack.pop_back();
            on_stack.erase(member);
            group.push_back(member);
        } while (member != node);
        // A component of one node is kept only when that node includes itself.
        if (group.size() > 1 || successors(node).contains(node)) groups.push_back(group);
    };
    for (const auto& entry : graph.edges) {
        if (!index.contains(entry.first)) visit(entry.first);
    }
    // After sorting, the groups are ordered by their smallest member, and Cycles relies on that
    // same order.
    for (std::vector<std::string>& group : groups) std::sort(group.begin(), group.end());
    std::sort(groups.begin(), groups.end());
    return groups;
}

std::vector<std::vector<std::string>> Cycles(const Graph& graph) {
    auto successors = [&](const std::string& node) -> const std::set<std::string>& { return Successors(graph, node); };
    // Within each group, the shortest way from its first node back to itself.
    std::vector<std::vector<std::string>> cycles;
    for (const std::vector<std::string>& group : Groups(graph)) {
        const std::set<std::string> members(group.begin(), group.end());
        const std::string& start = group.front();
        std::map<std::string, std::string> came_from;
        // Breadth-first search from start, confined to the group's members, so the first way back
        // found is a shortest one.
        std::deque<std::string> queue{start};
        bool closed = false;
        std::string last;
        while (!queue.empty() && !closed) {
            const std::string node = queue.front();
            queue.pop_front();
            for (const std::string& to : successors(node)) {
                // Every member of a strongly connected group can reach start, so this always fires
                // before the queue empties.
                if (to == start) {
                    closed = true;
                    last = node;
                    break;
                }
                if (members.contains(to) && !came_from.contains(to)) {
                    came_from[to] = node;
                    queue.push_back(to);
                }
            }
        }
        std::vector<std::string> cycle{start};
        // Walks the parents from the last node back to start. For a -> b -> c -> a this gives {a,
        // c, b}; after the reverse it is {a, b, c}, and appending start gives {a, b, c, a}. For a
        // self-include, last is start, and the result is {a, a}.
        for (std::string node = last; node != start; node = came_from.at(node)) cycle.push_back(node);
        std::reverse(cycle.begin() + 1, cycle.end());
        cycle.push_back(start);
        cycles.push_back(cycle);
    }
    return cycles;
}

namespace {

std::string Joined(const std::vector<std::string>& nodes, const char* between) {
    std::string line;
    for (const std::string& node : nodes) line += (line.empty() ? "" : between) + node;
    return line;
}

}  // namespace

std::vector<std::string> Describe(const Graph& graph) {
    const auto groups = Groups(graph);
    const auto cycles = Cycles(graph);
    std::vector<std::string> lines;
    for (size_t i = 0; i < cycles.size(); ++i) {
        std::string line = Joined(cycles[i], " -> ");
        // A cycle lists its start twice, so it holds one entry more than its distinct nodes. For
        // group {a, b, c}, the cycle a -> b -> a has 3 entries and 4 > 3 adds the member list; a
        // cycle through all three has 4 entries and adds nothing.
        if (groups[i].size() + 1 > cycles[i].size())
            line += " (one of " + std::to_string(groups[i].size()) + " that include each other: " +
                    Joined(groups[i], ", ") + ")";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace include_graph

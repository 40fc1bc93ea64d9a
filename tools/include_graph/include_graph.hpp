// The graph of the project's own includes (#include "..."), read from the
// sources, and the cycles in it: a header that reaches itself through
// others cannot be read on its own, and its folder no longer sits above or
// below the others.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace include_graph {

struct Graph {
    // File -> the files it includes, paths relative to the top folder.
    std::map<std::string, std::set<std::string>> edges;
    // "file: name" for every quoted include found neither beside the file
    // nor under a root.
    std::vector<std::string> unresolved;
};

// Reads every .cpp, .hpp and .h under the folders (relative to top). A
// quoted include is looked for beside the including file first, then under
// each root (relative to top) in order, as the compiler does.
Graph Read(const std::filesystem::path& top, const std::vector<std::string>& folders,
           const std::vector<std::string>& roots);

// The same graph between units, a unit being a header with the source of
// the same name ("core/blit" for blit.hpp and blit.cpp): blit.cpp including
// held_draws.hpp, which includes blit.hpp, is a cycle between two units.
Graph UnitsOf(const Graph& files);

// The same graph between folders: an edge wherever a file of one includes a
// file of another.
Graph FoldersOf(const Graph& files);

// The groups of nodes that reach each other through their includes (two or
// more, or one that includes itself), each sorted, in order of their first.
std::vector<std::vector<std::string>> Groups(const Graph& graph);

// The shortest cycle through the first node of each group, in the order of
// Groups, written as the nodes in order with the first repeated at the end
// ("a -> b -> a"). A group can hold more nodes than its cycle: breaking
// that one cycle need not break up the group.
std::vector<std::vector<std::string>> Cycles(const Graph& graph);

// One line a group for a report: its shortest cycle, and every member when
// the group is larger ("a -> b -> a (one of 3 that include each other: a, b,
// c)"), since breaking that cycle alone would leave the rest.
std::vector<std::string> Describe(const Graph& graph);

}  // namespace include_graph

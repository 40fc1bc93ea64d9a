// Reports include cycles among the project's sources: files that include
// each other; with --units, units (a header and the source of its name) that
// do; with --folders, folders whose files include each other's. Exits 1 when
// it finds one, or an include it cannot find (the list of include folders
// below has gone stale). The tests run it with --units --folders.
//
//   include_cycles <source folder> [--units] [--folders]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "include_graph.hpp"

namespace {

// The folders searched and the include folders the CMake files give them.
const std::vector<std::string> kFolders = {"app", "bench", "content", "fuzz", "game",
                                           "platform", "tests", "tilemap", "tools"};
const std::vector<std::string> kRoots = {"",           "platform/include", "platform/src",       "tools",
                                         "tools/levels", "tools/shared",     "tools/include_graph", "tools/content",
                                         "content/art",  "tests",            "tests/game"};

int Report(const char* what, const include_graph::Graph& graph) {
    const std::vector<std::string> lines = include_graph::Describe(graph);
    for (const std::string& line : lines) std::printf("%s include cycle: %s\n", what, line.c_str());
    return lines.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool units = false, folders = false;
    for (int i = 2; i < argc; ++i) {
        units |= std::strcmp(argv[i], "--units") == 0;
        folders |= std::strcmp(argv[i], "--folders") == 0;
    }
    if (argc < 2 || argc - 2 != int{units} + int{folders}) {
        std::fprintf(stderr, "usage: include_cycles <source folder> [--units] [--folders]\n");
        return 2;
    }
    const include_graph::Graph files = include_graph::Read(argv[1], kFolders, kRoots);
    for (const std::string& missing : files.unresolved) std::printf("include not found: %s\n", missing.c_str());
    int faults = files.unresolved.empty() ? 0 : 1;
    faults |= Report("file", files);
    if (units) faults |= Report("unit", include_graph::UnitsOf(files));
    if (folders) faults |= Report("folder", include_graph::FoldersOf(files));
    if (faults == 0) std::printf("%zu files, no include cycle\n", files.edges.size());
    return faults;
}

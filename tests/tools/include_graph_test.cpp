// The include graph: quoted includes found where the compiler finds them,
// and every cycle reported between files, units and folders, with nothing
// reported where the includes only run one way.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "include_graph.hpp"
#include "support/scratch_dir.hpp"

namespace {

using Cycles = std::vector<std::vector<std::string>>;

// Each case writes its files under src/ of a fresh scratch dir and compares cycles at three
// levels: files, units (paths without extension, so x.hpp and x.cpp are one unit, as the expected
// values show) and folders.
TEST(IncludeGraph, CyclesAreFoundBetweenFilesUnitsAndFolders) {
    struct Case {
        const char* what;
        // Keys are relative to src/, while expected cycles name paths from the scratch root, hence
        // the src/ prefix there.
        std::map<std::string, std::string> files;  // path under src/ -> text
        // A cycle repeats its first path at its end; an empty list means no cycle is expected at
        // that level.
        Cycles files_cycles, unit_cycles, folder_cycles;
    };
    // The self-including header gives a file cycle but no unit cycle, the x.cpp case only a unit
    // cycle, and the folder case spells "# include" with a space, which must be read too.
    const std::vector<Case> cases = {
        {"a chain one way",
         {{"a/x.hpp", "#include \"y.hpp\"\n"}, {"a/y.hpp", "#include \"z.hpp\"\n"}, {"a/z.hpp", ""}},
         {}, {}, {}},
        {"two headers including each other",
         {{"a/x.hpp", "#include \"y.hpp\"\n"}, {"a/y.hpp", "#pragma once\n#include \"x.hpp\"\n"}},
         {{"src/a/x.hpp", "src/a/y.hpp", "src/a/x.hpp"}},
         {{"src/a/x", "src/a/y", "src/a/x"}}, {}},
        {"a header including itself", {{"a/x.hpp", "#include \"x.hpp\"\n"}}, {{"src/a/x.hpp", "src/a/x.hpp"}},
         {}, {}},
        {"three headers round",
         {{"a/x.hpp", "#include \"y.hpp\"\n"}, {"a/y.hpp", "#include \"z.hpp\"\n"}, {"a/z.hpp", "#include \"x.hpp\"\n"}},
         {{"src/a/x.hpp", "src/a/y.hpp", "src/a/z.hpp", "src/a/x.hpp"}},
         {{"src/a/x", "src/a/y", "src/a/z", "src/a/x"}}, {}},
        {"a source including a header that includes the source's header",
         {{"a/x.hpp", ""}, {"a/x.cpp", "#include \"x.hpp\"\n#include \"y.hpp\"\n"}, {"a/y.hpp", "#include \"x.hpp\"\n"}},
         {}, {{"src/a/x", "src/a/y", "src/a/x"}}, {}},
        {"two folders including each other through the root",
         {{"a/x.hpp", "#include \"b/y.hpp\"\n"}, {"b/y.hpp", ""}, {"b/z.cpp", "# include \"a/w.hpp\"\n"}, {"a/w.hpp", ""}},
         {}, {}, {{"src/a", "src/b", "src/a"}}},
        {"system and commented includes are not followed",
         {{"a/x.hpp", "#include <y.hpp>\n// #include \"y.hpp\"\n"}, {"a/y.hpp", "#include \"x.hpp\"\n"}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::ScratchDir dir;
        for (const auto& [path, text] : c.files) dir.write("src/" + path, text);
        // Arguments: the root, the folders scanned, and the folders searched in order for includes
        // not found beside their file.
        const include_graph::Graph graph = include_graph::Read(dir.path(), {"src"}, {"src"});
        // Every quoted include in these cases exists, so none may be left unresolved.
        EXPECT_TRUE(graph.unresolved.empty());
        EXPECT_EQ(include_graph::Cycles(graph), c.files_cycles);
        EXPECT_EQ(include_graph::Cycles(include_graph::UnitsOf(graph)), c.unit_cycles);
        EXPECT_EQ(include_graph::Cycles(include_graph::FoldersOf(graph)), c.folder_cycles);
    }
}

TEST(IncludeGraph, AGroupHoldsEveryFileThatReachesTheOthersBesideItsShortestCycle) {
    // x and y include each other, and x is reached again through z as well:
    // breaking x -> y -> x alone would leave x -> y -> z -> x. w only
    // includes the group; p and q are a group of their own.
    testing_support::ScratchDir dir;
    dir.write("src/x.hpp", "#include \"y.hpp\"\n");
    dir.write("src/y.hpp", "#include \"x.hpp\"\n#include \"z.hpp\"\n");
    dir.write("src/z.hpp", "#include \"x.hpp\"\n");
    dir.write("src/w.hpp", "#include \"x.hpp\"\n");
    dir.write("src/q.hpp", "#include \"p.hpp\"\n");
    dir.write("src/p.hpp", "#include \"q.hpp\"\n");
    const include_graph::Graph graph = include_graph::Read(dir.path(), {"src"}, {"src"});
    // Groups are sorted member lists, sorted among themselves too; w, which only includes into a
    // group, belongs to none.
    EXPECT_EQ(include_graph::Groups(graph),
              (Cycles{{"src/p.hpp", "src/q.hpp"}, {"src/x.hpp", "src/y.hpp", "src/z.hpp"}}));
    // One shortest cycle per group, starting at its first member, not every cycle in it.
    EXPECT_EQ(include_graph::Cycles(graph),
              (Cycles{{"src/p.hpp", "src/q.hpp", "src/p.hpp"}, {"src/x.hpp", "src/y.hpp", "src/x.hpp"}}));
    // The group's size and members are added only when the group holds more files than the cycle
    // shown.
    EXPECT_EQ(include_graph::Describe(graph),
              (std::vector<std::string>{"src/p.hpp -> src/q.hpp -> src/p.hpp",
                                        "src/x.hpp -> src/y.hpp -> src/x.hpp (one of 3 that include each other: "
                                        "src/x.hpp, src/y.hpp, src/z.hpp)"}));
}

TEST(IncludeGraph, AnIncludeIsFoundBesideItsFileFirstThenUnderTheRootsInOrder) {
    testing_support::ScratchDir dir;
    dir.write("src/a/x.cpp", "#include \"y.hpp\"\n#include \"z.hpp\"\n#include \"gone.hpp\"\n");
    dir.write("src/a/y.hpp", "");
    // src/y.hpp would match y.hpp through the root too; the edge must go to src/a/y.hpp beside the
    // including file.
    dir.write("src/y.hpp", "");
    dir.write("inc/z.hpp", "");
    // z.hpp exists under both inc and more; the expected edge to inc/z.hpp shows roots are tried
    // in order and the first hit wins.
    dir.write("more/z.hpp", "");
    const include_graph::Graph graph = include_graph::Read(dir.path(), {"src"}, {"src", "inc", "more"});
    EXPECT_EQ(graph.edges.at("src/a/x.cpp"), (std::set<std::string>{"src/a/y.hpp", "inc/z.hpp"}));
    // An unresolved entry reads as the including file, a colon, and the include as written; such
    // an include adds no edge.
    EXPECT_EQ(graph.unresolved, std::vector<std::string>{"src/a/x.cpp: gone.hpp"});
}

}  // namespace

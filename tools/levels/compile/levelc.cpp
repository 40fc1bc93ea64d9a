// Level compiler: content/levels/*.lvl -> data/levels/<n>.fmp and data/levels.dat.
//
//   levelc <legend.txt> <levels folder> <game folder>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

#include "compile.hpp"
#include "shared/level_source.hpp"

// Needs exactly three arguments; otherwise it prints usage and exits 2. It writes each level as
// data/levels/<number>.fmp, then the level table. Any std::exception, from loading or writing,
// prints its message and exits 1, possibly after some .fmp files were already written.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: levelc <legend.txt> <levels folder> <game folder>\n");
        return 2;
    }
    try {
        const levels::Legend legend = levels::Legend::Load(argv[1]);
        const std::vector<levels::LevelSource> all = levels::LoadLevels(argv[2], legend);
        const std::string game = argv[3];
        std::filesystem::create_directories(game + "/data/levels");
        for (const levels::LevelSource& lv : all) {
            const fmp::Map map = levels::CompileLevel(lv);
            fmp::WriteFile(game + "/data/levels/" + std::to_string(lv.number) + ".fmp", map);
        }
        // Opened in binary so the table's \n line ends are written unchanged on every platform;
        // the flush result is the only check that the write succeeded.
        std::ofstream dat(game + "/data/levels.dat", std::ios::binary);
        dat << levels::LevelsDat(all);
        if (!dat.flush()) throw levels::LevelError(game + "/data/levels.dat: cannot be written");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Level checker: tests every compiled level of a game folder as the game
// reads it; messages point into the level sources when they are given.
//
//   levelcheck <game folder> [<legend.txt> <levels folder>] [--tables <folder>] [--level <n>] [--stamp <file>]
//              [--margins-as-warnings] [--human-rules-as-warnings] [--deadly-windows]
//
// --margins-as-warnings prints breaches of the margin rules (room to spare
// on every needed move) as warnings that do not fail the check;
// --human-rules-as-warnings does the same for the rules of a person's timing
// and eyes (deadly jumps, waiting elevators, a calm start, backdrops,
// liquids), for a level being reworked.
// --deadly-windows prints, per level, the take-offs in a row of the
// tightest jump the way uses whose miss costs a life.
#include <cstdio>
#include <exception>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "check.hpp"
#include "game_files.hpp"
#include "plat/headless.hpp"
#include "shared/level_source.hpp"
#include "tilemap/tilemap.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string stamp, tables;
    int only = 0;
    bool margin_warnings = false, human_warnings = false, windows = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--stamp" && i + 1 < argc) stamp = argv[++i];
        else if (a == "--tables" && i + 1 < argc) tables = argv[++i];
        else if (a == "--level" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--margins-as-warnings") margin_warnings = true;
        else if (a == "--human-rules-as-warnings") human_warnings = true;
        else if (a == "--deadly-windows") windows = true;
        else args.push_back(a);
    }
    if (args.size() != 1 && args.size() != 3) {
        std::fprintf(stderr, "usage: levelcheck <game folder> [<legend.txt> <levels folder>] [--tables <folder>] [--level <n>] [--stamp <file>]"
                             " [--margins-as-warnings] [--human-rules-as-warnings] [--deadly-windows]\n");
        return 2;
    }
    const std::string game = args[0];
    int failures = 0, warned = 0;
    try {
        std::vector<levels::LevelSource> sources;
        if (args.size() == 3) sources = levels::LoadLevels(args[2], levels::Legend::Load(args[1]));
        const levels::Physics physics = levels::ReadPhysics(tables.empty() ? game + "/data" : tables);
        const levels::Table table = levels::ReadTable(game + "/data/levels.dat", "id");
        plat::HeadlessConfig config;
        config.root = game;
        config.journal = false;
        plat::InstallHeadless(config);
        std::vector<levels::CheckInput> inputs;
        for (int n = 1; n <= 16; ++n) {
            if (only && n != only) continue;
            const std::string file = game + "/data/levels/" + std::to_string(n) + ".fmp";
            auto row = table.find(n);
            if (row == table.end() || !row->second.count("time")) {
                std::fprintf(stderr, "%s/data/levels.dat: level %d has no time value\n", game.c_str(), n);
                ++failures;
                continue;
            }
            std::shared_ptr<MappyMap> map;
            try {
                map = levels::LoadCompiledMap(n);
            } catch (const levels::LevelError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                ++failures;
                continue;
            }
            levels::CheckInput in = levels::CheckInputOf(*map, n, std::atoi(row->second.at("time").c_str()), file);
            for (auto [key, shown] : {std::pair{"fg", &in.fg}, std::pair{"mg", &in.mg}})
                if (row->second.count(key)) *shown = std::atoi(row->second.at(key).c_str());
            for (const auto& s : sources)
                if (s.number == n) levels::PointIntoSource(in, s);
            inputs.push_back(std::move(in));
        }
        // The levels are independent: check them side by side.
        std::vector<std::vector<std::string>> margin_breaches(inputs.size()), human_breaches(inputs.size());
        std::vector<int> tightest(inputs.size(), -1);
        std::vector<std::future<std::vector<std::string>>> results;
        for (size_t i = 0; i < inputs.size(); ++i)
            results.push_back(std::async(std::launch::async, [&, i] {
                return levels::CheckLevel(inputs[i], physics, nullptr, margin_warnings ? &margin_breaches[i] : nullptr,
                                          human_warnings ? &human_breaches[i] : nullptr, &tightest[i]);
            }));
        for (size_t i = 0; i < results.size(); ++i) {
            for (const std::string& problem : results[i].get()) {
                std::fprintf(stderr, "%s\n", problem.c_str());
                ++failures;
            }
            for (const auto* list : {&margin_breaches[i], &human_breaches[i]})
                for (const std::string& w : *list) {
                    std::fprintf(stderr, "%s (warning)\n", w.c_str());
                    ++warned;
                }
            if (windows) {
                if (tightest[i] < 0)
                    std::printf("level %d: no jump the way uses costs a life when missed\n", inputs[i].number);
                else
                    std::printf("level %d: tightest deadly jump %d frames\n", inputs[i].number, tightest[i]);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (warned) std::fprintf(stderr, "levelcheck: %d breach(es), let through as warnings\n", warned);
    if (failures) {
        std::fprintf(stderr, "levelcheck: %d problem(s)\n", failures);
        return 1;
    }
    if (!stamp.empty()) std::ofstream(stamp) << "all levels pass\n";
    return 0;
}

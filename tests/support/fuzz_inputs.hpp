// The inputs a fuzz target's replay test runs: its committed seeds and
// every input it ever found a fault with.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace testing_support {

// The files under fuzz/corpus/<corpus> and fuzz/regressions/<target> of the
// source tree, in name order.
inline std::vector<std::filesystem::path> FuzzTargetInputs(const std::filesystem::path& source_dir,
                                                           const std::string& corpus, const std::string& target) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& sub : {std::filesystem::path("fuzz/corpus") / corpus,
                                             std::filesystem::path("fuzz/regressions") / target}) {
        const std::filesystem::path dir = source_dir / sub;
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace testing_support

/*
 * Gives each test its own empty temporary folder named after the running test plus a random
 * number, and removes it with everything inside on destruction; write and read take paths relative
 * to that folder.
 */
#include "support/scratch_dir.hpp"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace testing_support {

ScratchDir::ScratchDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
    // Parameterised test names contain '/', which would otherwise make nested folders.
    for (char& c : name)
        if (c == '/') c = '_';
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("brackenwyn-" + name + "-" + std::to_string(rd() % 1000000));
    // Clears any leftover folder with the same name so the test starts empty.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

std::string ScratchDir::read(const std::string& relative) const {
    std::ifstream in(path_ / relative, std::ios::binary);
    // A missing file leaves the stream failed, giving an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace testing_support

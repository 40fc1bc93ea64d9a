// A file of any size that costs next to nothing on disk: zeros (a hole) but
// for the given text, which ends at its last byte.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

// False when the file could not be made so.
inline bool WriteSparseFile(const std::filesystem::path& path, int64_t size, const std::string& tail) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const auto length = static_cast<int64_t>(tail.size());
    bool ok = size >= length && ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
              ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(size - length)) == length;
    ok = ::close(fd) == 0 && ok;
    return ok;
}

}  // namespace testing_support

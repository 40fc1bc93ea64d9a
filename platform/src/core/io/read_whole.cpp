/*
 * Reads a whole file or stream into a string, refusing anything over the media file limit, and
 * checks whether a stream yields given bytes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/shared/internal.hpp"
#include "core/shared/media_budget.hpp"

namespace plat::detail {

// Opened without blocking, so a pipe put where a file should be cannot hold
// the thread up; only a regular file is then read.
bool ReadWholeFile(const std::string& file, std::string& bytes, MediaClaim* claim) {
    bytes.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // The size is checked and charged to the claim before the buffer is sized, so a file over
    // either limit costs no memory; a file that shrinks while being read ends the loop short and
    // fails.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostMediaFileBytes &&
              (!claim || claim->Add(st.st_size));
    if (ok) {
        bytes.resize(static_cast<size_t>(st.st_size));
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        ok = done == bytes.size();
    }
    ::close(fd);
    return ok;
}

bool ReadWholeStream(const Stream& stream, std::string& bytes, std::string& why) {
    bytes.clear();
    const int64_t size = StreamSize(stream);
    if (size > kMostMediaFileBytes) {
        why = "is larger than " + std::to_string(kMostMediaFileBytes >> 20) + " MB";
        return false;
    }
    // A negative size gives an empty string, and the string is then cut to what ReadBytes gave, so
    // a short read still returns true.
    bytes.resize(static_cast<size_t>(std::max<int64_t>(size, 0)));
    bytes.resize(static_cast<size_t>(std::max<int64_t>(ReadBytes(stream, bytes.data(), size), 0)));
    return true;
}

bool StreamGives(const Stream& stream, const std::string& bytes) {
    // The bytes are compared in 64 KiB pieces that consume the stream: 100,000 bytes are read as
    // 65,536 then 34,464. An empty string matches at once.
    char piece[1 << 16];
    for (size_t done = 0; done < bytes.size();) {
        const int64_t want = static_cast<int64_t>(std::min(sizeof piece, bytes.size() - done));
        if (ReadBytes(stream, piece, want) != want || std::memcmp(piece, bytes.data() + done, want) != 0)
            return false;
        done += static_cast<size_t>(want);
    }
    return true;
}

}  // namespace plat::detail

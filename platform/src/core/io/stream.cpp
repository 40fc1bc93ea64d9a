// Byte streams on files: one character per byte, no text translation.
// A file is read a block at a time into the stream's own buffer, so a line
// or a byte costs no call to the system. A file opened for writing is
// written beside itself and takes the old one's place only once all of it
// is written, so a full disk or a crash while saving leaves the old file as
// it was.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/shared/internal.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace plat {

struct StreamData {
    static constexpr size_t kBlock = 1 << 16;

    std::FILE* file = nullptr;  // when writing
    int fd = -1;                // when reading
    std::string path;  // as the program named it
    int64_t size = 0;  // of the file when opened for reading; grows with writes
    int64_t pos = 0;
    bool writing = false;
    // A read came up short: the file ended before its size said, or the
    // read failed. Reading is over until the next seek, whatever the size.
    bool ended = false;

    // The block read last: block[next, end) are the file's bytes from pos on.
    std::unique_ptr<char[]> block;
    size_t next = 0;
    size_t end = 0;

    // Writing through a stand-in: the file being written, and the one it
    // replaces when closed. Empty when writing straight into the file.
    std::string stand_in;
    std::string target;
    bool write_failed = false;  // a write came up short
    bool closed_well = true;

    ~StreamData() { close(); }
    bool open() const { return file || fd >= 0; }
    // Reads the next block; false at the end of the file or on a failure.
    bool refill() {
        if (!block) block = std::make_unique<char[]>(kBlock);
        next = end = 0;
        const ssize_t got = read_some(block.get(), kBlock);
        if (got <= 0) return false;
        end = static_cast<size_t>(got);
        return true;
    }
    ssize_t read_some(char* dst, size_t n) {
        ssize_t got;
        do {
            got = ::read(fd, dst, n);
        } while (got < 0 && errno == EINTR);
        return got;
    }
    // True when everything written is in place.
    bool close() {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
            block.reset();
            next = end = 0;
        }
        if (!file) return closed_well;
        bool ok = !write_failed;
        if (writing) ok = std::fflush(file) == 0 && ok;
        if (!stand_in.empty()) ok = ::fsync(fileno(file)) == 0 && ok;
        ok = std::fclose(file) == 0 && ok;
        file = nullptr;
        if (!stand_in.empty()) {
            if (ok) ok = std::rename(stand_in.c_str(), target.c_str()) == 0;
            if (!ok) ::unlink(stand_in.c_str());
            stand_in.clear();
        }
        closed_well = ok;
        return ok;
    }
};

namespace {

// Put between the name of the file written and mkstemp's six characters, so
// that no file of the player's can be taken for one of ours.
constexpr const char kStandInMarker[] = ".brackenwyn-unfinished-";

// The file a write of the resolved path replaces: the file a link leads to
// when it leads to a regular file (the link stays), else the path itself.
std::string FileWritten(const std::string& resolved) {
    struct stat st;
    if (::stat(resolved.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (char* real = ::realpath(resolved.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
    }
    return resolved;
}

// Opens a new file beside the one to be written, with the permissions the
// finished file should have; null (and nothing made) when it cannot, or
// when the path names something other than a regular file.
std::FILE* OpenStandIn(const std::string& resolved, StreamData& s) {
    const std::string target = FileWritten(resolved);
    mode_t mode;
    struct stat st;
    if (::stat(resolved.c_str(), &st) == 0) {  // follows links to the file itself
        if (!S_ISREG(st.st_mode)) return nullptr;
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string name = target + kStandInMarker + "XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return nullptr;
    std::FILE* f = ::fchmod(fd, mode) == 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f) {
        ::close(fd);
        ::unlink(name.c_str());
        return nullptr;
    }
    s.stand_in = name;
    s.target = target;
    return f;
}

Stream Open(const std::string& path, bool writing) {
    Journal& j = GetJournal();
    if (j.enabled) j.files.push_back({writing ? "WriteFile" : "ReadFile", path});
    std::string resolved = ResolvePath(path);
    if (resolved.empty()) return nullptr;
    auto s = std::make_shared<StreamData>();
    s->path = path;
    s->writing = writing;
    if (!writing) {
        // Opened without blocking and then checked, so that a pipe put where
        // a file should be can neither hold the program up nor be read.
        const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return nullptr;
        }
        s->fd = fd;
        s->size = st.st_size;
        return s;
    }
    struct stat st;
    std::FILE* f = nullptr;
    if (::stat(resolved.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
        // A device takes what is written as it comes.
        f = std::fopen(resolved.c_str(), "wb");
    } else {
        // Never written in place when no new file can be made beside it:
        // that would empty the old one first, and a failed write would
        // leave nothing. A pipe is not written to either (it would block
        // until something reads it).
        f = OpenStandIn(resolved, *s);
    }
    if (!f) return nullptr;
    s->file = f;
    return s;
}

// A name OpenStandIn gives: the target's, the marker and six letters or
// digits.
bool IsStandInOf(const std::string& name, const std::string& base) {
    const std::string prefix = base + kStandInMarker;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

void RemoveUnfinishedWrites(const std::string& path) {
    const std::string resolved = ResolvePath(path);
    if (resolved.empty()) return;
    const std::string target = FileWritten(resolved);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (!IsStandInOf(e->d_name, base)) continue;
        const std::string file = folder + "/" + e->d_name;
        struct stat st;
        if (::lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(file.c_str());
    }
    ::closedir(d);
}

Stream ReadFile(const std::string& path) { return Open(path, false); }

Stream WriteFile(const std::string& path) { return Open(path, true); }

int CloseFile(const Stream& stream) {
    if (!stream) return 0;
    Journal& j = GetJournal();
    if (j.enabled) j.files.push_back({"CloseFile", stream->path});
    return stream->close() ? 1 : 0;
}

int64_t ReadBytes(const Stream& stream, void* dst, int64_t n) {
    if (!stream || stream->fd < 0 || n <= 0) return 0;
    StreamData& s = *stream;
    char* out = static_cast<char*>(dst);
    int64_t done = 0;
    while (done < n) {
        if (s.next == s.end) {
            // A long read goes straight into its destination.
            if (n - done >= static_cast<int64_t>(StreamData::kBlock)) {
                s.next = s.end = 0;  // the block held no longer lies just before pos
                const ssize_t got = s.read_some(out + done, static_cast<size_t>(n - done));
                if (got <= 0) break;
                done += got;
                continue;
            }
            if (!s.refill()) break;
        }
        const size_t take = std::min(s.end - s.next, static_cast<size_t>(n - done));
        std::memcpy(out + done, s.block.get() + s.next, take);
        s.next += take;
        done += static_cast<int64_t>(take);
    }
    s.pos += done;
    if (done < n) s.ended = true;
    return done;
}

void WriteBytes(const Stream& stream, const void* src, int64_t n) {
    if (!stream || !stream->file || !stream->writing || n <= 0) return;
    std::size_t put = std::fwrite(src, 1, static_cast<std::size_t>(n), stream->file);
    if (put < static_cast<std::size_t>(n)) stream->write_failed = true;
    stream->pos += static_cast<int64_t>(put);
    if (stream->pos > stream->size) stream->size = stream->pos;
}

int ReadByte(const Stream& stream) {
    if (stream && stream->fd >= 0) {
        StreamData& s = *stream;
        if (s.next < s.end || s.refill()) {
            ++s.pos;
            return static_cast<unsigned char>(s.block[s.next++]);
        }
        s.ended = true;
    }
    throw StreamReadError{stream ? stream->path : ""};
}

std::string ReadLine(const Stream& stream) {
    std::string line;
    if (!stream || stream->fd < 0) return line;
    StreamData& s = *stream;
    for (;;) {
        if (s.next == s.end && !s.refill()) {
            s.ended = true;
            break;
        }
        const char* from = s.block.get() + s.next;
        const char* to = s.block.get() + s.end;
        const char* stop = from;
        while (stop < to && *stop != '\n' && *stop != '\0') ++stop;
        for (const char* run = from; run < stop;) {
            const char* cr = static_cast<const char*>(std::memchr(run, '\r', static_cast<size_t>(stop - run)));
            const char* run_end = cr ? cr : stop;
            line.append(run, run_end);
            run = cr ? cr + 1 : stop;
        }
        const bool found = stop < to;
        const size_t used = static_cast<size_t>(stop - from) + (found ? 1 : 0);
        s.next += used;
        s.pos += static_cast<int64_t>(used);
        if (found) break;
    }
    return line;
}

void WriteLine(const Stream& stream, const std::string& text) {
    WriteBytes(stream, text.data(), static_cast<int64_t>(text.size()));
    WriteBytes(stream, "\r\n", 2);
}

int Eof(const Stream& stream) {
    if (!stream || !stream->open()) return 1;
    return stream->ended || stream->pos >= stream->size ? 1 : 0;
}

int64_t StreamPos(const Stream& stream) { return stream ? stream->pos : 0; }

int64_t StreamSize(const Stream& stream) { return stream ? stream->size : 0; }

void SeekStream(const Stream& stream, int64_t position) {
    if (!stream || !stream->open()) return;
    StreamData& s = *stream;
    if (position < 0) position = 0;
    if (s.writing) {
        if (std::fseek(s.file, static_cast<long>(position), SEEK_SET) == 0) {
            s.pos = position;
            s.ended = false;
        }
        return;
    }
    // Within the block held, only the place in it moves.
    const int64_t block_start = s.pos - static_cast<int64_t>(s.next);
    if (position >= block_start && position <= block_start + static_cast<int64_t>(s.end)) {
        s.next = static_cast<size_t>(position - block_start);
    } else if (::lseek(s.fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position)) {
        s.next = s.end = 0;
    } else {
        return;
    }
    s.pos = position;
    s.ended = false;
}

}  // namespace plat

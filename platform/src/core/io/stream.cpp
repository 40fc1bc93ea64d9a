// Byte streams on files: one character per byte, no text translation.
// A file opened for writing is written beside itself and takes the old
// one's place only once all of it is written, so a full disk or a crash
// while saving leaves the old file as it was.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/shared/internal.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace plat {

struct StreamData {
    std::FILE* file = nullptr;
    std::string path;  // as the program named it
    int64_t size = 0;  // of the file when opened for reading; grows with writes
    int64_t pos = 0;
    bool writing = false;
    // A read came up short: the file ended before its size said, or the
    // read failed. Reading is over until the next seek, whatever the size.
    bool ended = false;

    // Writing through a stand-in: the file being written, and the one it
    // replaces when closed. Empty when writing straight into the file.
    std::string stand_in;
    std::string target;
    bool write_failed = false;  // a write came up short
    bool closed_well = true;

    ~StreamData() { close(); }
    // True when everything written is in place.
    bool close() {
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

// Opens a new file beside the one to be written, with the permissions the
// finished file should have; null (and nothing made) when it cannot, or
// when the path names something other than a regular file.
std::FILE* OpenStandIn(const std::string& resolved, StreamData& s) {
    std::string target = resolved;
    mode_t mode;
    struct stat st;
    if (::stat(resolved.c_str(), &st) == 0) {  // follows links to the file itself
        if (!S_ISREG(st.st_mode)) return nullptr;
        if (char* real = ::realpath(resolved.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    std::string name = target + ".XXXXXX";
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
    struct stat st;
    if (!writing && (::stat(resolved.c_str(), &st) != 0 || !S_ISREG(st.st_mode))) return nullptr;
    auto s = std::make_shared<StreamData>();
    std::FILE* f = nullptr;
    if (!writing) {
        f = std::fopen(resolved.c_str(), "rb");
    } else if (::stat(resolved.c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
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
    s->path = path;
    s->writing = writing;
    if (!writing) {
        std::fseek(f, 0, SEEK_END);
        s->size = std::ftell(f);
        std::fseek(f, 0, SEEK_SET);
        if (s->size < 0) s->size = 0;
    }
    return s;
}

// A name mkstemp gives: the target's, a dot and six letters or digits.
bool IsStandInOf(const std::string& name, const std::string& base) {
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return false;
    for (size_t i = base.size() + 1; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

}  // namespace

void RemoveUnfinishedWrites(const std::string& path) {
    std::string target = ResolvePath(path);
    if (target.empty()) return;
    if (char* real = ::realpath(target.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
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
    if (!stream || !stream->file || stream->writing || n <= 0) return 0;
    std::size_t got = std::fread(dst, 1, static_cast<std::size_t>(n), stream->file);
    stream->pos += static_cast<int64_t>(got);
    if (got < static_cast<std::size_t>(n)) stream->ended = true;
    return static_cast<int64_t>(got);
}

void WriteBytes(const Stream& stream, const void* src, int64_t n) {
    if (!stream || !stream->file || !stream->writing || n <= 0) return;
    std::size_t put = std::fwrite(src, 1, static_cast<std::size_t>(n), stream->file);
    if (put < static_cast<std::size_t>(n)) stream->write_failed = true;
    stream->pos += static_cast<int64_t>(put);
    if (stream->pos > stream->size) stream->size = stream->pos;
}

// Maps are read a byte at a time, so this skips fread's per-call work;
// streams belong to the game thread alone.
int ReadByte(const Stream& stream) {
    if (stream && stream->file && !stream->writing) {
        const int c = getc_unlocked(stream->file);
        if (c != EOF) {
            ++stream->pos;
            return c;
        }
        stream->ended = true;
    }
    throw StreamReadError{stream ? stream->path : ""};
}

std::string ReadLine(const Stream& stream) {
    std::string line;
    if (!stream || !stream->file || stream->writing) return line;
    for (;;) {
        int c = std::fgetc(stream->file);
        if (c == EOF) {
            stream->ended = true;
            break;
        }
        ++stream->pos;
        if (c == '\n' || c == 0) break;
        if (c == '\r') continue;
        line.push_back(static_cast<char>(c));
    }
    return line;
}

void WriteLine(const Stream& stream, const std::string& text) {
    WriteBytes(stream, text.data(), static_cast<int64_t>(text.size()));
    WriteBytes(stream, "\r\n", 2);
}

int Eof(const Stream& stream) {
    if (!stream || !stream->file) return 1;
    return stream->ended || stream->pos >= stream->size ? 1 : 0;
}

int64_t StreamPos(const Stream& stream) { return stream ? stream->pos : 0; }

int64_t StreamSize(const Stream& stream) { return stream ? stream->size : 0; }

void SeekStream(const Stream& stream, int64_t position) {
    if (!stream || !stream->file) return;
    if (position < 0) position = 0;
    if (std::fseek(stream->file, static_cast<long>(position), SEEK_SET) == 0) {
        stream->pos = position;
        stream->ended = false;
    }
}

}  // namespace plat

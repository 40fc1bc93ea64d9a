// Platform paths: "\" is a separator everywhere, relative paths resolve
// against the backend's root, and a component whose case does not match
// the disk is found case-insensitively.
#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "plat/backend.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return Lower(a) == Lower(b);
}

// The entry of `dir` whose name matches `name` ignoring case, or name.
std::string MatchInFolder(const std::string& dir, const std::string& name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (SameIgnoringCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string ResolvePath(const std::string& path) {
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty()) return p;
    if (p[0] != '/' && HasBackend()) {
        std::string root = CurrentBackend().root();
        if (!root.empty() && root != ".") p = root + (root.back() == '/' ? "" : "/") + p;
    }
    if (Exists(p)) return p;

    // Walk the components, fixing the case of each one that is missing.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        if (slash == std::string::npos) slash = p.size();
        parts.push_back(p.substr(start, slash - start));
        start = slash + 1;
    }
    std::string built;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        std::string next;
        if (i == 0) {
            next = part;  // "" for an absolute path
        } else {
            std::string candidate = built + "/" + part;
            if (part.empty() || part == "." || part == ".." || Exists(candidate))
                next = part;
            else
                next = MatchInFolder(built.empty() ? "/" : built, part);
        }
        built = (i == 0) ? next : built + "/" + next;
    }
    return built;
}

int FileType(const std::string& path) {
    std::string resolved = ResolvePath(path);
    Journal& j = GetJournal();
    if (j.enabled) j.files.push_back({"FileType", path});
    struct stat st;
    if (resolved.empty() || ::stat(resolved.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return 2;
    if (S_ISREG(st.st_mode)) return 1;
    return 0;
}

bool PathTaken(const std::string& path) {
    std::string resolved = ResolvePath(path);
    struct stat st;
    return !resolved.empty() && ::lstat(resolved.c_str(), &st) == 0;
}

}  // namespace plat

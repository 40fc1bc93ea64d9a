// The installed backend, the reset registry, the journal and the program
// calls that only pass through to the backend.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "file_problems.hpp"
#include "internal.hpp"
#include "plat/backend.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

std::unique_ptr<Backend>& InstalledBackend() {
    static std::unique_ptr<Backend> backend;
    return backend;
}

std::vector<detail::ResetFn>& ResetFunctions() {
    static std::vector<detail::ResetFn> functions;
    return functions;
}

// Held while a line is printed and while the backend is swapped, so that a
// decoding thread's report never meets a half-installed backend and lines
// from two threads never mix.
std::mutex& PrintMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& Title() {
    static std::string title;
    return title;
}

}  // namespace

namespace detail {

ResetHook::ResetHook(ResetFn fn) { ResetFunctions().push_back(fn); }

void ResetAll() {
    Title().clear();
    GetJournal().reset();
    for (ResetFn fn : ResetFunctions()) fn();
}

}  // namespace detail

void InstallBackend(std::unique_ptr<Backend> backend) {
    // The old backend may hold a device that the reset hooks talk to (the
    // audio device), so the hooks run while it is still installed.
    if (InstalledBackend()) InstalledBackend()->audio_close();
    {
        std::lock_guard lock(PrintMutex());
        InstalledBackend().swap(backend);
    }
    backend.reset();
    detail::ResetAll();
}

Backend& CurrentBackend() {
    if (!InstalledBackend()) {
        std::fputs("platform: no backend installed\n", stderr);
        std::abort();
    }
    return *InstalledBackend();
}

bool HasBackend() { return InstalledBackend() != nullptr; }

Journal& GetJournal() {
    static Journal journal;
    return journal;
}

void SetAppTitle(const std::string& title) {
    Title() = title;
    Journal& j = GetJournal();
    if (j.enabled) j.files.push_back({"SetAppTitle", title});
}

const std::string& AppTitle() { return Title(); }

void End() { EndWithStatus(0); }

void EndWithStatus(int status) {
    CurrentBackend().end_program(status);
    std::exit(status);  // a backend's end_program never returns; this only keeps that promise visible
}

void Print(const std::string& line) {
    std::lock_guard lock(PrintMutex());
    CurrentBackend().print_line(line);
}

namespace detail {

void ReportFileProblem(const std::string& line) {
    std::lock_guard lock(PrintMutex());
    if (HasBackend()) {
        CurrentBackend().print_line(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());  // only before a backend is installed or after it is gone
    }
}

}  // namespace detail

}  // namespace plat

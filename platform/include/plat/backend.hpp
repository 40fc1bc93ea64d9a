// The seam between the platform core and the outside world. The core (drawing,
// images, input state, pacing, mixer, files) talks only to this interface; the
// SDL backend runs the real game and the headless backend runs tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace plat {

class Mixer;

// Time is counted in units of 1/60,000,000 s: one frame at 60 Hz is
// 1,000,000 units, one millisecond 60,000.
constexpr int64_t kUnitsPerSecond = 60'000'000;
constexpr int64_t kUnitsPerMs = 60'000;

class Backend {
public:
    virtual ~Backend() = default;

    // Display. present() receives the 0xAARRGGBB back buffer.
    virtual bool open_display(int width, int height, bool fullscreen, const std::string& title) = 0;
    virtual void close_display() = 0;
    virtual void present(const uint32_t* argb, int width, int height) = 0;
    virtual void set_cursor_visible(bool visible) = 0;

    // Input: hand every pending event to the core through the Post* calls of
    // plat/input_events.hpp.
    virtual void pump_events() = 0;
    virtual int open_joysticks() = 0;  // number found; device 0 is read

    // Clock.
    virtual int64_t now_units() = 0;
    virtual void sleep_until(int64_t units) = 0;
    virtual int32_t millisecs() = 0;

    // Audio: the backend drives the mixer (a device callback, or virtual
    // time). lock/unlock guard mixer state against a device thread.
    virtual void audio_open(Mixer& mixer) = 0;
    virtual void audio_close() {}
    virtual void audio_lock() {}
    virtual void audio_unlock() {}

    // Program.
    [[noreturn]] virtual void end_program(int code) = 0;
    virtual void print_line(const std::string& line) = 0;
    // The folder that relative paths resolve against.
    virtual std::string root() const = 0;

    // Notifications from the core, for tests and pacing.
    virtual void after_present() {}
    virtual void after_flush_keys() {}
    // Frames presented so far; dates the entries of the journal.
    virtual int64_t presented_frames() const { return 0; }
    // Called on every input or clock query; busy loops that never present
    // are detected here.
    virtual void on_query() {}
};

// Installs the backend and resets every piece of core state (drawing state,
// framebuffer, key and joystick tables, channels, clock, random state), so
// each test starts clean in one process.
void InstallBackend(std::unique_ptr<Backend> backend);
Backend& CurrentBackend();
bool HasBackend();

}  // namespace plat

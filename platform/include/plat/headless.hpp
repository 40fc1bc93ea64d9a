// The backend tests run on: a virtual clock that advances exactly one frame
// per Flip or WaitTimer without sleeping, scripted input, captured frames,
// a silent mixer driven by virtual time, and End() as an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/backend.hpp"
#include "plat/journal.hpp"

namespace plat {

// Thrown by End() on the headless backend.
struct ProgramEnded {
    int code = 0;
};
// Thrown by a test hook to stop a run on purpose.
struct StopRun {};
// Thrown when a run goes past its frame or busy-poll limit.
struct RunLimitReached {
    std::string what;
};

struct ScriptEvent {
    enum Kind { kKeyDown, kKeyUp, kJoyDown, kJoyUp, kJoyAxis, kQuit } kind = kKeyDown;
    int64_t frame = 0;    // delivered after this many presented frames...
    int64_t micros = 0;   // ...plus this much virtual time inside the frame
    int code = 0;         // key code, button or axis
    float value = 0;      // axis value
};

struct HeadlessConfig {
    std::string root = ".";         // folder relative paths resolve against
    int32_t start_ms = 1'000'000;   // MilliSecs at start (also seeds the game)
    int joysticks = 0;
    int64_t max_frames = 200'000;   // RunLimitReached beyond this
    int64_t max_polls = 10'000'000; // queries without a frame before RunLimitReached
    int keep_frames = 2;            // presented frames kept for inspection
    bool journal = true;            // record draws, sounds, files
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(HeadlessConfig config = {});
    ~HeadlessBackend() override;

    // ---- script ----
    void key_down(int64_t frame, int vk, int64_t micros = 0);
    void key_up(int64_t frame, int vk, int64_t micros = 0);
    // Down at the frame, up one frame later.
    void tap(int64_t frame, int vk, int64_t micros = 0);
    void joy_down(int64_t frame, int button, int64_t micros = 0);
    void joy_up(int64_t frame, int button, int64_t micros = 0);
    void joy_tap(int64_t frame, int button, int64_t micros = 0);
    void joy_axis(int64_t frame, int axis, float value, int64_t micros = 0);
    void quit(int64_t frame);
    // Text script: lines "frame[+ms] action code [value]" with actions
    // tap, down, up, joytap, joydown, joyup, axis, quit; "#" starts a comment.
    void load_script(const std::string& text);

    // Called after every presented frame (frame count so far). May throw StopRun.
    std::function<void(int64_t frame)> on_present;

    // ---- inspection ----
    int64_t frames() const { return frames_; }
    int64_t now() const { return now_; }
    // A copy: a decoding thread may print while a test reads.
    std::vector<std::string> printed() const;
    bool display_open() const { return display_open_; }
    bool fullscreen() const { return fullscreen_; }
    bool cursor_visible() const { return cursor_visible_; }
    const std::string& window_title() const { return title_; }
    // The last presented frames, newest last; each 640 x 480 0xAARRGGBB.
    const std::vector<std::vector<uint32_t>>& presented() const { return presented_; }
    const std::vector<uint32_t>& last_frame() const;
    uint32_t pixel(int x, int y) const;  // of the last presented frame

    // ---- Backend ----
    bool open_display(int width, int height, bool fullscreen, const std::string& title) override;
    void close_display() override;
    void present(const uint32_t* argb, int width, int height) override;
    void set_cursor_visible(bool visible) override;
    void pump_events() override;
    int open_joysticks() override;
    int64_t now_units() override;
    void sleep_until(int64_t units) override;
    int32_t millisecs() override;
    void audio_open(Mixer& mixer) override;
    [[noreturn]] void end_program(int code) override;
    void print_line(const std::string& line) override;
    std::string root() const override { return config_.root; }
    void after_present() override;
    int64_t presented_frames() const override { return frames_; }
    void on_query() override;

    const HeadlessConfig& config() const { return config_; }

private:
    void advance_to(int64_t units);
    int64_t event_time(const ScriptEvent& e) const;

    HeadlessConfig config_;
    std::vector<ScriptEvent> script_;  // sorted by (frame, micros, insertion)
    std::size_t next_event_ = 0;
    int64_t now_ = 0;
    int64_t frame_start_ = 0;  // virtual time at the last present
    int64_t frames_ = 0;
    int64_t polls_since_frame_ = 0;
    mutable std::mutex printed_mutex_;
    std::vector<std::string> printed_;
    std::vector<std::vector<uint32_t>> presented_;
    Mixer* mixer_ = nullptr;
    bool display_open_ = false;
    bool fullscreen_ = false;
    bool cursor_visible_ = true;
    std::string title_;
};

// Installs a fresh headless backend (resetting the core) and returns it.
HeadlessBackend& InstallHeadless(HeadlessConfig config = {});

}  // namespace plat

/*
 * A test backend that runs the game on virtual time: the clock moves only when the core sleeps or
 * when a busy loop queries too often, and each move advances the mixer by the matching number of
 * 44,100 Hz frames. Input comes from a script of events, each keyed to a presented-frame count
 * plus microseconds into that frame; they are sorted once and posted as they fall due in
 * pump_events. Presented frames are kept up to keep_frames for pixel checks, printed lines are
 * collected under a mutex, and run limits and end_program surface as exceptions.
 */
#include "plat/headless.hpp"

#include <algorithm>
#include <sstream>

#include "plat/input_events.hpp"
#include "plat/mixer.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

constexpr int64_t kMixerRate = 44100;
// Queries without a frame after which each further query moves virtual
// time on, so busy loops progress and can receive timed input.
constexpr int64_t kFreePolls = 1000;
// Clock units run at 60 a microsecond, the same factor event_time uses.
constexpr int64_t kBusyStepUnits = 60;  // 1 microsecond

// Rounded down; advance_to takes the difference of two such positions, so many 1-microsecond steps
// of 0.0441 frames each still add up to about one frame every 23 steps.
int64_t MixerFrameAt(int64_t units) { return units * kMixerRate / kUnitsPerSecond; }

}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessConfig config) : config_(std::move(config)) {}

HeadlessBackend::~HeadlessBackend() = default;

// ---- script ----

void HeadlessBackend::key_down(int64_t frame, int vk, int64_t micros) {
    script_.push_back({ScriptEvent::kKeyDown, frame, micros, vk, 0});
}
void HeadlessBackend::key_up(int64_t frame, int vk, int64_t micros) {
    script_.push_back({ScriptEvent::kKeyUp, frame, micros, vk, 0});
}
void HeadlessBackend::tap(int64_t frame, int vk, int64_t micros) {
    key_down(frame, vk, micros);
    // The release lands at the very start of the next frame, so a tap is held across exactly one
    // frame boundary.
    key_up(frame + 1, vk, 0);
}
void HeadlessBackend::joy_down(int64_t frame, int button, int64_t micros) {
    script_.push_back({ScriptEvent::kJoyDown, frame, micros, button, 0});
}
void HeadlessBackend::joy_up(int64_t frame, int button, int64_t micros) {
    script_.push_back({ScriptEvent::kJoyUp, frame, micros, button, 0});
}
void HeadlessBackend::joy_tap(int64_t frame, int button, int64_t micros) {
    joy_down(frame, button, micros);
    joy_up(frame + 1, button, 0);
}
void HeadlessBackend::joy_axis(int64_t frame, int axis, float value, int64_t micros) {
    script_.push_back({ScriptEvent::kJoyAxis, frame, micros, axis, value});
}
void HeadlessBackend::quit(int64_t frame) { script_.push_back({ScriptEvent::kQuit, frame, 0, 0, 0}); }

void HeadlessBackend::load_script(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Anything from a # on is a comment.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string when, action;
        // Blank lines and lines with a single word are skipped.
        if (!(in >> when >> action)) continue;
        // ParseInt stops at the '+', and the part after it is read as milliseconds: "30+2.5" means
        // frame 30, 2500 microseconds in.
        int64_t frame = ParseInt(when);
        int64_t micros = 0;
        if (auto plus = when.find('+'); plus != std::string::npos)
            micros = static_cast<int64_t>(ParseFloat(when.substr(plus + 1)) * 1000.0f);
        int code = 0;
        float value = 0;
        in >> code >> value;
        // A missing code or value stays 0, and an unknown action is ignored.
        if (action == "tap") tap(frame, code, micros);
        else if (action == "down") key_down(frame, code, micros);
        else if (action == "up") key_up(frame, code, micros);
        else if (action == "joytap") joy_tap(frame, code, micros);
        else if (action == "joydown") joy_down(frame, code, micros);
        else if (action == "joyup") joy_up(frame, code, micros);
        else if (action == "axis") joy_axis(frame, code, value, micros);
        else if (action == "quit") quit(frame);
    }
}

// ---- inspection ----

const std::vector<uint32_t>& HeadlessBackend::last_frame() const {
    // An opaque black 640 by 480 picture is returned until a frame has been kept.
    static const std::vector<uint32_t> empty(640 * 480, 0xFF000000u);
    return presented_.empty() ? empty : presented_.back();
}

uint32_t HeadlessBackend::pixel(int x, int y) const {
    // Outside the picture gives 0, which no opaque pixel (alpha FF) can equal.
    if (x < 0 || y < 0 || x >= 640 || y >= 480) return 0;
    return last_frame()[static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)];
}

// ---- display ----

bool HeadlessBackend::open_display(int, int, bool fullscreen, const std::string& title) {
    display_open_ = true;
    fullscreen_ = fullscreen;
    title_ = title;
    return true;
}

void HeadlessBackend::close_display() { display_open_ = false; }

void HeadlessBackend::present(const uint32_t* argb, int width, int height) {
    // With keep_frames at 0 or less nothing is kept; otherwise the oldest frame goes first, so at
    // most keep_frames stay.
    if (config_.keep_frames > 0) {
        if (static_cast<int>(presented_.size()) >= config_.keep_frames)
            presented_.erase(presented_.begin());
        presented_.emplace_back(argb, argb + static_cast<std::size_t>(width) * height);
    }
}

void HeadlessBackend::set_cursor_visible(bool visible) { cursor_visible_ = visible; }

void HeadlessBackend::after_present() {
    ++frames_;
    // Script microseconds count from this moment.
    frame_start_ = now_;
    polls_since_frame_ = 0;
    // With max_frames 3, the fourth present throws.
    if (frames_ > config_.max_frames)
        throw RunLimitReached{"more than " + std::to_string(config_.max_frames) + " frames"};
    if (on_present) on_present(frames_);
}

// ---- input ----

int64_t HeadlessBackend::event_time(const ScriptEvent& e) const { return e.micros * 60; }

void HeadlessBackend::pump_events() {
    // Sorting happens only while no event has been taken yet.
    if (next_event_ == 0 && !script_.empty()) {
        // Events are kept in the order they are due; ties keep the order
        // in which the test wrote them.
        std::stable_sort(script_.begin(), script_.end(), [](const ScriptEvent& a, const ScriptEvent& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.micros < b.micros;
        });
    }
    while (next_event_ < script_.size()) {
        const ScriptEvent& e = script_[next_event_];
        // An event for an earlier frame is due at once; one for the current frame waits until its
        // microseconds have passed since the frame began.
        const bool due = frames_ > e.frame || (frames_ == e.frame && now_ - frame_start_ >= event_time(e));
        if (!due) break;
        ++next_event_;
        switch (e.kind) {
            case ScriptEvent::kKeyDown: PostKey(e.code, true); break;
            case ScriptEvent::kKeyUp: PostKey(e.code, false); break;
            case ScriptEvent::kJoyDown: PostJoyButton(e.code, true); break;
            case ScriptEvent::kJoyUp: PostJoyButton(e.code, false); break;
            case ScriptEvent::kJoyAxis: PostJoyAxis(e.code, e.value); break;
            case ScriptEvent::kQuit: PostQuit(); break;
        }
    }
}

void HeadlessBackend::on_query() {
    ++polls_since_frame_;
    if (polls_since_frame_ > config_.max_polls)
        throw RunLimitReached{"more than " + std::to_string(config_.max_polls) + " queries without a frame"};
    // The first kFreePolls queries after a frame leave time still; each later one moves it on 1
    // microsecond, until max_polls throws.
    if (polls_since_frame_ > kFreePolls) {
        advance_to(now_ + kBusyStepUnits);
        // Timed events reach a busy loop as soon as they are due.
        pump_events();
    }
}

int HeadlessBackend::open_joysticks() { return config_.joysticks; }

// ---- clock ----

void HeadlessBackend::advance_to(int64_t units) {
    // Time never goes back, so sleeping until a past moment does nothing and the mixer is not
    // moved.
    if (units <= now_) return;
    const int64_t from = now_;
    now_ = units;
    if (mixer_) mixer_->advance(MixerFrameAt(now_) - MixerFrameAt(from));
}

int64_t HeadlessBackend::now_units() { return now_; }

void HeadlessBackend::sleep_until(int64_t units) { advance_to(units); }

int32_t HeadlessBackend::millisecs() {
    // Counts from start_ms and wraps to 32 bits, so a large start_ms can come out negative.
    const int64_t ms = static_cast<int64_t>(config_.start_ms) + now_ / kUnitsPerMs;
    return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

// ---- audio and program ----

void HeadlessBackend::audio_open(Mixer& mixer) { mixer_ = &mixer; }

// Unwinds to whoever catches ProgramEnded rather than ending the process.
void HeadlessBackend::end_program(int code) { throw ProgramEnded{code}; }

void HeadlessBackend::print_line(const std::string& line) {
    std::lock_guard lock(printed_mutex_);
    printed_.push_back(line);
}

std::vector<std::string> HeadlessBackend::printed() const {
    std::lock_guard lock(printed_mutex_);
    return printed_;
}

HeadlessBackend& InstallHeadless(HeadlessConfig config) {
    // Read before the config is moved into the backend.
    const bool journal = config.journal;
    auto backend = std::make_unique<HeadlessBackend>(std::move(config));
    HeadlessBackend& ref = *backend;
    InstallBackend(std::move(backend));
    GetJournal().enabled = journal;
    return ref;
}

}  // namespace plat

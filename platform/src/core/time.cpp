// The millisecond clock, tick timers, the frame pacing of Flip and the
// moments at which input events are taken in.
#include <algorithm>

#include "core/shared/internal.hpp"
#include "plat/backend.hpp"
#include "plat/platform.hpp"

namespace plat {

struct TimerData {
    int64_t start = 0;   // backend time at creation
    int64_t period = 0;  // units per tick
    int64_t last = 0;    // ticks already waited for
};

namespace {

// Busy loops that never present still see input, but only after this long
// without a frame, so the queries of one ordinary frame all see the same
// events.
constexpr int64_t kBusyPumpInterval = 20 * kUnitsPerMs;

struct Pacing {
    int64_t period = kUnitsPerSecond / 60;
    int64_t deadline = 0;
    int64_t last_pump = 0;
    int64_t frame_due = -1;  // see FrameDueTime
} pacing;

void FrameDue(int64_t units) { pacing.frame_due = std::max(pacing.frame_due, units); }

void Reset() { pacing = Pacing{}; }
detail::ResetHook reset_hook(Reset);

}  // namespace

namespace detail {

void StartFramePacing(int hertz) {
    pacing.period = kUnitsPerSecond / (hertz > 0 ? hertz : 60);
    pacing.deadline = CurrentBackend().now_units();
}

void WaitFrameDeadline() {
    Backend& backend = CurrentBackend();
    const int64_t next = pacing.deadline + pacing.period;
    const int64_t now = backend.now_units();
    if (now > next + pacing.period) {
        // More than a frame behind (a level just loaded): start afresh
        // rather than rushing through a burst of frames.
        pacing.deadline = now;
        FrameDue(now);
        return;
    }
    if (now < next) backend.sleep_until(next);
    pacing.deadline = next;
    FrameDue(next);
}

int64_t FrameDueTime() { return pacing.frame_due; }

void PumpAtFrame() {
    Backend& backend = CurrentBackend();
    backend.pump_events();
    pacing.last_pump = backend.now_units();
}

void PumpFromQuery() {
    Backend& backend = CurrentBackend();
    backend.on_query();
    const int64_t now = backend.now_units();
    if (now - pacing.last_pump >= kBusyPumpInterval) {
        backend.pump_events();
        pacing.last_pump = now;
    }
}

}  // namespace detail

int32_t MilliSecs() {
    detail::PumpFromQuery();
    return CurrentBackend().millisecs();
}

Timer CreateTimer(double hertz) {
    if (!(hertz > 0)) return nullptr;
    auto t = std::make_shared<TimerData>();
    t->start = CurrentBackend().now_units();
    t->period = static_cast<int64_t>(static_cast<double>(kUnitsPerSecond) / hertz + 0.5);
    if (t->period < 1) t->period = 1;
    return t;
}

int WaitTimer(const Timer& timer) {
    if (!timer) return 0;
    Backend& backend = CurrentBackend();
    const int64_t ticks = (backend.now_units() - timer->start) / timer->period;
    int result = 1;
    if (ticks > timer->last) {
        // Missed ticks are reported, not replayed: a stall never causes a
        // burst of frames.
        result = static_cast<int>(ticks - timer->last);
        timer->last = ticks;
    } else {
        backend.sleep_until(timer->start + (timer->last + 1) * timer->period);
        timer->last += 1;
    }
    FrameDue(timer->start + timer->last * timer->period);
    detail::PumpAtFrame();
    return result;
}

}  // namespace plat

// The display: the back buffer, opening and closing through the backend,
// clearing and presenting.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/shared/internal.hpp"
#include "core/shared/prefetch.hpp"
#include "display_internal.hpp"
#include "draw_state.hpp"
#include "draw_workers.hpp"
#include "held_draws.hpp"
#include "plat/backend.hpp"
#include "plat/journal.hpp"
#include "plat/platform.hpp"

namespace plat {
namespace {

constexpr uint32_t kBlack = 0xFF000000u;
// Largest width or height Graphics accepts; at most 16384 x 16384 pixels, so the buffer size
// computed from it fits easily in size_t.
constexpr int kMaxSide = 16384;

// The defaults are a black 640 x 480 buffer, the same size as the viewport a fresh DrawState
// starts with, so drawing before Graphics still has somewhere to land.
struct Display {
    int width = 640;
    int height = 480;
    std::vector<uint32_t> buffer = std::vector<uint32_t>(640 * 480, kBlack);
    bool open = false;
    // Rows Cls has blackened only in name: the first draw into each pays
    // the clear, or skips it when it overwrites the whole row.
    std::vector<uint8_t> pending_rows = std::vector<uint8_t>(480, 0);
    // True while some rows may still be owed a clear. It lets SettleBackBuffer and
    // BackBufferTarget skip scanning pending_rows after a frame with no deferred Cls.
    bool clear_pending = false;
    // Set before any display exists and kept across reopening.
    bool cursor_visible = true;
};

Display& TheDisplay() {
    static Display display;
    return display;
}

// A reset restores every default, including cursor_visible, and drops the open flag without
// calling the backend.
void ResetDisplay() { TheDisplay() = Display{}; }

const detail::ResetHook reset_hook(ResetDisplay);

void RecordFile(const char* op, const std::string& arg) {
    Journal& journal = GetJournal();
    if (journal.enabled) journal.files.push_back({op, arg});
}

}  // namespace

namespace detail {

// Pays every clear still owed, so the pixels can be looked at.
void SettleBackBuffer(Display& d) {
    // Clearing the flag first makes a second settle cost nothing; rows a held draw already paid
    // for are zero and get skipped below.
    if (!d.clear_pending) return;
    d.clear_pending = false;
    for (int y = 0; y < d.height; ++y) {
        if (!d.pending_rows[static_cast<std::size_t>(y)]) continue;
        d.pending_rows[static_cast<std::size_t>(y)] = 0;
        detail::FillPixels(d.buffer.data() + static_cast<std::size_t>(y) * d.width, static_cast<std::size_t>(d.width),
                           kBlack);
    }
}

uint32_t* BackBuffer() {
    // Held draws go first: their cull may drop owed rows they cover whole, and they must land
    // before the settle so no row is blackened over them afterwards.
    DrawHeld();
    Display& d = TheDisplay();
    SettleBackBuffer(d);
    return d.buffer.data();
}
int BackBufferWidth() { return TheDisplay().width; }
int BackBufferHeight() { return TheDisplay().height; }

// Neither draws held draws nor settles. It exposes the owed rows, so the first blit into a row
// pays its clear, or skips it.
Target BackBufferTarget() {
    Display& d = TheDisplay();
    Target t{d.buffer.data(), d.width, d.height};
    if (d.clear_pending) {
        t.pending_rows = d.pending_rows.data();
        t.pending_colour = kBlack;
    }
    return t;
}

}  // namespace detail

int Graphics(int width, int height, int depth, int hertz, int /*flags*/) {
    RecordFile("Graphics", std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth));
    // The size is checked before the backend is touched, so a bad request leaves any display
    // already open as it was.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        std::fprintf(stderr, "Graphics: cannot open a display of %d x %d\n", width, height);
        return 0;
    }
    if (!HasBackend()) {
        std::fprintf(stderr, "Graphics: no backend installed\n");
        return 0;
    }
    Backend& backend = CurrentBackend();
    Display& d = TheDisplay();
    if (d.open) {
        backend.close_display();
        d.open = false;
    }
    // Held draws were planned for the old buffer size, so they are dropped rather than drawn.
    detail::DropHeld();
    d.width = width;
    d.height = height;
    // The new buffer starts black with no rows owed, so any Cls deferred earlier is forgotten
    // along with it.
    d.buffer.assign(static_cast<std::size_t>(width) * height, kBlack);
    d.pending_rows.assign(static_cast<std::size_t>(height), 0);
    d.clear_pending = false;
    detail::ResetDrawState(width, height);
    // On failure the buffer and draw state are already resized, but open stays false.
    if (!backend.open_display(width, height, depth != 0, AppTitle())) return 0;
    d.open = true;
    // Reapplies the cursor choice made before this display existed.
    backend.set_cursor_visible(d.cursor_visible);
    detail::StartFramePacing(hertz);
    // Frames will be drawn: the drawing helpers start meanwhile.
    detail::StartDrawWorkers();
    return 1;
}

void EndGraphics() {
    RecordFile("EndGraphics", "");
    Display& d = TheDisplay();
    // A second EndGraphics returns here, though it is still journalled.
    if (!d.open) return;
    d.open = false;
    if (HasBackend()) CurrentBackend().close_display();
}

int GraphicsOpen() { return TheDisplay().open ? 1 : 0; }

void ShowMouse() {
    RecordFile("ShowMouse", "");
    TheDisplay().cursor_visible = true;
    if (HasBackend()) CurrentBackend().set_cursor_visible(true);
}

void HideMouse() {
    RecordFile("HideMouse", "");
    TheDisplay().cursor_visible = false;
    if (HasBackend()) CurrentBackend().set_cursor_visible(false);
}

// The whole back buffer, whatever the viewport.
void Cls() {
    Journal& journal = GetJournal();
    if (journal.enabled) {
        DrawCall call;
        call.kind = DrawCall::kCls;
        const detail::DrawState& s = detail::CurrentDrawState();
        call.vx = s.vx;
        call.vy = s.vy;
        call.vw = s.vw;
        call.vh = s.vh;
        journal.draws.push_back(std::move(call));
    }
    Display& d = TheDisplay();
    // The plain blitter clears at once: owed rows are forgotten and the pixels are written now.
    if (detail::PlainBlitterInUse()) {
        std::fill(d.pending_rows.begin(), d.pending_rows.end(), uint8_t{0});
        d.clear_pending = false;
        detail::Clear(detail::Target{d.buffer.data(), d.width, d.height}, kBlack);
        return;
    }
    // Otherwise the clear is deferred: every row is marked owed, and each is paid by the first
    // draw into it or by SettleBackBuffer.
    detail::DropHeld();  // all covered
    std::fill(d.pending_rows.begin(), d.pending_rows.end(), uint8_t{1});
    d.clear_pending = true;
}

// The back buffer keeps its contents: drawing accumulates until Cls.
void Flip(int sync) {
    if (!HasBackend()) return;
    if (sync != 0) detail::WaitFrameDeadline();
    Backend& backend = CurrentBackend();
    Display& d = TheDisplay();
    // BackBuffer draws what is held and settles owed rows, so the backend receives final pixels.
    // While closed, the journal, after_present and pumping below still run.
    if (d.open) backend.present(detail::BackBuffer(), d.width, d.height);
    Journal& journal = GetJournal();
    if (journal.enabled) {
        // The moved-from list is cleared either way, so each frame's journal starts empty.
        if (journal.keep_frames) journal.frames.push_back(std::move(journal.draws));
        journal.draws.clear();
    }
    backend.after_present();
    detail::PumpAtFrame();
    detail::PrefetchFramePresented();
}

}  // namespace plat

// The cost of one full Results frame at 1280 x 800, 96 DPI, painted into an off-screen bitmap as the
// window's WM_PAINT does. A benchmark, not a test: `make bench` runs it under Wine when the Windows
// tree is there (bench/run.sh, VESK_WIN_BUILD), and reports it in docs/benchmarks.md.
//   vesk_paint_frame_bench [FRAMES]
// Prints the mean and the best per-frame time of five rounds.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "frame_fixture.h"
#include "platform_win/paint/fonts.h"
#include "platform_win/paint/frame.h"
#include "platform_win/paint/offscreen.h"
#include "ui/layout.h"
#include "ui/paint_model.h"
#include "ui/scan_lifecycle.h"

int main(int argc, char** argv) {
    using namespace vesk;
    using namespace vesk::paint;
    using namespace vesk::ui;
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    constexpr int FRAME_WIDTH = 1280, FRAME_HEIGHT = 800;
    const AppState state = testing::results_state(false);
    const Fonts fonts = create_fonts(96);
    auto canvas = OffscreenBitmap::create(FRAME_WIDTH, FRAME_HEIGHT);
    if (!canvas) return 1;

    double best = 1e300, total = 0;
    constexpr int ROUNDS = 5;
    for (int round = 0; round < ROUNDS; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; ++i) {
            // What WM_PAINT does per frame: a fresh layout and snapshot, then the frame.
            const Layout layout = compute_layout(state, FRAME_WIDTH, FRAME_HEIGHT);
            const PaintModel model = make_paint_model(state, layout, &fonts, status_text(state), 0);
            paint_frame(canvas->dc(), model, layout);
        }
        GdiFlush();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
            frames;
        best = std::min(best, ms);
        total += ms;
    }
    std::printf(
        "paint_frame, Results 1280x800 at 96 DPI: mean %.3f ms, best %.3f ms per frame (%d frames x %d "
        "rounds)\n",
        total / ROUNDS, best, frames, ROUNDS);
    return 0;
}

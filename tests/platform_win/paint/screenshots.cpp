// Renders the three views of the window, light and dark, from the fixture states to PNG files, so the
// look can be checked by eye without a display: vesk_screenshots.exe <output folder>.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "platform_win/paint/fonts.h"
#include "platform_win/paint/frame.h"
#include "platform_win/paint/offscreen.h"
#include "png_writer.h"
#include "ui/folder_views.h"
#include "ui/hit_test.h"
#include "ui/layout.h"
#include "ui/start_folder.h"

namespace {

using namespace vesk;
using namespace vesk::paint;
using namespace vesk::ui;
using namespace vesk::testing;

// A path that can't be opened leaves the stream failed, the write then does nothing and the result
// is false.
bool write_png(const std::string& path, const OffscreenBitmap& bitmap) {
    // GDI may hold back drawing calls in a batch, so they are forced out before the pixels are
    // read.
    GdiFlush();
    // Row by row without padding, pixel (x, y) at y × width + x, the order in which encode_png
    // reads them. One factor is widened first so the product is computed in size_t.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap.width()) * bitmap.height());
    for (std::int32_t y = 0; y < bitmap.height(); ++y)
        for (std::int32_t x = 0; x < bitmap.width(); ++x)
            pixels[static_cast<std::size_t>(y) * bitmap.width() + x] = bitmap.pixel(x, y);
    const std::vector<std::uint8_t> png = encode_png(pixels, static_cast<std::uint32_t>(bitmap.width()),
                                                     static_cast<std::uint32_t>(bitmap.height()));
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

// Paints one frame the way the window does and writes it; false when anything failed.
bool shoot(const std::string& folder, const std::string& name, const AppState& state,
           const PaintModel& model) {
    // Bitmap, layout and painted frame all take their size from the model, so they can't disagree.
    // When no bitmap can be made, the function returns before printing a line.
    auto bitmap = OffscreenBitmap::create(model.width, model.height);
    if (!bitmap) return false;
    paint_frame(bitmap->dc(), model, compute_layout(state, model.width, model.height));
    const std::string path = folder + "\\" + name + ".png";
    const bool ok = write_png(path, *bitmap);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
    return ok;
}

// Windows replaces a missing font without an error. Selecting the font and asking for its face
// name shows which one is really used; the 1 × 1 bitmap only supplies a device context for that.
std::string face_of(HFONT font) {
    auto bitmap = OffscreenBitmap::create(1, 1);
    if (!bitmap || !font) return "(none)";
    const HGDIOBJ old = SelectObject(bitmap->dc(), font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(bitmap->dc(), LF_FACESIZE, face);
    // The old font goes back in because a font can't be deleted properly while it is selected in a
    // context.
    SelectObject(bitmap->dc(), old);
    std::string out;
    // Anything outside ASCII becomes a question mark, so the name prints the same in any console
    // code page.
    for (const wchar_t* p = face; *p; ++p) out.push_back(*p < 128 ? static_cast<char>(*p) : '?');
    return out;
}

// A folder 24 levels deep open in the tree of the window size where names used to vanish, two
// folders that could not be read beside the root's others, and the tooltip of a treemap cell.
AppState deep_state(bool dark) {
    AppState state = results_state(dark);
    ScanTree& tree = *state.tree;
    NodeId parent = 2;  // "Projects"
    for (int level = 1; level <= 24; ++level) {
        // Each new folder becomes the parent of the next one, which makes a chain. After the loop
        // parent is the deepest folder, and the selection below relies on that.
        parent = append_folder(tree.nodes, parent, "level " + std::to_string(level) + " of the archive");
        tree.nodes[parent].size = 700'000'000;
        // Each level has to be expanded, or the rows below it would not show in the tree.
        state.expanded.insert(parent);
    }
    // The rows are copied, extended and then put back as a whole.
    std::vector<ListRow> rows(state.list_rows.begin(), state.list_rows.end());
    for (const char* name : {"System Volume Information", "Locked by admin"}) {
        const NodeId id = append_folder(tree.nodes, 0, name);
        // No scan runs here, so the id list, the counter and the visible row are filled in by hand
        // and have to agree with each other.
        tree.unreadable_ids.push_back(id);
        ++tree.unreadable_folders;
        rows.push_back(ListRow{id, 0, name, node_path(tree, id), 0, 0, true});
    }
    state.list_rows = std::move(rows);
    state.expanded.insert(2);
    // Comes after the new folders and the expanded set are complete, because the rows are built
    // from the state as it stands at this call.
    rebuild_tree_rows(state);
    state.tree_selection = parent;
    // Far beyond the end on purpose: clamp_scrolls pulls it back to the last valid position, so
    // the picture shows the bottom of the tree. The client size has to be set before that call.
    state.tree_scroll = 1'000'000;
    state.client_width = 1060;
    state.client_height = 720;
    clamp_scrolls(state);
    return state;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string folder = argc > 1 ? argv[1] : "screenshots";
    // The result is ignored because the folder may exist already. If it can't be made at all, the
    // pictures fail to write and the exit code tells.
    CreateDirectoryA(folder.c_str(), nullptr);
    constexpr std::int32_t W = 1280, H = 800;
    // The models below are given a pointer to these fonts, so they have to live through all the
    // pictures at this scale.
    const Fonts fonts96 = create_fonts(96);
    std::printf("\"Segoe UI\" is drawn as \"%s\"\n", face_of(fonts96.body.get()).c_str());

    bool ok = true;
    for (const bool dark : {false, true}) {
        const std::string suffix = dark ? "-dark" : "-light";
        const AppState idle = idle_state(dark);
        // shoot stands on the right of &=, so it runs even after an earlier failure: one bad
        // picture does not stop the rest, but still makes the exit code 1.
        ok &= shoot(folder, "idle" + suffix, idle, fixture_model(idle, &fonts96, W, H));

        // The drives and recent folders, as the drive worker and the settings file gave them.
        AppState places = idle_state(dark);
        constexpr std::uint64_t GB = 1'000'000'000;
        // The list mixes three kinds of drive, and two entries have an empty name, so both forms
        // show in one picture.
        places.remembered.drives = {
            {path_from_text("C:\\"), ui::DriveKind::Fixed, "Windows", 512 * GB, 87 * GB},
            {path_from_text("D:\\"), ui::DriveKind::Fixed, "Data", 2000 * GB, 1240 * GB},
            {path_from_text("E:\\"), ui::DriveKind::Removable, "", 64 * GB, 51 * GB},
            {path_from_text("Z:\\"), ui::DriveKind::Network, "", 4000 * GB, 610 * GB}};
        places.remembered.settings.recent = {{path_from_text("C:\\Users\\demo\\Downloads"), 1'766'700'000},
                                             {path_from_text("D:\\Photos\\2025"), 1'766'300'000},
                                             {path_from_text("E:\\Backup"), 1'765'000'000}};
        // The same path as the third recent folder, so that entry is the one marked missing.
        places.remembered.missing = {path_from_text("E:\\Backup")};
        places.remembered.focus = ui::WelcomeFocus{ui::WelcomeEntryKind::Drive, 1};  // the keyboard on D:
        ok &= shoot(folder, "idle-places" + suffix, places, fixture_model(places, &fonts96, W, H));

        AppState notice = idle_state(dark, 96, true);
        PaintModel notice_model = fixture_model(notice, &fonts96, W, H);
        // The hover is set on the finished model, so only this picture's paint input changes and
        // the state stays as it was.
        notice_model.hover = HitTarget::button(ButtonId::HomeFolder);
        ok &= shoot(folder, "idle-notice" + suffix, notice, notice_model);

        AppState missing = idle_state(dark);
        // A path this long can't be expected to fit on one line, so the picture shows how the
        // notice copes with it.
        missing.notice =
            start_folder_notice(path_from_text("C:\\Users\\ann\\Documents\\Clients\\Northwind "
                                               "Traders\\Quarterly reports\\2024\\Final deliverables"));
        ok &= shoot(folder, "idle-long-path" + suffix, missing, fixture_model(missing, &fonts96, W, H));

        const AppState scanning = scanning_state(dark);
        // The folder a worker is reading, as the scan hands it to the screen.
        (void)scanning.scan_job->progress->current_folder.take();
        // The state is const, but its progress is reached through a pointer and can still be
        // changed. Taking first empties the slot, so this path is not competing with an earlier
        // one.
        scanning.scan_job->progress->current_folder.offer(
            path_from_text("C:\\Users\\demo\\Fixture\\Projects\\vesk\\build\\win"));
        ok &= shoot(folder, "scanning" + suffix, scanning, fixture_model(scanning, &fonts96, W, H, 425));

        // The same results again while their folder is rescanned: the toolbar shows the progress.
        AppState rescanning = results_state(dark);
        // A job without a worker: the flag and the counters are created here and hold fixed
        // numbers, so the picture does not depend on timing.
        ScanJob job;
        job.path = *rescanning.scanned_root;
        job.cancel = std::make_shared<std::atomic<bool>>(false);
        job.progress = std::make_shared<ScanProgress>();
        job.progress->files = 18402;
        job.progress->folders = 2113;
        job.progress->bytes = 7'340'000'000;
        // Moved in only once it is filled. The finished results stay in the state, so the picture
        // has both old results and a running scan.
        rescanning.scan_job = std::move(job);
        ok &=
            shoot(folder, "rescanning" + suffix, rescanning, fixture_model(rescanning, &fonts96, W, H, 2300));

        const AppState results = results_state(dark);
        PaintModel results_model = fixture_model(results, &fonts96, W, H);
        results_model.hover = HitTarget::list_row(3);
        ok &= shoot(folder, "results" + suffix, results, results_model);

        const AppState files = files_state(dark);
        PaintModel files_model = fixture_model(files, &fonts96, W, H);
        files_model.hover = HitTarget::list_row(4);
        ok &= shoot(folder, "files" + suffix, files, files_model);
        const AppState types = types_state(dark);
        ok &= shoot(folder, "types" + suffix, types, fixture_model(types, &fonts96, W, H));

        const AppState changes = changes_state(dark);
        ok &= shoot(folder, "changes" + suffix, changes, fixture_model(changes, &fonts96, W, H));

        AppState deep = deep_state(dark);
        // The same 1060 × 720 that deep_state stores as its client size; a different size would
        // put the mouse over another place than the one painted.
        const Layout deep_layout = compute_layout(deep, 1060, 720);
        deep.mouse_x = (deep_layout.treemap_area.left + deep_layout.treemap_area.right) / 2;
        deep.mouse_y = (deep_layout.treemap_area.top + deep_layout.treemap_area.bottom) / 2;
        // The hover comes from a real hit test at the middle of the treemap, and is stored before
        // the model is built from the state.
        deep.hover = hit_test(deep, deep_layout, deep.mouse_x, deep.mouse_y);
        ok &= shoot(folder, "deep-unreadable" + suffix, deep, fixture_model(deep, &fonts96, 1060, 720));
    }

    // The same results at 150 % scaling, in a window of the same physical proportions.
    const Fonts fonts144 = create_fonts(144);
    // 144 is 1.5 times 96, so the window grows by the same factor from 1280 × 800 to 1920 × 1200.
    // Fonts, state and size must all use this scale.
    const AppState results144 = results_state(false, 144);
    ok &= shoot(folder, "results-light-144dpi", results144,
                fixture_model(results144, &fonts144, W * 3 / 2, H * 3 / 2));
    return ok ? 0 : 1;
}

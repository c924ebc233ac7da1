// Moving items to the Recycle Bin through Wine's shell, whose names Win32 reads as other objects: the
// window's whole flow (scan, select, Delete, Yes) on folders made on the Unix side by
// make_recycle_names.sh, each case expecting "moved exactly this item" or "refused". What moved is
// told by the objects' file indexes (Wine's inode numbers): in the folders, in the trash, beside the
// scanned folders (a link's target) and in the prefix's dosdevices folder (the objects device names
// point to).

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform_win/shell/recycle_target.h"
#include "platform_win/system/com_apartment.h"
#include "platform_win/system/environment.h"
#include "ui/folder_views.h"
#include "ui/recycle.h"
#include "wine_shell_host.h"

namespace vesk::shell {
namespace {

using sys::ComApartment;
using sys::environment_variable;
using testing::scanned;
using testing::WineShellHost;
using ui::AppState;
using ui::ListRow;

// A Unix path as Wine names it: Z: is the Unix root.
std::optional<std::wstring> unix_folder(const wchar_t* variable, std::wstring_view below = {}) {
    const auto unix_path = environment_variable(variable);
    if (!unix_path || unix_path->empty() || (*unix_path)[0] != L'/') return std::nullopt;
    std::wstring path = L"Z:" + *unix_path + std::wstring(below);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

// One entry of a folder as the system lists it, with its object's file index.
struct Entry {
    std::wstring folder;  // the listed folder
    std::wstring name;
    std::uint64_t id = 0;
    std::uint64_t size = 0;
    friend auto operator<=>(const Entry&, const Entry&) = default;
};

void PrintTo(const Entry& e, std::ostream* os) {
    *os << path_to_text(e.folder + L"\\" + e.name) << " (file " << e.id << ", " << e.size << " bytes)";
}

// The entries of `folder`, and with `depth` those of its folders too, as their folder names them.
void list_entries(const std::wstring& folder, int depth, std::vector<Entry>& out) {
    const HANDLE dir = CreateFileW((L"\\\\?\\" + folder).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return;
    alignas(8) unsigned char buffer[64 * 1024];
    std::vector<Entry> found;
    for (auto kind = FileIdBothDirectoryRestartInfo;
         GetFileInformationByHandleEx(dir, kind, buffer, sizeof buffer); kind = FileIdBothDirectoryInfo) {
        for (auto* e = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(buffer);;
             e = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*>(reinterpret_cast<unsigned char*>(e) +
                                                          e->NextEntryOffset)) {
            const std::wstring name(e->FileName, e->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                found.push_back({folder, name, static_cast<std::uint64_t>(e->FileId.QuadPart),
                                 static_cast<std::uint64_t>(e->EndOfFile.QuadPart)});
            if (e->NextEntryOffset == 0) break;
        }
    }
    CloseHandle(dir);
    for (const Entry& e : found) {
        out.push_back(e);
        if (depth == 0) continue;
        const DWORD attributes = GetFileAttributesW((L"\\\\?\\" + folder + L"\\" + e.name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            list_entries(folder + L"\\" + e.name, depth - 1, out);
    }
}

// Everything a move could touch: the fixture's folders (with the links' targets beside them), the
// trash, and the objects of the prefix's devices.
struct Disk {
    std::vector<Entry> fixture, trash, devices;
    friend bool operator==(const Disk&, const Disk&) = default;
};

class RecycleNames : public ::testing::Test {
protected:
    void SetUp() override {
        const auto root = unix_folder(L"VESK_RECYCLE_NAMES");
        // Each run moves some of the fixture's items: ctest makes it afresh before every run.
        if (!root ||
            GetFileAttributesW((L"\\\\?\\" + *root + L"\\outside").c_str()) == INVALID_FILE_ATTRIBUTES)
            GTEST_SKIP() << "no fixture: make_recycle_names.sh makes it (ctest runs it first)";
        root_ = *root;
        trash_ = unix_folder(L"XDG_DATA_HOME", L"/Trash/files").value_or(L"");
        devices_ = unix_folder(L"WINEPREFIX", L"/dosdevices").value_or(L"");
        ASSERT_TRUE(com_.ok());
    }

    Disk disk() const {
        Disk d;
        list_entries(root_, 3, d.fixture);
        list_entries(trash_, 0, d.trash);
        list_entries(devices_, 0, d.devices);
        std::sort(d.fixture.begin(), d.fixture.end());
        std::sort(d.trash.begin(), d.trash.end());
        std::sort(d.devices.begin(), d.devices.end());
        return d;
    }

    // The largest row of that name in the folder in view (there may be several: "bad\xff" and "bad\xfe"
    // both read as "bad\uFFFD").
    static std::optional<std::uint64_t> row_named(const AppState& state, std::string_view name) {
        std::optional<std::uint64_t> best;
        for (std::uint64_t i = 0; i < state.list_rows.size(); ++i)
            if (state.list_rows.name_at(i) == name &&
                (!best || state.list_rows.size_at(i) > state.list_rows.size_at(*best)))
                best = i;
        return best;
    }

    std::wstring root_, trash_, devices_;
    ComApartment com_;
};

// What a row is expected to come to.
enum class Outcome { Moved, Link, Device, Forbidden, Ambiguous };

struct Case {
    const char* folder;  // below the fixture: the folder scanned
    std::string open;    // a folder to open in it first, by name
    std::string row;     // the row selected, by its shown name
    Outcome outcome;
    std::string odd;  // the name the refusal names, when not the row's
};

std::string expected_refusal(const Case& c, const std::string& full) {
    const std::string& odd = c.odd.empty() ? c.row : c.odd;
    switch (c.outcome) {
        case Outcome::Link:
            return ui::recycle_link_text(full);
        case Outcome::Device:
            return ui::recycle_device_name_text(full, odd);
        case Outcome::Forbidden:
            return ui::recycle_forbidden_name_text(full, odd);
        case Outcome::Ambiguous:
            return ui::recycle_ambiguous_name_text(full, odd);
        case Outcome::Moved:
            break;
    }
    return {};
}

// The entries of `before` that `after` lacks.
std::vector<Entry> missing(const std::vector<Entry>& before, const std::vector<Entry>& after) {
    std::vector<Entry> out;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(out));
    return out;
}

// Whether the trash gained any of the objects. Other tests recycle into the same trash meanwhile, so
// only its new entries that are these objects count.
bool trashed_any_of(const std::vector<Entry>& objects, const Disk& before, const Disk& after) {
    for (const Entry& t : missing(after.trash, before.trash))
        for (const Entry& o : objects)
            if (t.id == o.id) return true;
    return false;
}

TEST_F(RecycleNames, EachItemIsMovedItselfOrRefusedWithNothingElseTouched) {
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"plain", "", "plain.bin", Outcome::Moved, ""},
        // A file link shows as its target under Wine, and Wine's trash would take the target.
        {"link", "", "np-link", Outcome::Link, ""},
        // Win32 reads these as devices (Wine's dosdevices/com1 and the like), not as the files.
        {"devices", "", "com1", Outcome::Device, ""},
        {"devices", "", "COM1", Outcome::Device, ""},
        {"devices", "", "aux", Outcome::Device, ""},
        {"devices", "", "com1.txt", Outcome::Device, ""},
        {"devices", "", "nul.txt", Outcome::Device, ""},
        {"devices", "", "lpt1", Outcome::Device, ""},
        {"devices", "", "prn", Outcome::Device, ""},
        {"devices", "", "com1 .txt", Outcome::Device, ""},
        {"devices", "", "com\xC2\xB9", Outcome::Device, ""},
        {"devices", "", "conin$", Outcome::Device, ""},
        {"devices", "", "NUL.tar.gz", Outcome::Device, ""},
        {"devices", "", "Lpt0", Outcome::Device, ""},
        {"devices", "", "small.bin", Outcome::Moved, ""},
        // "back\slash" would be read as "slash" in the folder "back" beside it.
        {"backslash", "", "back\\slash", Outcome::Forbidden, ""},
        {"forbidden", "", "que?ry", Outcome::Forbidden, ""},
        {"forbidden", "", "a:b", Outcome::Forbidden, ""},
        {"forbidden", "", "pi|pe", Outcome::Forbidden, ""},
        {"forbidden", "", "st*r", Outcome::Forbidden, ""},
        {"forbidden", "", "\"q\"", Outcome::Forbidden, ""},
        {"forbidden", "", "<lt>", Outcome::Forbidden, ""},
        {"forbidden", "", "line\nbreak", Outcome::Forbidden, ""},
        {"forbidden", "", "tab\tname", Outcome::Forbidden, ""},
        // A folder on the way whose name holds a backslash: its path leads into "x", to "y".
        {"backslash-folder", "x\\y", "inner.bin", Outcome::Forbidden, "x\\y"},
        // "bad\xff" and "bad\xfe" both read as "bad\uFFFD", which opens either.
        {"lossy", "", "bad" + fffd + "utf", Outcome::Ambiguous, ""},
        {"lossy-folder", "d" + fffd, "inner.bin", Outcome::Ambiguous, "d" + fffd},
        // Alone in its folder, such a name opens the item itself.
        {"lossy-alone", "", "solo" + fffd + "name", Outcome::Moved, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " / " + c.row);
        WineShellHost host;
        AppState state = scanned(host, root_ + L"\\" + path_from_text(c.folder));
        ASSERT_EQ(state.mode, ui::ViewMode::Results);
        if (!c.open.empty()) {
            std::optional<NodeId> node;
            for (NodeId id = 0; id < state.tree->nodes.size() && !node; ++id)
                if (state.tree->nodes[id].name() == c.open) node = id;
            ASSERT_TRUE(node);
            ui::select_folder(state, host, *node);
        }
        const auto index = row_named(state, c.row);
        ASSERT_TRUE(index);
        state.list_selection = *index;
        const ListRow row = state.list_rows[*index];
        const std::string full = path_to_text(row.path);

        // Nothing that may be read as a device reaches the shell here unless the check refused it first:
        // a wrong move of "nul.txt" must not be tried on this machine's devices.
        const auto checked = identify_recycle_item(ui::recycle_item(*state.tree, state.folder_in_view, row));
        ASSERT_EQ(checked.ok(), c.outcome == Outcome::Moved) << (checked ? "" : checked.error().message);

        const Disk before = disk();
        const ScanTree tree_before = *state.tree;
        host.confirm_answer = true;
        ui::move_to_recycle_bin(state, host);
        const Disk after = disk();
        EXPECT_EQ(after.devices, before.devices);

        if (c.outcome != Outcome::Moved) {
            EXPECT_TRUE(host.confirms.empty());
            EXPECT_EQ(host.errors,
                      (std::vector<testing::FakeWindowHost::Box>{
                          {std::string(ui::RECYCLE_FAILED_CAPTION), expected_refusal(c, full)}}));
            EXPECT_TRUE(missing(before.fixture, after.fixture).empty());
            EXPECT_TRUE(missing(after.fixture, before.fixture).empty());
            EXPECT_FALSE(trashed_any_of(before.fixture, before, after));
            EXPECT_EQ(state.tree->root_node().size, tree_before.root_node().size);
            EXPECT_EQ(state.tree->total_files, tree_before.total_files);
            continue;
        }
        EXPECT_TRUE(host.errors.empty()) << host.errors.front().text;
        ASSERT_EQ(host.confirms.size(), 1u);
        EXPECT_EQ(host.confirms[0].text, ui::recycle_question(c.row));
        // Exactly the row's object left the folders, and the trash holds it now.
        const std::vector<Entry> gone = missing(before.fixture, after.fixture);
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(path_to_text(gone[0].name), c.row);
        EXPECT_TRUE(missing(after.fixture, before.fixture).empty());
        EXPECT_TRUE(trashed_any_of(gone, before, after));
        EXPECT_FALSE(trashed_any_of(after.fixture, before, after));
        // The totals are a rescan's.
        WineShellHost again;
        const AppState fresh = scanned(again, root_ + L"\\" + path_from_text(c.folder));
        EXPECT_EQ(state.tree->root_node().size, fresh.tree->root_node().size);
        EXPECT_EQ(state.tree->total_files, fresh.tree->total_files);
    }
}

TEST_F(RecycleNames, CaseTwinsAreMovedOneByOneAndAStaleRowMovesNoTwin) {
    // keep, Keep and KEEP in a case-sensitive folder: each Yes moves the row's own file.
    WineShellHost host;
    AppState state = scanned(host, root_ + L"\\twins");
    ASSERT_EQ(state.mode, ui::ViewMode::Results);
    host.confirm_answer = true;
    for (const std::string name : {"keep", "Keep"}) {
        SCOPED_TRACE(name);
        const auto index = row_named(state, name);
        ASSERT_TRUE(index);
        state.list_selection = *index;
        const Disk before = disk();
        host.errors.clear();
        ui::move_to_recycle_bin(state, host);
        EXPECT_TRUE(host.errors.empty()) << host.errors.front().text;
        const Disk after = disk();
        const std::vector<Entry> gone = missing(before.fixture, after.fixture);
        ASSERT_EQ(gone.size(), 1u);
        EXPECT_EQ(gone[0].name, path_from_text(name));
        EXPECT_TRUE(trashed_any_of(gone, before, after));
        EXPECT_FALSE(row_named(state, name));  // the list no longer shows it
    }
    ASSERT_EQ(state.list_rows.size(), 1u);
    EXPECT_EQ(state.list_rows[0].name, "KEEP");

    // A row whose file went after the scan: its path now opens a case twin, which is not moved.
    WineShellHost stale_host;
    AppState stale = scanned(stale_host, root_ + L"\\stale");
    ASSERT_EQ(stale.mode, ui::ViewMode::Results);
    ASSERT_TRUE(DeleteFileW((L"\\\\?\\" + root_ + L"\\stale\\keep").c_str()));
    const auto index = row_named(stale, "keep");
    ASSERT_TRUE(index);
    stale.list_selection = *index;
    const std::string full = path_to_text(stale.list_rows[*index].path);
    const Disk before = disk();
    stale_host.confirm_answer = true;
    ui::move_to_recycle_bin(stale, stale_host);
    const Disk after = disk();
    EXPECT_TRUE(after.fixture == before.fixture);
    EXPECT_FALSE(trashed_any_of(before.fixture, before, after));
    EXPECT_TRUE(stale_host.confirms.empty());
    ASSERT_EQ(stale_host.errors.size(), 1u);
    const std::string folder = full.substr(0, full.size() - 4);
    EXPECT_TRUE(stale_host.errors[0].text == ui::recycle_unnameable_text(full, folder + "Keep") ||
                stale_host.errors[0].text == ui::recycle_unnameable_text(full, folder + "KEEP"))
        << stale_host.errors[0].text;
}

}  // namespace
}  // namespace vesk::shell

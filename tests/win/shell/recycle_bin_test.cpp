/*
 * Exercises move_to_recycle_bin, first against a fake shell and then against the real one under
 * Wine. The fake tests load a FakeShell with answers, pass its api() along and compare the failure
 * text, the calls that reached the shell and the reference counts left behind; no failure text
 * means the item was moved. The Wine tests recycle files in a temporary folder. The last two go
 * through a WineShellHost that scans the folder first, so they also check that the tree and list
 * rows follow the disk. Those tests create a COM apartment before anything else.
 */
#include "platform_win/shell/recycle_bin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../../ui/fake_window_host.h"
#include "fake_file_operation.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/system/com_apartment.h"
#include "platform_win/system/environment.h"
#include "platform_win/system/system_error_text.h"
#include "support/failure_text.h"
#include "temp_folder.h"
#include "ui/recycle.h"
#include "ui/scan_lifecycle.h"

namespace vesk::shell {

using fs::WinFileSystem;
using sys::ComApartment;
using sys::environment_variable;
using sys::windows_error_text;
using ui::AppState;
using ui::ListRow;
using ui::make_app_state;
using ui::recycle_cancelled_text;
using ui::RECYCLE_FAILED_CAPTION;
using ui::recycle_failure_text;
using ui::RECYCLE_STEP_CONFIGURE;
using ui::RECYCLE_STEP_OPEN;
using ui::RECYCLE_STEP_PERFORM;
using ui::RECYCLE_STEP_QUEUE;
using ui::RECYCLE_STEP_START;
using ui::RECYCLE_STEP_VERIFY;
using ui::recycle_unnameable_text;
using ui::ViewMode;

namespace {

using testing::failure_text;
using testing::FakeFileOperation;
using testing::FakeShellItem;
using testing::present;
using testing::TempFolder;

// A shell made of fakes: what each call answers, and what reached it.
struct FakeShell {
    // Result code and object are set apart, so a case can have a call report success and still
    // hand out nothing.
    HRESULT create = S_OK;
    bool give_operation = true;
    HRESULT create_item = S_OK;
    bool give_item = true;
    // Zero is success, but the abort flag is separate: a zero result with legacy_aborted set still
    // counts as cancelled.
    int legacy_result = 0;
    bool legacy_aborted = false;
    // Answer to the look at the path after the move. 0 means the item is still there, the file and
    // path not-found codes mean it left, and another code means that nobody can tell.
    DWORD query = ERROR_FILE_NOT_FOUND;  // gone by default
    std::optional<std::wstring> item_shows;   // the shell item's own path; the parsed one by default
    std::map<std::wstring, FileIdentity> objects;  // what identify finds at extended paths

    // Members rather than heap objects, so their reference counts can still be read after the code
    // under test has released them.
    FakeFileOperation operation;
    FakeShellItem item;
    // An empty item_path after a call shows that the shell was never asked for an item.
    std::wstring item_path, legacy_from;
    FILEOP_FLAGS legacy_flags = 0;
    int legacy_calls = 0;

    // The callbacks capture this, so the FakeShell has to outlive the RecycleApi and stay where it
    // is. They are matched to the fields by position: create operation, create item, legacy call,
    // query, identify.
    RecycleApi api() {
        return RecycleApi{
            [this](IFileOperation** out) {
                *out = give_operation ? &operation : nullptr;
                // Nobody can release an object that was not handed out, so the count is cleared
                // here and the tests can expect 0 either way.
                if (!give_operation) operation.refs = 0;
                return create;
            },
            [this](const wchar_t* path, IShellItem** out) {
                item_path = path;
                // Letting the item show another path than the one parsed imitates a shell that
                // resolved the name to something else.
                item.path = item_shows.value_or(path);
                *out = give_item ? &item : nullptr;
                if (!give_item) item.refs = 0;
                return create_item;
            },
            [this](HWND, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted) {
                ++legacy_calls;
                // The source is a list closed by a second terminator. wcslen stops at the first,
                // so the two extra units copy both: 12 characters give 14 units.
                legacy_from.assign(from, wcslen(from) + 2);  // both terminators
                legacy_flags = flags;
                aborted = legacy_aborted;
                return legacy_result;
            },
            [this](const wchar_t*) { return query; },
            [this](const wchar_t* path) -> std::optional<FileIdentity> {
                // The lookup is case-sensitive, so C:\dir\f.txt and C:\Dir\F.txt are separate
                // entries and can be given the same or different identities.
                const auto it = objects.find(path);
                if (it == objects.end()) return std::nullopt;
                return it->second;
            },
        };
    }
};

const std::string kFull = "C:\\dir\\f.txt";
// Expected failure text for kFull. Without hr the text carries no system message, which is the
// case when a step fails without an error code.
std::string text(std::string_view step, std::optional<HRESULT> hr = std::nullopt) {
    if (!hr) return recycle_failure_text(kFull, step, std::nullopt);
    return recycle_failure_text(kFull, step, windows_error_text(static_cast<std::uint32_t>(*hr)));
}

// Runs one case per step of the modern file operation and checks that each failure names its step
// and leaves no reference behind.
TEST(RecycleShell, EachFailingStepGivesItsTextAndEverythingIsReleased) {
    struct Case {
        // The setup is a plain function pointer, so the lambdas in the table cannot capture
        // anything; they change only the shell passed in.
        const char* what;
        void (*setup)(FakeShell&);
        std::optional<std::string> expected;
    };
    // A refused owner window and a failing abort query are not failures of the move, so both
    // expect no text. A system message is expected only where there was a code to explain: a
    // missing object or an item that is still there has none.
    const Case cases[] = {
        {"moved", [](FakeShell&) {}, std::nullopt},
        {"owner refused", [](FakeShell& s) { s.operation.set_owner = E_FAIL; }, std::nullopt},
        {"abort query fails", [](FakeShell& s) { s.operation.aborted_call = E_FAIL; }, std::nullopt},
        {"no operation",
         [](FakeShell& s) {
             s.create = REGDB_E_CLASSNOTREG;
             s.give_operation = false;
         },
         text(RECYCLE_STEP_START, REGDB_E_CLASSNOTREG)},
        {"success without object", [](FakeShell& s) { s.give_operation = false; }, text(RECYCLE_STEP_START)},
        {"flags", [](FakeShell& s) { s.operation.set_flags = E_INVALIDARG; },
         text(RECYCLE_STEP_CONFIGURE, E_INVALIDARG)},
        {"item",
         [](FakeShell& s) {
             s.create_item = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
             s.give_item = false;
         },
         text(RECYCLE_STEP_OPEN, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))},
        {"item without object", [](FakeShell& s) { s.give_item = false; }, text(RECYCLE_STEP_OPEN)},
        {"queue", [](FakeShell& s) { s.operation.delete_item = E_ACCESSDENIED; },
         text(RECYCLE_STEP_QUEUE, E_ACCESSDENIED)},
        {"perform", [](FakeShell& s) { s.operation.perform = E_FAIL; }, text(RECYCLE_STEP_PERFORM, E_FAIL)},
        {"aborted", [](FakeShell& s) { s.operation.aborted = TRUE; }, recycle_cancelled_text(kFull)},
        {"still there", [](FakeShell& s) { s.query = 0; }, text(RECYCLE_STEP_VERIFY)},
        {"cannot look", [](FakeShell& s) { s.query = ERROR_ACCESS_DENIED; },
         recycle_failure_text(kFull, RECYCLE_STEP_VERIFY, windows_error_text(ERROR_ACCESS_DENIED))},
        {"parent gone too", [](FakeShell& s) { s.query = ERROR_PATH_NOT_FOUND; }, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        c.setup(shell);
        EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path_from_text(kFull), shell.api())), c.expected)
            << c.what;
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        // The fake item starts with one reference, which passes to the caller. Cases that stop at
        // creating or configuring the operation never ask for the item, so it keeps that 1; in the
        // later cases it must end at 0.
        EXPECT_EQ(shell.item.refs, shell.item_path.empty() ? 1u : 0u) << c.what;  // 1: never handed out
        // Only "not implemented" selects the legacy call. Another error, even one from creating
        // the operation, must not lead to a second attempt that way.
        EXPECT_EQ(shell.legacy_calls, 0) << c.what;
    }
}

// The refusal depends on the whole path, not just its last name: "odd. " in the middle loses its
// dot and space, and x\.. vanishes. The text shows both the given path and the one Windows would
// read.
TEST(RecycleShell, NothingReachesTheShellUnderAPathItWouldReadAsAnother) {
    // Windows drops trailing spaces and dots when it parses a path: "Music " would be read as
    // "Music", another folder, and moved in its place.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"C:\\Users\\ann\\Music ", "C:\\Users\\ann\\Music"},
        {L"C:\\data\\Keep.", "C:\\data\\Keep"},
        {L"C:\\data\\odd. \\f.txt", "C:\\data\\odd\\f.txt"},
        {L"C:\\data\\x\\..\\f.txt", "C:\\data\\f.txt"},
    };
    for (const auto& [path, read] : cases) {
        for (const bool legacy : {false, true}) {
            FakeShell shell;
            // This answer would normally lead to the legacy call, so the second round proves that
            // the refusal covers that route too.
            if (legacy) {
                shell.create = E_NOTIMPL;
                shell.give_operation = false;
            }
            EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path, shell.api())),
                      recycle_unnameable_text(path_to_text(path), read));
            EXPECT_TRUE(shell.item_path.empty()) << read;
            EXPECT_EQ(shell.legacy_calls, 0) << read;
            EXPECT_TRUE(shell.operation.calls.empty()) << read;
        }
    }
}

// The item's own path is compared with the confirmed one. Equal paths pass, paths that differ only
// in case pass if both name the same object, and any other difference is refused, even for the
// same object.
TEST(RecycleShell, TheShellItemMustStandForTheConfirmedPath) {
    struct Case {
        const char* what;
        std::wstring shows;
        bool same_object;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"same path", L"C:\\dir\\f.txt", false, std::nullopt},
        {"case only, same object", L"C:\\Dir\\F.txt", true, std::nullopt},
        {"case only, other object", L"C:\\Dir\\F.txt", false, recycle_unnameable_text(kFull, "C:\\Dir\\F.txt")},
        {"other item", L"C:\\dir\\f.txt2", true, recycle_unnameable_text(kFull, "C:\\dir\\f.txt2")},
        {"short name", L"C:\\DIR~1\\f.txt", true, recycle_unnameable_text(kFull, "C:\\DIR~1\\f.txt")},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        shell.item_shows = c.shows;
        shell.objects[L"\\\\?\\C:\\dir\\f.txt"] = {1, 10};
        // In the first case both keys are equal, so this replaces {1, 10} with {1, 11} and both
        // lookups agree. In "case only, other object" the keys differ and the identities 10 and 11
        // tell the two files apart.
        shell.objects[L"\\\\?\\" + c.shows] = c.same_object ? FileIdentity{1, 10} : FileIdentity{1, 11};
        EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path_from_text(kFull), shell.api())), c.expected)
            << c.what;
        const bool performed =
            std::find(shell.operation.calls.begin(), shell.operation.calls.end(), "perform") != shell.operation.calls.end();
        // Refused items must never get as far as perform, and accepted ones must.
        EXPECT_EQ(performed, !c.expected) << c.what;
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        EXPECT_EQ(shell.item.refs, 0u) << c.what;
    }

    // An item that cannot tell its path cannot be compared with the confirmed one, so it counts as
    // a failure to open and must not be queued for deletion.
    FakeShell unnamed;
    unnamed.item.display = E_FAIL;
    EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path_from_text(kFull), unnamed.api())),
              text(RECYCLE_STEP_OPEN, E_FAIL));
    EXPECT_TRUE(std::find(unnamed.operation.calls.begin(), unnamed.operation.calls.end(), "delete") ==
                unnamed.operation.calls.end());
}

// Pins down the successful run: which flags are set, in what order the calls come and which item
// is queued.
TEST(RecycleShell, FlagsOrderAndTheItemDeleted) {
    FakeShell shell;
    EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path_from_text(kFull), shell.api())), std::nullopt);
    // Compared as one number, so a flag added or dropped by mistake fails here.
    EXPECT_EQ(shell.operation.flags, 0x00084450u);
    // The full list is compared, so an extra call fails as well. The abort query comes last
    // because it asks about the operation just performed.
    EXPECT_EQ(shell.operation.calls,
              (std::vector<std::string>{"owner", "flags", "delete", "perform", "aborted?"}));
    EXPECT_EQ(shell.operation.deleted, &shell.item);
    EXPECT_EQ(shell.item_path, L"C:\\dir\\f.txt");
}

TEST(RecycleShell, OnlyTheAbsoluteDisplayFormReachesTheShell) {
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring base = cwd;
    // A drive root already ends in a backslash and must not get a second one; C:\work does need it
    // before the relative part is appended.
    if (base.back() != L'\\') base += L'\\';
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"sub/f.txt", base + L"sub\\f.txt"},
        {L"C:/dir/f.txt", L"C:\\dir\\f.txt"},
        {L"\\\\?\\C:\\dir\\f.txt", L"C:\\dir\\f.txt"},
        {L"\\\\?\\UNC\\server\\share\\f.txt", L"\\\\server\\share\\f.txt"},
        // A name with an unpaired surrogate reaches the shell unit for unit, not as U+FFFD.
        {std::wstring(L"C:\\dir\\a") + wchar_t(0xD800) + L".txt", std::wstring(L"C:\\dir\\a") + wchar_t(0xD800) + L".txt"},
    };
    for (const auto& [input, shown] : cases) {
        FakeShell shell;
        (void)move_to_recycle_bin(nullptr, input, shell.api());
        // The outcome of the move is ignored above; only the path handed to the shell matters
        // here.
        EXPECT_EQ(shell.item_path, shown);
    }
}

// E_NOTIMPL, whether from creating the operation or from setting its flags, must lead to exactly
// one legacy call, whose result is then translated and verified like that of the modern operation.
TEST(RecycleShell, NotImplementedFileOperationFallsBackToTheLegacyCall) {
    struct Case {
        const char* what;
        void (*setup)(FakeShell&);
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"create",
         [](FakeShell& s) {
             s.create = E_NOTIMPL;
             s.give_operation = false;
         },
         std::nullopt},
        {"flags", [](FakeShell& s) { s.operation.set_flags = E_NOTIMPL; }, std::nullopt},
        {"aborted",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             s.legacy_aborted = true;
         },
         recycle_cancelled_text(kFull)},
        {"cancelled code",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             // This code alone means cancelled; legacy_aborted stays false here.
             s.legacy_result = 0x75;
         },
         recycle_cancelled_text(kFull)},
        {"win32 error",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             s.legacy_result = ERROR_ACCESS_DENIED;
         },
         recycle_failure_text(kFull, RECYCLE_STEP_PERFORM, windows_error_text(ERROR_ACCESS_DENIED))},
        {"old shell code",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             // Unlike the access-denied case above, this code is reported without a system
             // message, only with the step.
             s.legacy_result = 0x7C;
         },
         text(RECYCLE_STEP_PERFORM)},
        {"still there",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             s.query = 0;
         },
         text(RECYCLE_STEP_VERIFY)},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        c.setup(shell);
        EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, path_from_text(kFull), shell.api())), c.expected)
            << c.what;
        EXPECT_EQ(shell.legacy_calls, 1) << c.what;
        // The length is given because a string built from the bare literal would end at the first
        // terminator. 12 characters and two terminators make 14.
        EXPECT_EQ(shell.legacy_from, std::wstring(L"C:\\dir\\f.txt\0\0", 14)) << c.what;
        EXPECT_EQ(shell.legacy_flags,
                  FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_WANTNUKEWARNING);
        // An operation that refused its flags was still handed out and has to be released before
        // the test ends.
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        EXPECT_TRUE(std::find(shell.operation.calls.begin(), shell.operation.calls.end(), "delete") ==
                    shell.operation.calls.end());
    }
}

// Where Wine keeps recycled files: the XDG trash of the test's build tree (Z: is the Unix root).
std::optional<std::wstring> trash_files_folder() {
    // Without an absolute Unix path in the variable there is no folder to look in, and the caller
    // skips its check of the trash.
    const auto xdg = environment_variable(L"XDG_DATA_HOME");
    if (!xdg || xdg->empty() || (*xdg)[0] != L'/') return std::nullopt;
    // For example, /build/xdg becomes Z:\build\xdg\Trash\files.
    std::wstring p = L"Z:" + *xdg + L"/Trash/files";
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    return p;
}

// Uses the real shell: no RecycleApi is passed, so the default calls run.
TEST(RecycleShellUnderWine, AFileGoesToTheTrashAndAMissingOneIsReportedAsGone) {
    ComApartment com;
    ASSERT_TRUE(com.ok());
    TempFolder dir;
    // The tick count makes the name differ between runs, so a file recycled earlier cannot satisfy
    // the check of the trash below.
    const std::wstring name = L"recycle-me-" + std::to_wstring(GetTickCount64()) + L".txt";
    const std::wstring file = dir.add_file(name, "twelve bytes");
    EXPECT_TRUE(item_exists(file));

    EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, file)), std::nullopt);
    EXPECT_FALSE(present(file));
    EXPECT_FALSE(item_exists(file));
    if (const auto trash = trash_files_folder()) {
        EXPECT_TRUE(present(*trash + L"\\" + name)) << path_to_text(*trash);
    }

    // item_exists accepts folders as well as files, and a missing parent folder simply means that
    // the item is not there.
    EXPECT_TRUE(item_exists(dir.path()));
    EXPECT_FALSE(item_exists(dir.path(L"never\\there.txt")));
}

// The window's whole flow on a real folder: scan, select, confirm, recycle, and the tree corrected.
class WineShellHost : public testing::FakeWindowHost {
public:
    // Only the file system, the move and the existence check are real. Confirmations, error boxes
    // and threads stay with the fake host, where the tests can steer and read them.
    std::shared_ptr<const FileSystem> file_system() override { return fs; }
    Result<void> move_item_to_recycle_bin(const PlatformPath& path) override {
        return move_to_recycle_bin(nullptr, path);
    }
    // The qualification is needed: inside the class the bare name would find this member and not
    // the shell function.
    bool item_exists(const PlatformPath& path) override { return shell::item_exists(path); }

    std::shared_ptr<const FileSystem> fs = std::make_shared<WinFileSystem>();
};

// The window's state after a finished scan of the folder.
AppState scanned(WineShellHost& host, const std::wstring& folder) {
    AppState state = make_app_state(96, false, std::nullopt);
    state.client_width = 1280;
    state.client_height = 800;
    // The order matters: start_scan sets the scan up, run_thread(0) runs its thread to the end,
    // and poll_scan then takes the result into the state.
    start_scan(state, host, folder);
    host.run_thread(0);
    poll_scan(state, host);
    return state;
}

TEST(RecycleShellUnderWine, ConfirmedRecycleTakesTheFileOutOfItsFolderAndTheTree) {
    ComApartment com;
    TempFolder dir;
    const std::wstring doomed = dir.add_file(L"doomed.bin", std::string(5000, 'x'));
    dir.add_file(L"kept.bin", std::string(100, 'y'));

    WineShellHost host;
    AppState state = scanned(host, dir.path());
    ASSERT_EQ(state.mode, ViewMode::Results);
    ASSERT_EQ(state.list_rows.size(), 2u);
    // Both sizes are read from the scan rather than written as 5000 and 100, and copied now
    // because the recycle changes the tree and the rows.
    const std::uint64_t before = state.tree->root_node().size;
    const std::uint64_t doomed_size = state.list_rows[0].size;  // the larger file comes first
    ASSERT_EQ(state.list_rows[0].name, "doomed.bin");

    state.list_selection = 0;
    host.confirm_answer = true;
    // This is the overload for the window state, found through the namespace of AppState. It asks
    // for confirmation and reaches the shell by way of the host.
    move_to_recycle_bin(state, host);

    EXPECT_TRUE(host.errors.empty()) << (host.errors.empty() ? "" : host.errors[0].text);
    EXPECT_FALSE(present(doomed));
    EXPECT_EQ(state.tree->root_node().size, before - doomed_size);
    EXPECT_EQ(state.tree->total_files, 1u);
    ASSERT_EQ(state.list_rows.size(), 1u);
    EXPECT_EQ(state.list_rows[0].name, "kept.bin");
    // The selected row is gone, so no selection may remain that would silently point at kept.bin.
    EXPECT_FALSE(state.list_selection);
}

// Each odd name has a neighbour that Windows would read in its place, "Music" for "Music " and
// "Keep" for "Keep.". Moving either of the two would be wrong, so everything must still be there
// afterwards.
TEST(RecycleShellUnderWine, ANameWindowsWouldReadAsAnotherIsNeverMoved) {
    ComApartment com;
    TempFolder dir;
    dir.add_folder(L"Music");
    dir.add_file(L"Music\\song.bin", std::string(3000, 's'));
    dir.add_folder(L"Music ");
    dir.add_file(L"Music \\other.bin", std::string(100, 'o'));
    dir.add_file(L"Keep", std::string(9000, 'k'));
    dir.add_file(L"Keep.", std::string(10, 'd'));
    const std::wstring everything[] = {dir.path(L"Music"), dir.path(L"Music\\song.bin"), dir.path(L"Music "),
                                       dir.path(L"Music \\other.bin"), dir.path(L"Keep"), dir.path(L"Keep.")};
    // Checked up front, since the later checks mean nothing if the odd names could not be created
    // as separate items.
    for (const auto& p : everything) ASSERT_TRUE(present(p)) << path_to_text(p);

    WineShellHost host;
    AppState state = scanned(host, dir.path());
    ASSERT_EQ(state.mode, ViewMode::Results);
    ASSERT_EQ(state.list_rows.size(), 4u);
    const std::uint64_t size = state.tree->root_node().size, files = state.tree->total_files,
                        folders = state.tree->total_folders;

    host.confirm_answer = true;
    for (const std::string odd : {"Music ", "Keep."}) {
        // Looked up by exact name, so the test does not depend on how the rows are sorted.
        const auto row = std::find_if(state.list_rows.begin(), state.list_rows.end(),
                                      [&](const ListRow& r) { return r.name == odd; });
        ASSERT_NE(row, state.list_rows.end()) << odd;
        state.list_selection = static_cast<std::uint64_t>(row - state.list_rows.begin());
        const std::string full = path_to_text(row->path);
        host.errors.clear();
        move_to_recycle_bin(state, host);

        // confirms grows over both rounds while errors is cleared in each, hence 1 and then 2. The
        // refusal comes only after the user has agreed.
        ASSERT_EQ(host.confirms.size(), odd == "Music " ? 1u : 2u);
        EXPECT_EQ(host.confirms.back().text, "Move \"" + odd + "\" to the Recycle Bin?");
        // Both names lose exactly their last character when Windows reads them, so the path
        // without it is the one the message must show.
        const testing::FakeWindowHost::Box refused{
            std::string(RECYCLE_FAILED_CAPTION),
            recycle_unnameable_text(full, full.substr(0, full.size() - 1))};
        EXPECT_EQ(host.errors, std::vector<testing::FakeWindowHost::Box>{refused});
        for (const auto& p : everything) EXPECT_TRUE(present(p)) << path_to_text(p);
        EXPECT_EQ(state.list_rows.size(), 4u);
        // A refused move must leave the totals of the tree alone, not just the files on disk.
        EXPECT_EQ(state.tree->root_node().size, size);
        EXPECT_EQ(state.tree->total_files, files);
        EXPECT_EQ(state.tree->total_folders, folders);
    }
}

}  // namespace
}  // namespace vesk::shell

/*
 * Checks that recycling moves exactly the object the user confirmed, or moves nothing and says
 * why. Most tests drive the two halves, identifying an item and then moving it with that identity,
 * through a table of functions that a fake shell and disk fill in; tables of cases change one
 * answer at a time and compare the resulting text. The fake's records then show how far the code
 * got and whether references were released. The last tests use real folders and the real shell
 * calls under Wine, two of them through the window's whole flow.
 */
#include "platform_win/shell/recycle_bin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "../../ui/fake_window_host.h"
#include "fake_file_operation.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/system/com_apartment.h"
#include "platform_win/system/environment.h"
#include "platform_win/system/system_error_text.h"
#include "support/failure_text.h"
#include "ui/recycle.h"
#include "ui/scan_lifecycle.h"
#include "verbatim_folder.h"
#include "wine_shell_host.h"

namespace vesk::shell {

using fs::to_extended_path;
using fs::WinFileSystem;
using sys::ComApartment;
using sys::environment_variable;
using sys::windows_error_text;
using ui::AppState;
using ui::ListRow;
using ui::make_app_state;
using ui::recycle_ambiguous_name_text;
using ui::recycle_cancelled_text;
using ui::recycle_changed_text;
using ui::recycle_device_name_text;
using ui::RECYCLE_FAILED_CAPTION;
using ui::recycle_failure_text;
using ui::recycle_forbidden_name_text;
using ui::recycle_link_text;
using ui::recycle_permanent_text;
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
using testing::VerbatimFolder;

// A shell and a disk made of fakes: what each call answers, and what reached it. Every path holds an
// object of its own, found at that very path, unless set otherwise; the shell's move takes it away.
struct FakeShell {
    // The defaults describe a move that succeeds, so a test sets only the answer it is about.
    HRESULT create = S_OK;
    // Separate from `create`, so that a call can report success and still hand out no object;
    // give_item does the same for create_item.
    bool give_operation = true;
    HRESULT create_item = S_OK;
    bool give_item = true;
    int legacy_result = 0;
    bool legacy_aborted = false;
    bool shell_moves = true;                       // a performed move takes the object off its path
    std::optional<std::wstring> item_shows;        // the shell item's own path; the parsed one by default
    std::map<std::wstring, ItemFacts> objects;     // what examine finds at extended paths, if not the default
    std::map<std::wstring, DWORD> errors;          // what examine fails with
    std::set<std::wstring> gone;                   // where examine finds nothing
    std::map<std::wstring, FileIdentity> folders;  // what identify finds (links followed)
    std::map<std::wstring, std::vector<std::wstring>> listings;                // what list_names finds
    std::function<void(FakeShell&, const std::wstring& extended)> after_move;  // more that changes then

    FakeFileOperation operation;
    FakeShellItem item;
    std::wstring item_path, legacy_from;
    FILEOP_FLAGS legacy_flags = 0;
    int legacy_calls = 0;
    std::vector<std::wstring> examined, listed;

    // The identity is derived from the path's hash, so the same path gives the same identity at
    // each look, and a test can work out beforehand what examine will report. The resolved path
    // equals the path asked for, which makes the default object no link.
    static ItemFacts object_at(const std::wstring& extended) {
        return ItemFacts{FileIdentity{1, std::hash<std::wstring>{}(extended)}, FILE_ATTRIBUTE_ARCHIVE, 0,
                         extended};
    }
    // Takes the shell's path form but marks the extended form as gone, since that is the form
    // examine is asked about. after_move runs last, so it can undo or override the disappearance,
    // for instance by putting another object at the path.
    void move(const std::wstring& path) {
        const std::wstring extended = to_extended_path(path);
        if (shell_moves) gone.insert(extended);
        if (after_move) after_move(*this, extended);
    }

    // The functions hold a pointer to this object and read its fields when they are called. The
    // FakeShell must therefore outlive the table and stay where it is, while changes made to it
    // between two calls do take effect.
    RecycleApi api() {
        operation.on_perform = [this] { move(item_path); };
        return RecycleApi{
            [this](IFileOperation** out) {
                *out = give_operation ? &operation : nullptr;
                // Nothing is handed out, so the reference that `refs` starts with is dropped here;
                // otherwise the check for 0 at the end would report a leak.
                if (!give_operation) operation.refs = 0;
                return create;
            },
            [this](const wchar_t* path, IShellItem** out) {
                item_path = path;
                // Lets the shell item claim a path other than the one it was made from, as happens
                // when the shell parses a name in its own way.
                item.path = item_shows.value_or(path);
                *out = give_item ? &item : nullptr;
                if (!give_item) item.refs = 0;
                return create_item;
            },
            [this](HWND, const wchar_t* from, FILEOP_FLAGS flags, bool& aborted) {
                ++legacy_calls;
                // The legacy call takes a list of paths ended by an empty one. Copying two units
                // beyond the length keeps both terminators for the test to compare: 12 units of
                // C:\dir\f.txt become 14. The source must really have both, or this reads past its
                // end.
                legacy_from.assign(from, wcslen(from) + 2);  // both terminators
                legacy_flags = flags;
                aborted = legacy_aborted;
                // The legacy path has no on_perform callback, so the object is taken away here,
                // and only for a call that neither failed nor was aborted.
                if (legacy_result == 0 && !legacy_aborted) move(from);
                return legacy_result;
            },
            [this](const wchar_t* path) -> Result<ItemFacts, DWORD> {
                examined.push_back(path);
                // The order decides which setting wins: an error hides everything else, then a
                // path that is gone, then an object set by the test, then the default object. A
                // test that puts an object back after a move must therefore also erase the path
                // from `gone`.
                if (const auto e = errors.find(path); e != errors.end()) return e->second;
                if (gone.contains(path)) return DWORD{ERROR_FILE_NOT_FOUND};
                if (const auto o = objects.find(path); o != objects.end()) return o->second;
                return object_at(path);
            },
            [this](const wchar_t* path) -> std::optional<FileIdentity> {
                const auto it = folders.find(path);
                if (it == folders.end()) return std::nullopt;
                return it->second;
            },
            [this](const wchar_t* folder) -> Result<std::vector<std::wstring>, DWORD> {
                listed.push_back(folder);
                const auto it = listings.find(folder);
                // A folder without a listing fails instead of being empty, so a test whose item
                // has an ambiguous name must supply one.
                if (it == listings.end()) return DWORD{ERROR_PATH_NOT_FOUND};
                return it->second;
            },
        };
    }

    // Examining paths and listing folders do not count, because they only look at the disk.
    // Creating an operation object leaves no trace here either; opening an item, calling a
    // recorded method on the operation or making the legacy call does.
    bool reached_shell() const { return !item_path.empty() || legacy_calls > 0 || !operation.calls.empty(); }
};

const std::string FULL = "C:\\dir\\f.txt";
const std::wstring EXTENDED = L"\\\\?\\C:\\dir\\f.txt";
const ui::RecycleItem ITEM{L"C:\\dir\\f.txt", {"f.txt"}};

// Builds the expected message for ITEM. Without a result code the message carries no system text,
// which is what a step gives that failed without reporting an error.
std::string text(std::string_view step, std::optional<HRESULT> hr = std::nullopt) {
    if (!hr) return recycle_failure_text(FULL, step, std::nullopt);
    return recycle_failure_text(FULL, step, windows_error_text(static_cast<std::uint32_t>(*hr)));
}

// The move as the window makes it: the object identified first, then moved with that identity.
std::optional<std::string> identify_and_move(const ui::RecycleItem& item, FakeShell& shell) {
    const RecycleApi api = shell.api();
    const Result<FileIdentity, ui::RecycleRefusal> target = identify_recycle_item(item, api);
    // Both halves end in the same form: a refusal's message or a failed move's text, and nullopt
    // for an item that was moved. Tests can thus compare one value whichever half stopped.
    if (!target) return target.error().message;
    return failure_text(move_to_recycle_bin(nullptr, item, target.value(), api));
}

// Walks through the steps in the order they run and makes one fail in each case. The first three
// cases show what must not count as a failure: a refused owner window and an abort query that
// itself fails still end in a completed move.
TEST(RecycleShell, EachFailingStepGivesItsTextAndEverythingIsReleased) {
    struct Case {
        const char* what;
        void (*setup)(FakeShell&);
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"moved", [](FakeShell&) {}, std::nullopt},
        {"owner refused", [](FakeShell& s) { s.operation.set_owner = E_FAIL; }, std::nullopt},
        {"abort query fails", [](FakeShell& s) { s.operation.aborted_call = E_FAIL; }, std::nullopt},
        {"no operation",
         [](FakeShell& s) {
             // A missing class is a real failure with its own message. Only E_NOTIMPL leads to the
             // legacy call, hence the check below that legacy_calls stays 0.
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
        {"aborted", [](FakeShell& s) { s.operation.aborted = TRUE; }, recycle_cancelled_text(FULL)},
        {"still there", [](FakeShell& s) { s.shell_moves = false; }, text(RECYCLE_STEP_VERIFY)},
        {"cannot look",
         [](FakeShell& s) {
             // Set from after_move, not before the run: an error present from the start would
             // already stop identification, and the look after the move would never be reached.
             s.after_move = [](FakeShell& f, const std::wstring& p) { f.errors[p] = ERROR_ACCESS_DENIED; };
         },
         recycle_failure_text(FULL, RECYCLE_STEP_VERIFY, windows_error_text(ERROR_ACCESS_DENIED))},
        {"parent gone too",
         [](FakeShell& s) {
             // Path not found after the move means that the item is gone together with its folder,
             // so the move counts as done, unlike the access error above, which leaves the outcome
             // unknown.
             s.after_move = [](FakeShell& f, const std::wstring& p) { f.errors[p] = ERROR_PATH_NOT_FOUND; };
         },
         std::nullopt},
        // Wine opens a case twin for a name that is gone: another object at the path is no failure.
        {"a namesake answers at the path",
         [](FakeShell& s) {
             // The path must leave `gone` before the new object can be seen. Its identity {1, 99}
             // differs from the confirmed one, which tells the check after the move that the item
             // itself has left.
             s.after_move = [](FakeShell& f, const std::wstring& p) {
                 f.gone.erase(p);
                 f.objects[p] = ItemFacts{{1, 99}, FILE_ATTRIBUTE_ARCHIVE, 0, L"\\\\?\\C:\\dir\\F.txt"};
             };
         },
         std::nullopt},
        // The sink is told the item would be deleted for good: nothing is deleted.
        {"deleted for good", [](FakeShell& s) { s.operation.pre_delete_flags = 0; },
         recycle_permanent_text(FULL)},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        c.setup(shell);
        EXPECT_EQ(identify_and_move(ITEM, shell), c.expected) << c.what;
        // Holds for the failing cases too: each early return must release what it was given.
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        EXPECT_EQ(shell.item.refs, shell.item_path.empty() ? 1u : 0u) << c.what;  // 1: never handed out
        EXPECT_EQ(shell.legacy_calls, 0) << c.what;
    }
}

// The recycle bit alone decides. Flags of 0, or flags with only some other bit set, mean that the
// item would be destroyed, so the sink has to fail the delete and the object has to stay at its
// path.
TEST(RecycleShell, TheSinkLetsOnlyARecyclingDeleteThrough) {
    for (const DWORD flags : {DWORD{TSF_DELETE_RECYCLE_IF_POSSIBLE}, DWORD{0}, DWORD{TSF_OVERWRITE_EXIST}}) {
        FakeShell shell;
        shell.operation.pre_delete_flags = flags;
        const bool recycles = (flags & TSF_DELETE_RECYCLE_IF_POSSIBLE) != 0;
        EXPECT_EQ(identify_and_move(ITEM, shell),
                  recycles ? std::nullopt : std::optional(recycle_permanent_text(FULL)))
            << flags;
        // Without a sink the fake would perform the delete unasked, and the cases that expect a
        // refusal would lose their meaning.
        ASSERT_NE(shell.operation.sink, nullptr);
        EXPECT_EQ(shell.gone.contains(EXTENDED), recycles) << flags;
    }
}

TEST(RecycleShell, NothingReachesTheShellUnderAPathItWouldReadAsAnother) {
    // Windows drops trailing spaces and dots when it parses a path: "Music " would be read as
    // "Music", another folder, and moved in its place.
    struct Case {
        std::wstring path;
        std::vector<std::string> names;
        std::string read;
    };
    const Case cases[] = {
        {L"C:\\Users\\ann\\Music ", {"Music "}, "C:\\Users\\ann\\Music"},
        {L"C:\\data\\Keep.", {"Keep."}, "C:\\data\\Keep"},
        {L"C:\\data\\odd. \\f.txt", {"odd. ", "f.txt"}, "C:\\data\\odd\\f.txt"},
        {L"C:\\data\\x\\..\\f.txt", {"f.txt"}, "C:\\data\\f.txt"},
    };
    for (const auto& c : cases) {
        // Both ways into the shell are tried: with the legacy flag set, creating the operation
        // answers E_NOTIMPL, which would otherwise lead to the old call. The refusal has to come
        // before either.
        for (const bool legacy : {false, true}) {
            FakeShell shell;
            if (legacy) {
                shell.create = E_NOTIMPL;
                shell.give_operation = false;
            }
            EXPECT_EQ(identify_and_move({c.path, c.names}, shell),
                      recycle_unnameable_text(path_to_text(c.path), c.read));
            EXPECT_FALSE(shell.reached_shell()) << c.read;
        }
    }
}

// The path and the list of names are both needed. In C:\scan\back\slash the path looks like two
// components, and only the single name "back\slash" shows that it is one item. Device names are
// matched without regard to case and with an extension, as NUL.txt shows.
TEST(RecycleShell, NamesTheShellWouldReadAsAnotherObjectAreRefusedBeforeAnythingIsOpened) {
    struct Case {
        std::wstring path;
        std::vector<std::string> names;
        std::string expected;
    };
    const std::string root = "C:\\scan";
    const Case cases[] = {
        {L"C:\\scan\\com1", {"com1"}, recycle_device_name_text(root + "\\com1", "com1")},
        {L"C:\\scan\\sub\\NUL.txt",
         {"sub", "NUL.txt"},
         recycle_device_name_text(root + "\\sub\\NUL.txt", "NUL.txt")},
        {L"C:\\scan\\Lpt\u00B9",
         {"Lpt\xC2\xB9"},
         recycle_device_name_text(root + "\\Lpt\xC2\xB9", "Lpt\xC2\xB9")},
        // The item "back\slash" would be read as "slash" in the folder "back".
        {L"C:\\scan\\back\\slash",
         {"back\\slash"},
         recycle_forbidden_name_text(root + "\\back\\slash", "back\\slash")},
        {L"C:\\scan\\a:b\\f.txt",
         {"a:b", "f.txt"},
         recycle_forbidden_name_text(root + "\\a:b\\f.txt", "a:b")},
        {L"C:\\scan\\line\nbreak",
         {"line\nbreak"},
         recycle_forbidden_name_text(root + "\\line\nbreak", "line\nbreak")},
        {L"C:\\scan\\que?ry", {"que?ry"}, recycle_forbidden_name_text(root + "\\que?ry", "que?ry")},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        EXPECT_EQ(identify_and_move({c.path, c.names}, shell), c.expected) << c.expected;
        EXPECT_FALSE(shell.reached_shell()) << c.expected;
        // Stricter than not reaching the shell: the names are judged from their text alone,
        // because even opening such a path could reach a device or another object.
        EXPECT_TRUE(shell.examined.empty()) << c.expected;
    }
    // A folder on the way named like a device is no device.
    FakeShell shell;
    // Only the last name is held against the device list: the same "com1" that is refused as the
    // item itself passes as a parent folder.
    EXPECT_EQ(identify_and_move({L"C:\\scan\\com1\\f.txt", {"com1", "f.txt"}}, shell), std::nullopt);
}

// U+FFFD replaces whatever could not be converted, so two different items can end up with the same
// name. The folder's listing settles it: the name must occur exactly once, ignoring case. The
// listing {odd, x, odd} has two matches and is refused, {odd, other} has one and passes, and {x}
// has none and is refused.
TEST(RecycleShell, ANameThatMayStandForOthersMustBeTheOnlyOneOfItsKindInItsFolder) {
    const std::wstring odd = L"bad\uFFFDutf";
    const std::string odd_text = "bad\xEF\xBF\xBDutf";
    struct Case {
        const char* what;
        std::wstring path;
        std::vector<std::string> names;
        // The odd name can belong to a folder on the way, so this is not necessarily the listing
        // of the item's own parent.
        std::vector<std::wstring> listing;  // of the folder holding the odd name
        std::wstring folder;
        bool moved;
    };
    const Case cases[] = {
        {"alone", L"C:\\s\\" + odd, {odd_text}, {odd, L"other"}, L"\\\\?\\C:\\s", true},
        {"beside its twin", L"C:\\s\\" + odd, {odd_text}, {odd, L"x", odd}, L"\\\\?\\C:\\s", false},
        {"beside a case twin", L"C:\\s\\" + odd, {odd_text}, {L"BAD\uFFFDUTF", odd}, L"\\\\?\\C:\\s", false},
        {"a folder on the way",
         L"C:\\s\\" + odd + L"\\f.txt",
         {odd_text, "f.txt"},
         {odd, odd},
         L"\\\\?\\C:\\s",
         false},
        {"not listed", L"C:\\s\\" + odd, {odd_text}, {L"x"}, L"\\\\?\\C:\\s", false},
        {"at a drive root", L"C:\\" + odd, {odd_text}, {odd}, L"\\\\?\\C:\\", true},
        // An unpaired surrogate is kept in the path: the item is named by its own units.
        {"own units",
         std::wstring(L"C:\\s\\a") + wchar_t(0xD800),
         {"a\xEF\xBF\xBD"},
         {std::wstring(L"a") + wchar_t(0xD800), L"a\uFFFD"},
         L"\\\\?\\C:\\s",
         true},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        // Keyed by the extended form, the form in which the folder is asked for. A drive root
        // keeps its final backslash there.
        shell.listings[c.folder] = c.listing;
        const auto outcome = identify_and_move({c.path, c.names}, shell);
        if (c.moved) {
            EXPECT_EQ(outcome, std::nullopt) << c.what;
        } else {
            EXPECT_EQ(outcome, recycle_ambiguous_name_text(path_to_text(c.path), odd_text)) << c.what;
        }
        EXPECT_EQ(shell.reached_shell(), c.moved) << c.what;
        // An item that is moved has its folder listed twice, once by each half, since a twin may
        // appear in between. A refusal comes from the first listing, so the second half never
        // runs.
        EXPECT_EQ(shell.listed.size(), c.moved ? 2u : 1u) << c.what;  // before the question and the move
    }
}

// Two signs give a link away: a reparse point that is a symbolic link, a junction or has no tag,
// and a resolved path that leads to another folder. A reparse point with another tag, such as the
// cloud placeholder, is still the item itself and may be moved. With no resolved path there is
// nothing to compare, and the move goes on.
TEST(RecycleShell, ALinkIsNeverHandedToTheShell) {
    constexpr DWORD REPARSE = FILE_ATTRIBUTE_REPARSE_POINT;
    struct Case {
        const char* what;
        ItemFacts facts;
        // Compared with the identity {1, 3} of the item's own folder: {1, 3} means the same folder
        // under another path and passes, {2, 5} means a different one and is refused.
        std::optional<FileIdentity> resolved_folder;  // what the resolved path's folder is, when looked at
        std::optional<std::string> expected;
    };
    const std::string link = recycle_link_text(FULL);
    const Case cases[] = {
        {"a symbolic link", {{1, 10}, REPARSE, IO_REPARSE_TAG_SYMLINK, EXTENDED}, std::nullopt, link},
        {"a junction",
         {{1, 10}, REPARSE | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, EXTENDED},
         std::nullopt,
         link},
        {"Wine's link to a folder",
         {{1, 10}, REPARSE | FILE_ATTRIBUTE_DIRECTORY, 0, EXTENDED},
         std::nullopt,
         link},
        // Wine shows a link to a file as the file it points to, resolved to the target's own path.
        {"Wine's link to a file",
         {{1, 10}, FILE_ATTRIBUTE_ARCHIVE, 0, L"\\\\?\\C:\\elsewhere\\target.txt"},
         std::nullopt,
         link},
        {"a link to a namesake elsewhere",
         {{1, 10}, FILE_ATTRIBUTE_ARCHIVE, 0, L"\\\\?\\D:\\other\\f.txt"},
         FileIdentity{2, 5},
         link},
        // Another spelling of the same folder (a substituted drive) holding the item itself.
        {"the same folder by another path",
         {{1, 10}, FILE_ATTRIBUTE_ARCHIVE, 0, L"\\\\?\\D:\\real\\f.txt"},
         FileIdentity{1, 3},
         std::nullopt},
        {"a cloud placeholder", {{1, 10}, REPARSE, 0x9000001A, EXTENDED}, std::nullopt, std::nullopt},
        {"no resolved path", {{1, 10}, FILE_ATTRIBUTE_ARCHIVE, 0, L""}, std::nullopt, std::nullopt},
        {"a case twin answers",
         {{1, 10}, FILE_ATTRIBUTE_ARCHIVE, 0, L"\\\\?\\C:\\dir\\F.TXT"},
         std::nullopt,
         recycle_unnameable_text(FULL, "C:\\dir\\F.TXT")},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        shell.objects[EXTENDED] = c.facts;
        // The folder the item should be in. Both sides of the comparison are looked up with links
        // followed, so a substituted drive and the real path give the same identity.
        shell.folders[L"\\\\?\\C:\\dir"] = FileIdentity{1, 3};
        // Registers the folder of the resolved path: \\?\D:\real\f.txt becomes D:\real\f.txt, its
        // parent is D:\real, and the key is \\?\D:\real. Cases without this value leave that
        // folder unknown.
        if (c.resolved_folder)
            shell
                .folders[fs::to_extended_path(*fs::parent_path(fs::from_extended_path(c.facts.final_path)))] =
                *c.resolved_folder;
        EXPECT_EQ(identify_and_move(ITEM, shell), c.expected) << c.what;
        EXPECT_EQ(shell.reached_shell(), !c.expected) << c.what;
    }
}

TEST(RecycleShell, OnlyTheConfirmedObjectIsMoved) {
    // Between the question and the move, another object took the item's place.
    FakeShell shell;
    // One table serves both halves. Its functions read the FakeShell when called, so the object
    // swapped in below is what the second half finds.
    const RecycleApi api = shell.api();
    const Result<FileIdentity, ui::RecycleRefusal> confirmed = identify_recycle_item(ITEM, api);
    ASSERT_TRUE(confirmed);
    // Path, attributes and resolved path are those of an ordinary file; only the identity {1, 77}
    // differs from the confirmed one. A check by name alone would let it through.
    shell.objects[EXTENDED] = ItemFacts{{1, 77}, FILE_ATTRIBUTE_ARCHIVE, 0, EXTENDED};
    EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, ITEM, confirmed.value(), api)),
              recycle_changed_text(FULL));
    EXPECT_FALSE(shell.reached_shell());
}

// item_gone separates two kinds of failure: a missing file or folder proves that the item no
// longer exists, while denied access proves nothing. The message names the opening step in all
// three cases.
TEST(RecycleShell, IdentifyingSaysWhetherTheItemIsGoneAlready) {
    struct Case {
        DWORD error;
        bool gone;
    };
    constexpr Case cases[] = {
        {ERROR_FILE_NOT_FOUND, true}, {ERROR_PATH_NOT_FOUND, true}, {ERROR_ACCESS_DENIED, false}};
    for (const auto& c : cases) {
        FakeShell shell;
        shell.errors[EXTENDED] = c.error;
        const Result<FileIdentity, ui::RecycleRefusal> found = identify_recycle_item(ITEM, shell.api());
        ASSERT_FALSE(found) << c.error;
        EXPECT_EQ(found.error().message,
                  recycle_failure_text(FULL, RECYCLE_STEP_OPEN, windows_error_text(c.error)));
        EXPECT_EQ(found.error().item_gone, c.gone) << c.error;
    }
}

// Existence is tied to the identity, not to the path: another object under the same name means
// that the item is gone. When the look fails with denied access the answer stays true, because
// nothing shows that the item has left.
TEST(RecycleShell, TheItemExistsWhileItsObjectIsAtThePath) {
    struct Case {
        const char* what;
        void (*setup)(FakeShell&);
        bool exists;
    };
    const Case cases[] = {
        {"the same object", [](FakeShell&) {}, true},
        {"another object",
         [](FakeShell& s) {
             s.objects[EXTENDED] = ItemFacts{{1, 5}, 0, 0, EXTENDED};
         },
         false},
        {"nothing", [](FakeShell& s) { s.gone.insert(EXTENDED); }, false},
        {"cannot look", [](FakeShell& s) { s.errors[EXTENDED] = ERROR_ACCESS_DENIED; }, true},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        // Taken before setup runs, as the identity that was known earlier; a setup that replaces
        // the object then makes the two differ.
        const FileIdentity identity = FakeShell::object_at(EXTENDED).identity;
        c.setup(shell);
        EXPECT_EQ(item_exists(ITEM.path, identity, shell.api()), c.exists) << c.what;
    }
}

// After the shell has parsed the path, its item is asked for its own path. An equal path passes,
// and one that differs only in case passes if it leads to the same object. Any other difference is
// refused, even with the same identity: the short name DIR~1 and the path ending in f.txt2 both
// stop the move.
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
        {"case only, other object", L"C:\\Dir\\F.txt", false,
         recycle_unnameable_text(FULL, "C:\\Dir\\F.txt")},
        {"other item", L"C:\\dir\\f.txt2", true, recycle_unnameable_text(FULL, "C:\\dir\\f.txt2")},
        {"short name", L"C:\\DIR~1\\f.txt", true, recycle_unnameable_text(FULL, "C:\\DIR~1\\f.txt")},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        shell.item_shows = c.shows;
        const FileIdentity ours = FakeShell::object_at(EXTENDED).identity;
        // Places an object at the path the shell item shows. In the first case that is the item's
        // own path, so both halves see the identity {1, 11} and agree; there same_object plays no
        // part in the outcome.
        shell.objects[L"\\\\?\\" + c.shows] =
            ItemFacts{c.same_object ? ours : FileIdentity{1, 11}, 0, 0, L""};
        EXPECT_EQ(identify_and_move(ITEM, shell), c.expected) << c.what;
        const bool performed = std::find(shell.operation.calls.begin(), shell.operation.calls.end(),
                                         "perform") != shell.operation.calls.end();
        // A refusal must come before "perform", while both references are still released.
        EXPECT_EQ(performed, !c.expected) << c.what;
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        EXPECT_EQ(shell.item.refs, 0u) << c.what;
    }

    // An item that cannot give its path cannot be checked, so it must not be queued, and the
    // message carries the error of that call.
    FakeShell unnamed;
    unnamed.item.display = E_FAIL;
    EXPECT_EQ(identify_and_move(ITEM, unnamed), text(RECYCLE_STEP_OPEN, E_FAIL));
    EXPECT_TRUE(std::find(unnamed.operation.calls.begin(), unnamed.operation.calls.end(), "delete") ==
                unnamed.operation.calls.end());
}

TEST(RecycleShell, FlagsOrderAndTheItemDeleted) {
    FakeShell shell;
    EXPECT_EQ(identify_and_move(ITEM, shell), std::nullopt);
    // The exact value is pinned: a flag added or dropped changes how the shell treats the item, so
    // a change here must be deliberate.
    EXPECT_EQ(shell.operation.flags, 0x00084450u);
    // The order matters. DeleteItem only queues, so owner and flags have to be in place before
    // "perform" does the work, and the abort query has an answer only after it.
    EXPECT_EQ(shell.operation.calls,
              (std::vector<std::string>{"owner", "flags", "delete", "perform", "aborted?"}));
    EXPECT_EQ(shell.operation.deleted, &shell.item);
    EXPECT_NE(shell.operation.sink, nullptr);
    EXPECT_EQ(shell.item_path, L"C:\\dir\\f.txt");
}

TEST(RecycleShell, OnlyTheAbsoluteDisplayFormReachesTheShell) {
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    std::wstring base = cwd;
    // A drive root already ends in a backslash; adding a second one would spoil the expected path.
    if (base.back() != L'\\') base += L'\\';
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"sub/f.txt", base + L"sub\\f.txt"},
        {L"C:/dir/f.txt", L"C:\\dir\\f.txt"},
        {L"\\\\?\\C:\\dir\\f.txt", L"C:\\dir\\f.txt"},
        {L"\\\\?\\UNC\\server\\share\\f.txt", L"\\\\server\\share\\f.txt"},
        // A name with an unpaired surrogate reaches the shell unit for unit, not as U+FFFD.
        {std::wstring(L"C:\\dir\\a") + wchar_t(0xD800) + L".txt",
         std::wstring(L"C:\\dir\\a") + wchar_t(0xD800) + L".txt"},
    };
    for (const auto& [input, shown] : cases) {
        FakeShell shell;
        // Needed only by the case with the unpaired surrogate, whose text form contains U+FFFD:
        // without a listing that shows its name once it would be refused before reaching the
        // shell.
        shell.listings[L"\\\\?\\C:\\dir"] = {std::wstring(L"a") + wchar_t(0xD800) + L".txt"};
        (void)identify_and_move({input, {path_to_text(input.substr(input.find_last_of(L"\\/") + 1))}}, shell);
        EXPECT_EQ(shell.item_path, shown);
    }
}

// E_NOTIMPL, whether from creating the operation or from setting its flags, means that the modern
// interface is not usable here, and the legacy call takes over. From then on its results are
// translated into the same messages, and the look at the path afterwards applies as before.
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
         recycle_cancelled_text(FULL)},
        {"cancelled code",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             // The legacy call can report a cancel through its return value as well as through the
             // aborted flag; both have to give the same text.
             s.legacy_result = 0x75;
         },
         recycle_cancelled_text(FULL)},
        {"win32 error",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             s.legacy_result = ERROR_ACCESS_DENIED;
         },
         recycle_failure_text(FULL, RECYCLE_STEP_PERFORM, windows_error_text(ERROR_ACCESS_DENIED))},
        {"old shell code",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             // SHFileOperation has return codes of its own that are not Win32 errors. Such a code
             // must not be looked up as a system error, so the message has no system text.
             s.legacy_result = 0x7C;
         },
         text(RECYCLE_STEP_PERFORM)},
        {"still there",
         [](FakeShell& s) {
             s.operation.set_flags = E_NOTIMPL;
             s.shell_moves = false;
         },
         text(RECYCLE_STEP_VERIFY)},
    };
    for (const auto& c : cases) {
        FakeShell shell;
        c.setup(shell);
        EXPECT_EQ(identify_and_move(ITEM, shell), c.expected) << c.what;
        EXPECT_EQ(shell.legacy_calls, 1) << c.what;
        // The explicit count keeps the two trailing nulls, 12 + 2 = 14; without it the string
        // would end at the first one and the second terminator would go unchecked.
        EXPECT_EQ(shell.legacy_from, std::wstring(L"C:\\dir\\f.txt\0\0", 14)) << c.what;
        EXPECT_EQ(shell.legacy_flags,
                  FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_WANTNUKEWARNING);
        // Giving up the modern operation must also release it. In the "create" case none was
        // handed out, and the fake has already set the count to 0.
        EXPECT_EQ(shell.operation.refs, 0u) << c.what;
        EXPECT_TRUE(std::find(shell.operation.calls.begin(), shell.operation.calls.end(), "delete") ==
                    shell.operation.calls.end());
    }
}

// Where Wine keeps recycled files: the XDG trash of the test's build tree (Z: is the Unix root).
std::optional<std::wstring> trash_files_folder() {
    const auto xdg = environment_variable(L"XDG_DATA_HOME");
    // Without an absolute Unix path the location is unknown; the caller then skips its check of
    // the trash instead of failing.
    if (!xdg || xdg->empty() || (*xdg)[0] != L'/') return std::nullopt;
    // A value of /build/xdg becomes Z:\build\xdg\Trash\files once the slashes are turned.
    std::wstring p = L"Z:" + *xdg + L"/Trash/files";
    for (wchar_t& c : p)
        if (c == L'/') c = L'\\';
    return p;
}

TEST(RecycleShellUnderWine, AFileGoesToTheTrashAndAMissingOneIsReportedAsGone) {
    ComApartment com;
    ASSERT_TRUE(com.ok());
    VerbatimFolder dir;
    // The tick count sets this run's file apart from files that earlier runs left in the trash, so
    // finding the name there says something about this move.
    const std::wstring name = L"recycle-me-" + std::to_wstring(GetTickCount64()) + L".txt";
    const std::wstring file = dir.add_file(name, "twelve bytes");
    const ui::RecycleItem item{file, {path_to_text(name)}};
    const Result<FileIdentity, ui::RecycleRefusal> identity = identify_recycle_item(item);
    ASSERT_TRUE(identity) << identity.error().message;
    EXPECT_TRUE(item_exists(file, identity.value()));

    EXPECT_EQ(failure_text(move_to_recycle_bin(nullptr, item, identity.value())), std::nullopt);
    EXPECT_FALSE(present(file));
    // Asked with the old identity, so the answer concerns this very file and not merely its path.
    EXPECT_FALSE(item_exists(file, identity.value()));
    if (const auto trash = trash_files_folder()) {
        EXPECT_TRUE(present(*trash + L"\\" + name)) << path_to_text(*trash);
    }

    // Here the parent folder is missing as well, which must count as gone just like a missing
    // file.
    const Result<FileIdentity, ui::RecycleRefusal> missing =
        identify_recycle_item({dir.path(L"never\\there.txt"), {"never", "there.txt"}});
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().item_gone);
}

using testing::scanned;
using testing::WineShellHost;

// The window's whole flow on a real folder: scan, select, confirm, recycle, and the tree corrected.
TEST(RecycleShellUnderWine, ConfirmedRecycleTakesTheFileOutOfItsFolderAndTheTree) {
    ComApartment com;
    VerbatimFolder dir;
    // The sizes differ widely so that the doomed file is certain to be in the first row, the one
    // selected below.
    const std::wstring doomed = dir.add_file(L"doomed.bin", std::string(5000, 'x'));
    dir.add_file(L"kept.bin", std::string(100, 'y'));

    WineShellHost host;
    AppState state = scanned(host, dir.path());
    ASSERT_EQ(state.mode, ViewMode::Results);
    ASSERT_EQ(state.list_rows.size(), 2u);
    const std::uint64_t before = state.tree->root_node().size;
    const std::uint64_t doomed_size = state.list_rows[0].size;  // the larger file comes first
    ASSERT_EQ(state.list_rows[0].name, "doomed.bin");

    state.list_selection = 0;
    host.confirm_answer = true;
    move_to_recycle_bin(state, host);

    EXPECT_TRUE(host.errors.empty()) << (host.errors.empty() ? "" : host.errors[0].text);
    EXPECT_FALSE(present(doomed));
    // The tree is corrected by the size of the removed row rather than scanned again, so the root
    // must shrink by exactly that amount. The size is saved before the move because the row is
    // gone afterwards.
    EXPECT_EQ(state.tree->root_node().size, before - doomed_size);
    EXPECT_EQ(state.tree->total_files, 1u);
    ASSERT_EQ(state.list_rows.size(), 1u);
    EXPECT_EQ(state.list_rows[0].name, "kept.bin");
    // The selection is an index; left at 0 it would now point to kept.bin, and a second command
    // would hit the wrong file.
    EXPECT_FALSE(state.list_selection);
}

// Puts each odd name beside the name it would be read as, so that a wrong move would have a real
// victim: "Music " beside "Music", and "Keep." beside "Keep".
TEST(RecycleShellUnderWine, ANameWindowsWouldReadAsAnotherIsNeverMoved) {
    ComApartment com;
    VerbatimFolder dir;
    dir.add_folder(L"Music");
    dir.add_file(L"Music\\song.bin", std::string(3000, 's'));
    dir.add_folder(L"Music ");
    dir.add_file(L"Music \\other.bin", std::string(100, 'o'));
    dir.add_file(L"Keep", std::string(9000, 'k'));
    dir.add_file(L"Keep.", std::string(10, 'd'));
    const std::wstring everything[] = {dir.path(L"Music"),  dir.path(L"Music\\song.bin"),
                                       dir.path(L"Music "), dir.path(L"Music \\other.bin"),
                                       dir.path(L"Keep"),   dir.path(L"Keep.")};
    // The test means something only if both spellings exist as separate objects, so this is
    // checked before the scan.
    for (const auto& p : everything) ASSERT_TRUE(present(p)) << path_to_text(p);

    WineShellHost host;
    AppState state = scanned(host, dir.path());
    ASSERT_EQ(state.mode, ViewMode::Results);
    ASSERT_EQ(state.list_rows.size(), 4u);
    const std::uint64_t size = state.tree->root_node().size, files = state.tree->total_files,
                        folders = state.tree->total_folders;

    // The answer would be yes, so if the refusal failed to come, a file would really move and the
    // checks below would notice.
    host.confirm_answer = true;
    for (const std::string odd : {"Music ", "Keep."}) {
        const auto row = std::find_if(state.list_rows.begin(), state.list_rows.end(),
                                      [&](const ListRow& r) { return r.name == odd; });
        ASSERT_NE(row, state.list_rows.end()) << odd;
        // The selection is a row index, worked out afresh for each name.
        state.list_selection = static_cast<std::uint64_t>(row - state.list_rows.begin());
        const std::string full = path_to_text(row->path);
        // Errors from the first name would otherwise still be in the list that is compared as a
        // whole for the second.
        host.errors.clear();
        move_to_recycle_bin(state, host);

        EXPECT_TRUE(host.confirms.empty()) << odd;  // refused before any question
        const testing::FakeWindowHost::Box refused{
            std::string(RECYCLE_FAILED_CAPTION),
            recycle_unnameable_text(full, full.substr(0, full.size() - 1))};
        EXPECT_EQ(host.errors, std::vector<testing::FakeWindowHost::Box>{refused});
        // Checks the neighbours too, not just the selected item: the damage to fear is to the
        // object whose name is left after the cut. The rows and totals must also be unchanged,
        // since nothing was removed.
        for (const auto& p : everything) EXPECT_TRUE(present(p)) << path_to_text(p);
        EXPECT_EQ(state.list_rows.size(), 4u);
        EXPECT_EQ(state.tree->root_node().size, size);
        EXPECT_EQ(state.tree->total_files, files);
        EXPECT_EQ(state.tree->total_folders, folders);
    }
}

}  // namespace
}  // namespace vesk::shell

#include "platform_win/shell/reveal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_win/system/com_apartment.h"
#include "platform_win/system/system_error_text.h"
#include "support/failure_text.h"
#include "verbatim_folder.h"

namespace vesk::shell {

using sys::ComApartment;
using sys::windows_error_text;

namespace {

using testing::failure_text;
using testing::VerbatimFolder;

TEST(RevealUnderWine, AMissingItemIsNotFound) {
    ComApartment com;
    VerbatimFolder dir;
    const std::wstring missing = dir.path(L"gone.txt");
    const std::string not_found =
        "Could not open File Explorer: \"" + path_to_text(missing) + "\" was not found or is not accessible.";
    EXPECT_EQ(failure_text(reveal_in_explorer(missing)), not_found);
}

// Stand-in shell calls that record the path they were given; the lists are real allocations so the
// reveal's own freeing is exercised.
struct FakeReveal {
    bool parses = false, creates = false;
    HRESULT opened = S_OK;
    std::vector<std::wstring> paths;
    int opens = 0;

    RevealApi api() {
        return RevealApi{
            [this](const wchar_t* path, PIDLIST_ABSOLUTE* list) {
                paths.push_back(path);
                *list = parses ? static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(sizeof(USHORT))) : nullptr;
                // A zero cb terminates an item ID list, so these two bytes are a complete, empty
                // list.
                if (*list) (*list)->mkid.cb = 0;
                return parses ? S_OK : HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
            },
            [this](const wchar_t* path) -> PIDLIST_ABSOLUTE {
                paths.push_back(path);
                if (!creates) return nullptr;
                auto list = static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(sizeof(USHORT)));  // ILFree takes it
                list->mkid.cb = 0;
                return list;
            },
            [this](PCIDLIST_ABSOLUTE) {
                ++opens;
                return opened;
            },
        };
    }
};

TEST(Reveal, ParsedOrCreatedItemsAreOpenedAndTheirFailureReported) {
    ComApartment com;
    {
        FakeReveal shell;
        shell.parses = true;
        EXPECT_EQ(failure_text(reveal_in_explorer(L"C:\\x\\y.txt", shell.api())), std::nullopt);
        EXPECT_EQ(shell.paths, std::vector<std::wstring>{L"C:\\x\\y.txt"});
        EXPECT_EQ(shell.opens, 1);
    }
    {
        FakeReveal shell;
        shell.parses = true;
        shell.opened = E_ACCESSDENIED;
        EXPECT_EQ(failure_text(reveal_in_explorer(L"C:\\x\\y.txt", shell.api())),
                  "Could not open File Explorer: " +
                      windows_error_text(static_cast<std::uint32_t>(E_ACCESSDENIED)));
    }
    {
        // Parsing fails here and the create call supplies the list, so the path is recorded twice,
        // both times with its forward slashes turned into backslashes.
        FakeReveal shell;
        shell.creates = true;
        shell.opened = E_FAIL;
        EXPECT_EQ(failure_text(reveal_in_explorer(L"C:/x/y.txt", shell.api())),
                  "Could not open File Explorer: " + windows_error_text(static_cast<std::uint32_t>(E_FAIL)));
        EXPECT_EQ(shell.paths, (std::vector<std::wstring>{L"C:\\x\\y.txt", L"C:\\x\\y.txt"}));
    }
    {
        FakeReveal shell;
        EXPECT_EQ(failure_text(reveal_in_explorer(L"\\\\?\\C:\\x\\y.txt", shell.api())),
                  "Could not open File Explorer: \"C:\\x\\y.txt\" was not found or is not accessible.");
        EXPECT_EQ(shell.opens, 0);
    }
}

TEST(Reveal, AnItemTheShellWouldReadAsAnotherIsShownByWayOfItsFolder) {
    ComApartment com;
    // Each pair is an item and the path the shell should get. The cut falls before the first
    // component that ends in a space or a dot: in the third case "odd " already stops it at
    // C:\data, before "deeper." is reached. C:\x. keeps its root's backslash, and a space inside a
    // name changes nothing.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Users\\ann\\Music ", L"C:\\Users\\ann"},     {L"C:\\data\\Keep.", L"C:\\data"},
        {L"C:\\data\\odd \\deeper.\\f.txt", L"C:\\data"},   {L"C:\\x.", L"C:\\"},
        {L"C:\\data\\plain name", L"C:\\data\\plain name"},
    };
    for (const auto& [item, shown] : cases) {
        FakeReveal shell;
        shell.parses = true;
        EXPECT_EQ(failure_text(reveal_in_explorer(item, shell.api())), std::nullopt);
        EXPECT_EQ(shell.paths, std::vector<std::wstring>{shown}) << path_to_text(item);
    }
}

TEST(SupportPage, AddressIsSecureWithTheFixedPathAndFragment) {
    const std::wstring address = support_page_address();
    ASSERT_TRUE(address.starts_with(L"https://"));
    ASSERT_TRUE(address.ends_with(L"/#support"));
    const std::wstring host = address.substr(8, address.size() - 8 - 9);
    EXPECT_FALSE(host.empty());
    EXPECT_EQ(host.find_first_of(L"/#?@ \"'"), std::wstring::npos);
}

struct OpenCall {
    HWND owner;
    std::wstring verb, file;
    bool parameters, directory;
    INT show;
};
// fake_open is passed as a plain function pointer and can capture nothing, so its records live
// here and a test clears them first.
std::vector<OpenCall> open_calls;

HINSTANCE WINAPI fake_open(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                           INT show) {
    // A std::wstring must not be built from a null pointer, so a null verb or file is recorded as
    // empty.
    open_calls.push_back(
        {owner, verb ? verb : L"", file ? file : L"", parameters != nullptr, directory != nullptr, show});
    return reinterpret_cast<HINSTANCE>(33);  // what ShellExecuteW answers for a success
}

TEST(SupportPage, OpensItsAddressAndNothingElse) {
    open_calls.clear();
    HWND const owner = reinterpret_cast<HWND>(0x1234);
    open_support_page(owner, &fake_open);
    ASSERT_EQ(open_calls.size(), 1u);
    EXPECT_EQ(open_calls[0].owner, owner);
    EXPECT_EQ(open_calls[0].verb, L"open");
    EXPECT_EQ(open_calls[0].file, support_page_address());
    EXPECT_FALSE(open_calls[0].parameters);
    EXPECT_FALSE(open_calls[0].directory);
    EXPECT_EQ(open_calls[0].show, SW_SHOWNORMAL);
}

}  // namespace
}  // namespace vesk::shell

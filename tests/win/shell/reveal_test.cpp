/*
 * Tests how reveal_in_explorer finds and opens an item, and the form of the support page address.
 * A FakeReveal stands in for the shell: it records the paths it is asked for, counts the opens and
 * returns the chosen results. Two tests run against the real shell calls under Wine, and those
 * that reveal an item or open the page hold a COM apartment meanwhile.
 */
#include "platform_win/shell/reveal.h"

#include <gtest/gtest.h>

#include "com_apartment.h"
#include "platform_win/fs_win/win_text.h"
#include "temp_folder.h"

namespace vesk {
namespace {

using testing::ComApartment;
using testing::TempFolder;

TEST(RevealUnderWine, AMissingItemIsNotFound) {
    ComApartment com;
    TempFolder dir;
    const std::wstring missing = dir.path(L"gone.txt");
    EXPECT_EQ(reveal_in_explorer(missing), "Could not open File Explorer: \"" + path_to_text(missing) +
                                               "\" was not found or is not accessible.");
}

// Stand-in shell calls that record the path they were given; the lists are real allocations so the
// reveal's own freeing is exercised.
struct FakeReveal {
    // The two ways to get an item list. With both false the item counts as not found.
    bool parses = false, creates = false;
    HRESULT opened = S_OK;
    // Filled by parsing and creating alike, so a fallback shows up as two entries.
    std::vector<std::wstring> paths;
    int opens = 0;

    RevealApi api() {
        return RevealApi{
            [this](const wchar_t* path, PIDLIST_ABSOLUTE* list) {
                paths.push_back(path);
                *list = parses ? static_cast<PIDLIST_ABSOLUTE>(CoTaskMemAlloc(sizeof(USHORT))) : nullptr;
                // A zero cb ends an item list, so these two bytes are a complete, empty list.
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

// Covers a parsed item, a parsed item that fails to open, the fallback to a created list, and an
// item that neither way can find.
TEST(Reveal, ParsedOrCreatedItemsAreOpenedAndTheirFailureReported) {
    ComApartment com;
    {
        FakeReveal shell;
        shell.parses = true;
        EXPECT_EQ(reveal_in_explorer(L"C:\\x\\y.txt", shell.api()), std::nullopt);
        EXPECT_EQ(shell.paths, std::vector<std::wstring>{L"C:\\x\\y.txt"});
        EXPECT_EQ(shell.opens, 1);
    }
    {
        FakeReveal shell;
        shell.parses = true;
        shell.opened = E_ACCESSDENIED;
        EXPECT_EQ(reveal_in_explorer(L"C:\\x\\y.txt", shell.api()),
                  "Could not open File Explorer: " +
                      windows_error_text(static_cast<std::uint32_t>(E_ACCESSDENIED)));
    }
    {
        FakeReveal shell;
        shell.creates = true;
        shell.opened = E_FAIL;
        EXPECT_EQ(reveal_in_explorer(L"C:/x/y.txt", shell.api()),
                  "Could not open File Explorer: " + windows_error_text(static_cast<std::uint32_t>(E_FAIL)));
        // The same cleaned path, with backslashes, goes first to parsing and then to creating.
        EXPECT_EQ(shell.paths, (std::vector<std::wstring>{L"C:\\x\\y.txt", L"C:\\x\\y.txt"}));
    }
    {
        FakeReveal shell;
        EXPECT_EQ(reveal_in_explorer(L"\\\\?\\C:\\x\\y.txt", shell.api()),
                  "Could not open File Explorer: \"C:\\x\\y.txt\" was not found or is not accessible.");
        EXPECT_EQ(shell.opens, 0);
    }
}

// The reveal stops at the folder before the first name that ends in a space or dot: "odd " comes
// before "deeper.", so C:\data is shown. A space inside a name does no harm, and a drive root
// keeps its backslash.
TEST(Reveal, AnItemTheShellWouldReadAsAnotherIsShownByWayOfItsFolder) {
    ComApartment com;
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"C:\\Users\\ann\\Music ", L"C:\\Users\\ann"},
        {L"C:\\data\\Keep.", L"C:\\data"},
        {L"C:\\data\\odd \\deeper.\\f.txt", L"C:\\data"},
        {L"C:\\x.", L"C:\\"},
        {L"C:\\data\\plain name", L"C:\\data\\plain name"},
    };
    for (const auto& [item, shown] : cases) {
        FakeReveal shell;
        shell.parses = true;
        EXPECT_EQ(reveal_in_explorer(item, shell.api()), std::nullopt);
        EXPECT_EQ(shell.paths, std::vector<std::wstring>{shown}) << path_to_text(item);
    }
}

TEST(SupportPage, AddressIsSecureWithTheFixedPathAndFragment) {
    const std::wstring address = support_page_address();
    ASSERT_TRUE(address.starts_with(L"https://"));
    ASSERT_TRUE(address.ends_with(L"/#support"));
    // Cuts off the 8 characters of the scheme and the 9 of the ending checked above; a
    // 20-character address leaves 3 for the host.
    const std::wstring host = address.substr(8, address.size() - 8 - 9);
    EXPECT_FALSE(host.empty());
    // None of these may occur in a host: they would begin a path, query or fragment, end a user
    // part, or break quoting.
    EXPECT_EQ(host.find_first_of(L"/#?@ \"'"), std::wstring::npos);
}

TEST(SupportPageUnderWine, OpeningReturnsWithoutABrowser) {
    ComApartment com;
    open_support_page(nullptr);  // Wine has no browser: nothing opens and nothing is reported
}

}  // namespace
}  // namespace vesk

#include "platform_win/fs_rules/folder_arguments.h"

#include <gtest/gtest.h>

#include <vector>

#include "wide.h"

namespace vesk::fs {
namespace {

using testing::wide;

std::vector<WidePath> wides(std::initializer_list<std::u16string_view> list) {
    std::vector<WidePath> out;
    for (auto u : list) out.push_back(wide(u));
    return out;
}

TEST(SplitPathArguments, QuotesGroupAndBackslashesStay) {
    struct Case {
        std::u16string_view line;
        std::vector<WidePath> args;
    };
    const Case cases[] = {
        {u"vesk.exe", {}},
        {u"\"C:\\Program Files\\Vesk\\vesk.exe\"", {}},
        {u"\"C:\\Program Files\\Vesk\\vesk.exe\" \"D:\\My Photos\"", wides({u"D:\\My Photos"})},
        // Explorer quotes a dropped drive root; the C runtime would read \" as a quote here.
        {u"\"C:\\x\\vesk.exe\" \"D:\\\"", wides({u"D:\\"})},
        {u"vesk.exe \"C:\\My Folder\\\" \"E:\\b\"", wides({u"C:\\My Folder\\", u"E:\\b"})},
        {u"vesk.exe   C:\\a\t\tD:\\b  ", wides({u"C:\\a", u"D:\\b"})},
        {u"vesk.exe C:\\\"My Folder\"\\sub", wides({u"C:\\My Folder\\sub"})},  // quotes inside an argument
        {u"vesk.exe \"\" x", wides({u"x"})},                                   // an empty argument is dropped
        {u"vesk.exe \"C:\\unterminated", wides({u"C:\\unterminated"})},
        {u"\"vesk.exe\"x y", wides({u"y"})},  // the name runs to the first blank after its quotes
        {u"\\\\server\\share\\vesk.exe \\\\srv\\sh\\d", wides({u"\\\\srv\\sh\\d"})},
        {u"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(split_path_arguments(wide(c.line)), c.args) << wide_to_text(wide(c.line));
}

TEST(ResolveArgumentPath, AsWindowsResolvesAgainstTheCurrentFolder) {
    struct Case {
        std::u16string_view arg, cwd, out;
    };
    const Case cases[] = {
        {u"D:\\Photos", u"C:\\Users\\ann", u"D:\\Photos"},
        {u"D:\\Photos\\", u"C:\\", u"D:\\Photos"},  // trailing backslash
        {u"D:\\Photos\\\\\\", u"C:\\", u"D:\\Photos"},
        {u"D:\\", u"C:\\", u"D:\\"},  // a drive root keeps its backslash
        {u"D:\\\\", u"C:\\", u"D:\\"},
        {u"d:/photos/2024/", u"C:\\", u"d:\\photos\\2024"},  // slashes
        {u"  \tD:\\a  ", u"C:\\", u"D:\\a"},                 // blanks around it
        {u"Music", u"C:\\Users\\ann", u"C:\\Users\\ann\\Music"},
        {u".", u"C:\\Users\\ann", u"C:\\Users\\ann"},
        {u"..", u"C:\\Users\\ann", u"C:\\Users"},
        {u"..\\..\\..\\..", u"C:\\Users\\ann", u"C:\\"},  // never above the root
        {u".\\a\\.\\b\\..\\c", u"C:\\x", u"C:\\x\\a\\c"},
        {u"sub", u"C:\\", u"C:\\sub"},
        {u"My Folder", u"C:\\x", u"C:\\x\\My Folder"},
        {u"Music. ", u"C:\\u", u"C:\\u\\Music"},            // Windows reads it without the dots and spaces
        {u"\\Windows", u"C:\\Users\\ann", u"C:\\Windows"},  // on the current drive
        {u"\\data", u"\\\\srv\\share\\x", u"\\\\srv\\share\\data"},
        {u"C:", u"C:\\Users\\ann", u"C:\\Users\\ann"},  // the current folder of the current drive
        {u"c:docs", u"C:\\Users\\ann", u"C:\\Users\\ann\\docs"},
        {u"D:", u"C:\\Users\\ann", u"D:\\"},  // another drive: its root
        {u"D:docs", u"C:\\Users\\ann", u"D:\\docs"},
        {u"\\\\srv\\share", u"C:\\", u"\\\\srv\\share"},  // UNC
        {u"\\\\srv\\share\\", u"C:\\", u"\\\\srv\\share"},
        {u"//srv/share/a/../b", u"C:\\", u"\\\\srv\\share\\b"},
        {u"x", u"\\\\srv\\share\\d", u"\\\\srv\\share\\d\\x"},
        {u"\\\\?\\C:\\Keep.", u"D:\\", u"C:\\Keep."},  // verbatim: nothing is read into it
        {u"\\\\?\\C:\\a\\..\\b\\", u"D:\\", u"C:\\a\\..\\b"},
        {u"\\\\?\\C:\\", u"D:\\", u"C:\\"},
        {u"\\\\?\\UNC\\srv\\share\\x\\", u"D:\\", u"\\\\srv\\share\\x"},
        {u"\\\\?\\Volume{1b2f}\\", u"D:\\", u"\\\\?\\Volume{1b2f}\\"},  // only nameable with its prefix
        {u"\\\\.\\C:\\x", u"D:\\", u"C:\\x"},
        {u"C:\\a\xD800", u"D:\\", u"C:\\a\xD800"},  // every unit kept
        {u"   ", u"C:\\", u""},
        {u"", u"C:\\", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolve_argument_path(wide(c.arg), wide(c.cwd)), wide(c.out))
            << wide_to_text(wide(c.arg)) << " in " << wide_to_text(wide(c.cwd));
}

TEST(FolderArgumentCandidates, EveryArgumentThenTheWholeTextForUnquotedSpaces) {
    EXPECT_TRUE(folder_argument_candidates(wide(u"vesk.exe"), wide(u"C:\\")).empty());
    EXPECT_EQ(folder_argument_candidates(wide(u"vesk.exe \"D:\\My Photos\\\""), wide(u"C:\\")),
              wides({u"D:\\My Photos"}));
    EXPECT_EQ(folder_argument_candidates(wide(u"vesk.exe C:\\Program Files"), wide(u"C:\\")),
              wides({u"C:\\Program", u"C:\\Files", u"C:\\Program Files"}));
    EXPECT_EQ(folder_argument_candidates(wide(u"\"C:\\v.exe\" a \"b c\""), wide(u"C:\\x")),
              wides({u"C:\\x\\a", u"C:\\x\\b c", u"C:\\x\\a b c"}));
}

}  // namespace
}  // namespace vesk::fs

#include "core/name_units.h"

#include <gtest/gtest.h>

#include <string>

#include "core/unicode.h"

namespace vesk {
namespace {

TEST(NameUnits, AreTheKeptUnitsElseTheText) {
    PlatformPath scratch;
    const PlatformPath kept = path_from_text("kept");
    EXPECT_EQ(name_units("caf\xC3\xA9", {}, scratch), path_from_text("caf\xC3\xA9"));
    EXPECT_EQ(name_units("", {}, scratch), PlatformPath());
    // The text does not spell kept units (it holds U+FFFD for them): they win.
    EXPECT_EQ(name_units("\xEF\xBF\xBD", kept, scratch), kept);
    EXPECT_EQ(name_units("\xEF\xBF\xBD", kept, scratch).data(), kept.data()) << "kept units are not copied";

    Node folder(0, "sub", kept);
    EXPECT_EQ(name_units(folder, scratch), kept);
    folder.set_name("sub");
    EXPECT_EQ(name_units(folder, scratch), path_from_text("sub"));
}

TEST(NameUnits, AreMadeOnlyWherePathsAreNotUtf8) {
    PlatformPath scratch;
    const std::string text = "\xE2\x82\xAC and more than a short name holds";
    const PlatformPathView units = name_units(text, {}, scratch);
#ifdef _WIN32
    EXPECT_EQ(units.data(), scratch.data());
#else
    EXPECT_EQ(units.data(), text.data()) << "a name's bytes are its own units";
    EXPECT_TRUE(scratch.empty());
#endif
}

// Read as UTF-16 (from an NTFS table): the units are kept exactly where the text loses some and
// paths are UTF-16.
TEST(KeptUnits, OnlyWhereTheTextDoesNotSpellThem) {
    const std::u16string lone{u'a', char16_t(0xDC80)};
    for (const std::u16string& name :
         {std::u16string(u""), std::u16string(u"plain"), std::u16string(u"\U0001F600")})
        EXPECT_TRUE(kept_units(name).empty()) << utf16_to_utf8(name);
#ifdef _WIN32
    EXPECT_EQ(kept_units(lone), PlatformPath(lone.begin(), lone.end()));
#else
    EXPECT_TRUE(kept_units(lone).empty()) << "byte paths of such a name are its text's";
#endif
}

}  // namespace
}  // namespace vesk

/*
 * Tests how a path splits into a drive letter and the names below its root, which paths are turned
 * down, and how root, device and parent paths are built back from the parts. Names must survive
 * unit for unit, because they are looked up as they stand.
 */
#include "platform_win/mft_rules/volume_folder.h"

#include <gtest/gtest.h>

#include "platform_win/fs_rules/wide.h"

namespace vesk::mft {
namespace {

using testing::wide;

TEST(VolumeFolder, DriveAndNamesBelowItsRoot) {
    struct Case {
        std::u16string path;
        char16_t drive;
        std::vector<std::u16string> names;
    };
    // The drive comes out in upper case, both kinds of slash separate names, and a doubled or
    // trailing one adds no empty name.
    const Case cases[] = {
        {u"N:\\", u'N', {}},
        {u"n:\\a\\b\\", u'N', {u"a", u"b"}},
        {u"\\\\?\\N:\\a", u'N', {u"a"}},
        {u"N:/a//b", u'N', {u"a", u"b"}},
        {u"N:\\Keep.", u'N', {u"Keep."}},  // kept as the listing's extended path keeps it
        {u"N:\\Music \\...", u'N', {u"Music ", u"..."}},
        {u"Z:\\\U0001F600\\\xD800x", u'Z', {u"\U0001F600", u"\xD800x"}},  // every unit, paired or not
    };
    for (const Case& c : cases) {
        const std::optional<VolumeFolder> f = volume_folder_of(wide(c.path));
        ASSERT_TRUE(f) << fs::wide_to_text(wide(c.path));
        EXPECT_EQ(f->drive, static_cast<WideChar>(c.drive));
        ASSERT_EQ(f->components.size(), c.names.size());
        for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(f->components[i], wide(c.names[i]));
    }
}

TEST(VolumeFolder, NothingForOtherForms) {
    // A drive without a root slash (N:, N:a) depends on a current directory, and "." or ".." would
    // need resolving, so neither is taken. A digit or Ä is no drive letter.
    for (const std::u16string path :
         {u"", u"N:", u"N:a", u"\\\\server\\share\\x", u"\\\\.\\N:\\x", u"a\\b", u"\\a", u"N:\\a\\..\\b",
          u"N:\\.\\b", u"1:\\x", u"\\\\?\\UNC\\s\\x", u"\u00C4:\\x"}) {
        EXPECT_FALSE(volume_folder_of(wide(path))) << fs::wide_to_text(wide(path));
    }
}

TEST(VolumeFolder, RootDeviceAndTheFoldersOnTheWay) {
    EXPECT_EQ(drive_root(u'N'), wide(u"N:\\"));
    EXPECT_EQ(volume_device(u'N'), wide(u"\\\\.\\N:"));
    const std::optional<VolumeFolder> f = volume_folder_of(wide(u"N:\\a\\b"));
    ASSERT_TRUE(f);
    // Ordered from the top down, with the folder itself last and the drive's root left out; for
    // the root alone the list is empty.
    EXPECT_EQ(folders_on_the_way(*f), (std::vector<WidePath>{wide(u"N:\\a"), wide(u"N:\\a\\b")}));
    EXPECT_TRUE(folders_on_the_way(VolumeFolder{u'N', {}}).empty());
}

}  // namespace
}  // namespace vesk::mft

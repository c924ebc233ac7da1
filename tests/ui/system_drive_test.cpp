#include "ui/system_drive.h"

#include <gtest/gtest.h>

#include <optional>

namespace vesk::ui {
namespace {

std::optional<PlatformPath> text(const char* t) {
    return path_from_text(t);
}

TEST(SystemDriveRoot, FromTheVariableOrTheWindowsDirectory) {
    struct Case {
        std::optional<PlatformPath> system_drive, windows_directory;
        const char* root;
        const char* label;
    };
    const Case cases[] = {
        {text("D:"), text("C:\\WINDOWS"), "D:\\", "Local Disk (D:)"},
        {text(" c:\\ "), std::nullopt, "c:\\", "Local Disk (C:)"},
        {text("\\\\server\\share"), std::nullopt, "\\\\server\\share\\", "\\\\server\\share"},
        {std::nullopt, text("C:\\WINDOWS"), "C:\\", "Local Disk (C:)"},
        {std::nullopt, text("e:/Windows/"), "e:\\", "Local Disk (E:)"},
        {std::nullopt, text("\\\\?\\Volume\\Windows"), "C:\\", "Local Disk (C:)"},
        {std::nullopt, text("1:\\Windows"), "C:\\", "Local Disk (C:)"},
        {std::nullopt, std::nullopt, "C:\\", "Local Disk (C:)"},
        {text(" \t\\/ "), text("F:\\"), "F:\\", "Local Disk (F:)"},  // nothing left of the variable
        {text(""), text("G:"), "G:\\", "Local Disk (G:)"},
    };
    for (const auto& c : cases) {
        const PlatformPath root = system_drive_root_from(c.system_drive, c.windows_directory);
        EXPECT_EQ(path_to_text(root), c.root);
        EXPECT_EQ(label_for_drive_root(root), c.label) << c.root;
    }
}

TEST(LabelForDriveRoot, FallsBackToTheTextOrSystemDrive) {
    EXPECT_EQ(label_for_drive_root(path_from_text("")), "System Drive");
    // Slashes of both kinds are trimmed from the end, which leaves nothing here, the same as an
    // empty root.
    EXPECT_EQ(label_for_drive_root(path_from_text("\\/\\")), "System Drive");
    EXPECT_EQ(label_for_drive_root(path_from_text("z:")), "Local Disk (Z:)");
    EXPECT_EQ(label_for_drive_root(path_from_text("C:\\Windows\\")), "C:\\Windows");
    EXPECT_EQ(label_for_drive_root(path_from_text("\xC3\xA9:")), "\xC3\xA9:");  // not an ASCII letter
}

}  // namespace
}  // namespace vesk::ui

#include "platform_win/system/environment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace vesk::sys {
namespace {

TEST(EnvironmentVariable, TellsUnsetFromEmptyAndReadsValuesOfAnyLength) {
    const wchar_t* const name = L"VESK_ENVIRONMENT_TEST";
    struct Case {
        const char* what;
        std::optional<std::wstring> value;  // nothing: removed
    };
    // The first read uses a buffer of 256 units: the values around that size are the ones that need
    // a second read, or just avoid one.
    const Case cases[] = {
        {"set", L"C:\\Users\\ann"},
        {"removed", std::nullopt},
        {"set but empty", L""},
        {"one unit short of the first buffer", std::wstring(255, L'a')},
        {"as long as the first buffer", std::wstring(256, L'b')},
        {"far longer than the first buffer", std::wstring(5000, L'c') + L"\u00e9"},
        {"removed again", std::nullopt},
    };
    for (const auto& c : cases) {
        const BOOL set = SetEnvironmentVariableW(name, c.value ? c.value->c_str() : nullptr);
        if (c.value) {
            ASSERT_TRUE(set) << c.what;
        }
        EXPECT_EQ(environment_variable(name), c.value) << c.what;
    }
}

}  // namespace
}  // namespace vesk::sys

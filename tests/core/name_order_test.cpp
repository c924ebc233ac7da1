// The name order's comparator and key prefixes against the order's definition, over names made from
// the whole lower-case table.
#include "core/name_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/name_cases.h"

namespace vesk {
namespace {

using testing::lower_table_names;
using testing::name_order_by_definition;

TEST(CompareNames, OrdersByTheLowerCaseFormThenTheBytes) {
    struct Case {
        std::string_view a, b;
        int order;
    };
    constexpr Case cases[] = {
        {"a", "B", -1},          // byte order would put B first
        {"A.txt", "a.txt", -1},  // equal keys: the bytes decide
        {"docs", "docs", 0},
        {"ab", "abc", -1},                  // a proper prefix first
        {"ab", "ab\xc4\xb0", -1},           // ... also when the rest is not ASCII
        {"zeta", "\xc3\x89t\xc3\xa9", -1},  // Été lowers to été, whose first byte is past every letter
        {"\xcf\x89"
         "a",
         "\xce\xa9mega", -1},       // ωa before Ωmega: ω < ω-m
        {"K", "\xe2\x84\xaa", -1},  // the Kelvin sign lowers to k too: the bytes decide
        {"_", "A", -1},             // '_' (0x5F) is above 'A' but below its key, 'a'
        {"", "a", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compare_names(c.a, c.b), c.order) << c.a << " / " << c.b;
        EXPECT_EQ(compare_names(c.b, c.a), -c.order) << c.b << " / " << c.a;
    }
}

// Every name made from the table sorts as the definition says, and every pair of neighbours in that
// order (ties of the key included) compares as the definition does, whether the keys are at hand or not.
TEST(CompareNames, AgreesWithTheDefinitionOverTheWholeLowerCaseTable) {
    std::vector<std::string> names = lower_table_names();
    ASSERT_GT(names.size(), 5000u);
    std::vector<std::string> want = names;
    std::stable_sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) {
        return name_order_by_definition(a, b) < 0;
    });
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return compare_names(a, b) < 0; });
    ASSERT_EQ(names, want);
    for (std::size_t i = 1; i < want.size(); ++i) {
        const std::string& a = want[i - 1];
        const std::string& b = want[i];
        const int order = name_order_by_definition(a, b);
        ASSERT_EQ(compare_names(a, b), order) << a << " / " << b;
        ASSERT_EQ(compare_names(b, a), -order) << b << " / " << a;
        ASSERT_EQ(compare_keyed_names(name_key(a), a, name_key(b), b), order) << a << " / " << b;
    }
}

// A key's prefix compares as the key's first sixteen bytes padded with zeros, over keys from the table.
TEST(KeyPrefix, ComparesAsTheKeysPaddedFirstBytes) {
    std::vector<std::string> keys;
    for (const std::string& n : lower_table_names()) keys.push_back(name_key(n));
    keys.push_back("");
    keys.push_back(std::string("a\0", 2));  // its NUL byte is the padding of "a"
    keys.push_back("a");
    std::sort(keys.begin(), keys.end());
    const auto padded = [](const std::string& key) {
        std::string p = key.substr(0, KEY_PREFIX_BYTES);
        p.resize(KEY_PREFIX_BYTES, '\0');
        return p;
    };
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::string& a = keys[i - 1];
        const std::string& b = keys[i];
        const int c = compare_prefixes(key_prefix(a), key_prefix(b));
        const std::string pa = padded(a), pb = padded(b);
        ASSERT_EQ(c, pa < pb ? -1 : pa == pb ? 0 : 1) << a << " / " << b;
        ASSERT_EQ(compare_prefixes(key_prefix(b), key_prefix(a)), -c) << b << " / " << a;
    }
}

}  // namespace
}  // namespace vesk

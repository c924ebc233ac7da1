#include "platform_win/system/com_apartment.h"

#include <gtest/gtest.h>

namespace vesk::sys {
namespace {

// What joining a single-threaded apartment answers on this thread now, leaving it as it was: S_OK
// outside COM, S_FALSE inside a single-threaded apartment, RPC_E_CHANGED_MODE inside the
// multithreaded one.
HRESULT probe() {
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr)) CoUninitialize();
    return hr;
}

TEST(ComApartment, LeavesExactlyWhatItJoined) {
    ASSERT_EQ(probe(), S_OK);
    {
        const ComApartment outer;
        EXPECT_TRUE(outer.ok());
        EXPECT_EQ(probe(), S_FALSE);
        {
            const ComApartment inner;  // S_FALSE: joined again, so released again
            EXPECT_TRUE(inner.ok());
        }
        EXPECT_EQ(probe(), S_FALSE);
    }
    EXPECT_EQ(probe(), S_OK);

    // A thread of the multithreaded apartment refuses the guard, which then must not uninitialise it.
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    {
        const ComApartment refused;
        EXPECT_FALSE(refused.ok());
    }
    EXPECT_EQ(probe(), RPC_E_CHANGED_MODE);
    CoUninitialize();
    EXPECT_EQ(probe(), S_OK);
}

}  // namespace
}  // namespace vesk::sys

#pragma once
// The calling thread as a single-threaded COM apartment, which the shell's objects and dialogs need,
// for the guard's lifetime.

#include <objbase.h>

namespace vesk::sys {

class ComApartment {
public:
    ComApartment() noexcept : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    // Only a successful call is balanced (S_FALSE, already initialised, is one): uninitialising after a
    // refusal would tear down an apartment this guard never joined.
    ~ComApartment() {
        if (SUCCEEDED(hr_)) CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

    // Whether the thread is in the apartment; false when it already belongs to another kind.
    bool ok() const noexcept { return SUCCEEDED(hr_); }

private:
    HRESULT hr_;
};

}  // namespace vesk::sys

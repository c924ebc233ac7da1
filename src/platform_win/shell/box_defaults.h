#pragma once
// The shell's own questions while a call of ours runs: their answer on Enter is No.

#include <windows.h>

namespace vesk::shell {

// While it lives, every dialog this thread opens that has a No button gets it as its default button
// and focus, so a question that offers to delete an item for good deletes nothing unless the user
// chooses Yes. Nothing changes when the hook can't be set (ok() is then false).
class NoAsDefaultAnswer {
public:
    NoAsDefaultAnswer();
    ~NoAsDefaultAnswer();
    NoAsDefaultAnswer(const NoAsDefaultAnswer&) = delete;
    NoAsDefaultAnswer& operator=(const NoAsDefaultAnswer&) = delete;

    bool ok() const noexcept { return hook_ != nullptr; }

private:
    HHOOK hook_ = nullptr;
};

}  // namespace vesk::shell

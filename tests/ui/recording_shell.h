#pragma once
// A Shell for tests: records every box it is asked to show and answers confirmations as told.

#include <string>
#include <string_view>
#include <vector>

#include "ui/shell.h"

namespace vesk::testing {

class RecordingShell : public Shell {
public:
    struct Box {
        std::string caption, text;
        friend bool operator==(const Box&, const Box&) = default;
    };

    void show_error(std::string_view caption, std::string_view text) override {
        errors.push_back({std::string(caption), std::string(text)});
    }
    bool confirm(std::string_view caption, std::string_view text) override {
        confirmations.push_back({std::string(caption), std::string(text)});
        return confirm_answer;
    }

    std::vector<Box> errors;
    std::vector<Box> confirmations;
    bool confirm_answer = false;
};

}  // namespace vesk::testing

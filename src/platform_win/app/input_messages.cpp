#include "platform_win/app/input_messages.h"

namespace vesk {

std::optional<LRESULT> handle_input_message(MainWindow&, UINT, WPARAM, LPARAM) { return std::nullopt; }

}  // namespace vesk

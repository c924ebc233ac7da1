// Any bytes as a settings file: parsing never fails loudly, and whatever it accepts keeps the limits
// the window relies on and is written back as a text that reads as the same settings.

#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "ui/settings.h"

namespace {

using vesk::fuzz::quoted;
using vesk::ui::MAX_RECENT_FOLDERS;
using vesk::ui::parse_settings;
using vesk::ui::settings_text;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto settings = parse_settings(text);
    if (!settings) return 0;
    const std::string what = "the file " + quoted(text);
    CHECK(settings->recent.size() <= MAX_RECENT_FOLDERS,
          what << " keeps " << settings->recent.size() << " folders");
    if (settings->placement) {
        const auto& p = *settings->placement;
        CHECK(p.left < p.right && p.top < p.bottom, what << " gives an empty window");
    }
    for (const auto& r : settings->recent) {
        CHECK(!r.path.empty(), what << " keeps an empty folder");
        CHECK(vesk::ui::unescape_settings_path(vesk::ui::escape_settings_path(r.path)) == r.path,
              what << " keeps a folder that does not read back");
    }
    const std::string written = settings_text(*settings);
    const auto again = parse_settings(written);
    CHECK(again && *again == *settings,
          what << " is written as " << quoted(written) << ", which reads otherwise");
    return 0;
}

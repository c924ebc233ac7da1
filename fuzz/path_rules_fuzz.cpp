// The path forms and the protected-location check. A path is drawn as a structure (a drive or a UNC
// share and a list of ordinary components) and written out in many spellings that Windows reads as
// the same place: either slash, doubled separators, "." and "x\.." components, other ASCII case, a
// verbatim prefix, trailing dots and spaces. Every spelling must be protected exactly when the
// structure is, as decided here from the list of protected places.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "fuzz_check.h"
#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_rules/protected_location.h"

namespace {

using vesk::fuzz::FuzzInput;
using vesk::fuzz::quoted;
namespace fs = vesk::fs;

struct PathModel {
    bool unc = false;
    char drive = 'C';           // for a drive path
    std::string server, share;  // for a UNC path
    std::vector<std::string> components;
};

std::string ordinary_component(FuzzInput& in) {
    static constexpr std::string_view names[] = {"Windows",
                                                 "Program Files",
                                                 "Program Files (x86)",
                                                 "ProgramData",
                                                 "Users",
                                                 "$Recycle.Bin",
                                                 "System Volume Information",
                                                 "ann",
                                                 "Desktop",
                                                 "Documents",
                                                 "Downloads",
                                                 "Pictures",
                                                 "Music",
                                                 "Videos",
                                                 "x",
                                                 "\u00C9t\u00E9",
                                                 "\u0130",
                                                 "\u03A3ms",
                                                 "a.b",
                                                 "Program  Files"};
    const std::uint8_t pick = in.u8();
    if (pick < 200) return std::string(names[pick % std::size(names)]);
    // A random name of letters, digits and a few marks; never ending in a dot or space, never "." or "..".
    static constexpr std::string_view alphabet[] = {"a", "A", "b",      "B",      "z",     "Z", "0",
                                                    "9", " ", "$",      "(",      ")",     "_", "-",
                                                    ".", "~", "\u00E9", "\u00C9", "\u03A3"};
    std::string name;
    for (std::size_t n = in.below(6) + 1; n > 0; --n) name += alphabet[in.below(std::size(alphabet))];
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = "n";
    return name;
}

PathModel make_model(FuzzInput& in) {
    PathModel m;
    m.unc = in.below(6) == 0;
    m.drive = static_cast<char>('A' + in.below(26));
    m.server = in.boolean() ? "srv" : "Host1";
    m.share = in.boolean() ? "share" : "C$";
    for (std::size_t n = in.below(5); n > 0; --n) m.components.push_back(ordinary_component(in));
    return m;
}

std::string canonical(const PathModel& m) {
    std::string out = m.unc ? "\\\\" + m.server + "\\" + m.share : std::string{m.drive, ':'};
    for (const auto& c : m.components) out += "\\" + c;
    if (!m.unc && m.components.empty()) out += "\\";
    return out;
}

std::string flip_ascii_case(std::string text, FuzzInput& in) {
    for (char& c : text) {
        if (vesk::is_ascii_letter(c) && in.u8() < 64) c = static_cast<char>(c ^ 0x20);
    }
    return text;
}

// Another spelling of the same place; `log` says what was done.
std::string respell(const PathModel& m, FuzzInput& in, std::string& log) {
    const std::uint8_t what = in.u8();  // a bit for each kind of change
    const auto sep = [&] {
        std::string s = (what & 1) && in.boolean() ? "/" : "\\";
        if ((what & 2) && in.u8() < 64) s += in.boolean() ? "/" : "\\";
        return s;
    };
    std::string out;
    const bool verbatim = (what & 4) != 0;
    if (verbatim) {
        log += "verbatim prefix; ";
        out = m.unc ? (in.boolean() ? "\\\\?\\UNC\\" : "\\\\?\\unc\\") : (in.boolean() ? "\\\\?\\" : "//?/");
        out += m.unc ? m.server + "\\" + m.share : std::string{m.drive, ':'};
    } else {
        out = m.unc ? "\\\\" + m.server + "\\" + m.share : std::string{m.drive, ':'};
    }
    for (const auto& c : m.components) {
        out += sep();
        if ((what & 8) && in.u8() < 64) {
            log += "\".\" component; ";
            out += "." + sep();
        }
        if ((what & 16) && in.u8() < 64) {
            log += "\"x\\..\"; ";
            out += ordinary_component(in) + sep() + ".." + sep();
        }
        out += c;
        if ((what & 32) && in.u8() < 64) {
            log += "trailing dot or space; ";
            out += in.boolean() ? "." : " ";
        }
    }
    if (!m.unc && m.components.empty()) out += sep();
    if ((what & 64) && !m.components.empty() && in.boolean()) {
        log += "trailing separator; ";
        out += sep();
    }
    if (what & 128) {
        log += "ASCII case; ";
        // Not the "UNC" or "?" of a prefix: its case is free anyway, and flipping is harmless.
        out = flip_ascii_case(out, in);
    }
    return out;
}

std::vector<std::string> lowered(const std::vector<std::string>& parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.push_back(vesk::to_lower_full(p));
    return out;
}

// Protection decided from the structure: a drive root, a system folder right under one, the profile,
// or one of the profile's main folders.
bool expected_protected(const PathModel& p, const std::optional<PathModel>& profile) {
    static constexpr std::string_view system[] = {
        "windows", "program files", "program files (x86)",      "programdata",
        "users",   "$recycle.bin",  "system volume information"};
    static constexpr std::string_view user[] = {"desktop",  "documents", "downloads",
                                                "pictures", "music",     "videos"};
    const auto parts = lowered(p.components);
    if (!p.unc && parts.empty()) return true;
    if (!p.unc && parts.size() == 1 &&
        std::find(std::begin(system), std::end(system), parts[0]) != std::end(system))
        return true;
    if (!profile) return false;
    const auto same_root = [](const PathModel& a, const PathModel& b) {
        if (a.unc != b.unc) return false;
        if (!a.unc) return (a.drive | 0x20) == (b.drive | 0x20);
        return vesk::to_lower_full(a.server) == vesk::to_lower_full(b.server) &&
               vesk::to_lower_full(a.share) == vesk::to_lower_full(b.share);
    };
    if (!same_root(p, *profile)) return false;
    const auto base = lowered(profile->components);
    if (parts == base) return true;
    if (parts.size() == base.size() + 1 && std::equal(base.begin(), base.end(), parts.begin()))
        return std::find(std::begin(user), std::end(user), parts.back()) != std::end(user);
    return false;
}

fs::WidePath wide(std::string_view text) {
    return vesk::utf8_to_utf16<fs::WideChar>(text);
}
std::string text_of(const fs::WidePath& p) {
    return fs::wide_to_text(p);
}

std::string with_backslashes(std::string s) {
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

// Rules that hold for any text at all.
void check_any_text(std::string_view text) {
    const fs::WidePath w = wide(text);
    const fs::WidePath ext = fs::to_extended_path(w);
    CHECK(fs::to_extended_path(ext) == ext, "to_extended_path is not idempotent on " << quoted(text));
    if (!text.starts_with("\\\\?\\")) {
        const fs::WidePath read = fs::path_as_windows_reads(w);
        CHECK(fs::path_as_windows_reads(read) == read,
              "path_as_windows_reads is not idempotent on " << quoted(text) << ": " << quoted(text_of(read)));
    }
    // A form that still starts with a prefix came from a doubled one ("\\?\\\?\..."), which names no
    // place on a disk; one prefix is removed, not every one.
    if (const auto c = fs::comparison_form(text);
        c && !c->starts_with("\\\\?\\") && !c->starts_with("\\\\.\\")) {
        const auto again = fs::comparison_form(*c);
        CHECK(again == c, "comparison_form is not idempotent on " << quoted(text) << ": " << quoted(*c)
                                                                  << " then "
                                                                  << quoted(again.value_or("(none)")));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    if (in.u8() < 32) {
        check_any_text(in.rest());
        return 0;
    }
    PathModel path = make_model(in);
    std::optional<PathModel> profile;
    if (in.u8() < 200) {
        profile = make_model(in);
        if (profile->unc == false && in.boolean()) profile->components = {"Users", "ann"};
        // Often the path lies in the profile, so that its main folders come up.
        if (in.boolean()) {
            PathModel inside = *profile;
            inside.components.push_back(ordinary_component(in));
            path = inside;
        }
    }
    const std::string canon = canonical(path);
    const std::string canon_profile = profile ? canonical(*profile) : "";
    const std::optional<std::string_view> profile_arg =
        profile ? std::optional<std::string_view>(canon_profile) : std::nullopt;
    const bool want = expected_protected(path, profile);
    const bool got = fs::is_protected_path_text(canon, profile_arg);
    CHECK(got == want, "is_protected_path_text(" << quoted(canon) << ", profile " << quoted(canon_profile)
                                                 << ") = " << got << ", expected " << want);
    check_any_text(canon);

    // The display form survives the extended form and back.
    const fs::WidePath ext = fs::to_extended_path(wide(canon));
    CHECK(text_of(ext).starts_with("\\\\?\\"),
          "to_extended_path(" << quoted(canon) << ") = " << quoted(text_of(ext)));
    CHECK(text_of(fs::from_extended_path(ext)) == canon,
          "from_extended_path(to_extended_path(" << quoted(canon)
                                                 << ")) = " << quoted(text_of(fs::from_extended_path(ext))));

    for (int round = 0; round < 4 && !in.empty(); ++round) {
        std::string log, profile_log;
        const std::string spelt = respell(path, in, log);
        const std::string spelt_profile = profile ? respell(*profile, in, profile_log) : "";
        const bool got_spelt = fs::is_protected_path_text(
            spelt, profile ? std::optional<std::string_view>(spelt_profile) : std::nullopt);
        CHECK(got_spelt == want, "is_protected_path_text("
                                     << quoted(spelt) << " [" << log << "], profile " << quoted(spelt_profile)
                                     << " [" << profile_log << "]) = " << got_spelt << ", but "
                                     << quoted(canon) << " with profile " << quoted(canon_profile)
                                     << " gives " << want);
        check_any_text(spelt);
        if (!spelt.starts_with("\\\\?\\") && !spelt.starts_with("//?/")) {
            const std::string round_trip = text_of(fs::from_extended_path(fs::to_extended_path(wide(spelt))));
            CHECK(round_trip == with_backslashes(spelt),
                  "from_extended_path(to_extended_path(" << quoted(spelt) << ")) = " << quoted(round_trip));
        }
    }

    // Every place in the list of protected locations is protected.
    const std::uint32_t mask = in.u32() & ((1u << 26) - 1);
    for (const std::string& place : fs::protected_locations(mask, profile_arg))
        CHECK(fs::is_protected_path_text(place, profile_arg),
              "protected_locations gives " << quoted(place)
                                           << ", which is_protected_path_text does not protect");
    return 0;
}

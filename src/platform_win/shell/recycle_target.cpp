#include "platform_win/shell/recycle_target.h"

#include "platform_win/fs_rules/path_forms.h"
#include "platform_win/fs_rules/shell_names.h"
#include "platform_win/fs_win/win_text.h"
#include "platform_win/system/system_error_text.h"
#include "ui/recycle.h"

namespace vesk::shell {

using fs::absolute_display_units;
using fs::from_extended_path;
using fs::NameProblem;
using fs::parent_path;
using fs::path_as_windows_reads;
using fs::shell_name_problem;
using fs::to_extended_path;
using sys::windows_error_text;
using ui::RecycleRefusal;

namespace {

bool is_not_found(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool same_ignoring_case(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                        static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The path's last `count` components, each with the folder that holds it; nothing when the path has
// fewer.
struct Component {
    std::wstring_view folder, name;
};
std::optional<std::vector<Component>> last_components(std::wstring_view path, std::size_t count) {
    std::vector<Component> out(count);
    std::size_t end = path.size();
    for (std::size_t i = count; i-- > 0;) {
        const std::size_t separator = end == 0 ? std::wstring_view::npos : path.rfind(L'\\', end - 1);
        if (separator == std::wstring_view::npos) return std::nullopt;
        out[i] = {path.substr(0, separator), path.substr(separator + 1, end - separator - 1)};
        end = separator;
    }
    return out;
}

std::wstring_view last_component(std::wstring_view path) {
    const std::size_t separator = path.rfind(L'\\');
    return separator == std::wstring_view::npos ? path : path.substr(separator + 1);
}

RecycleRefusal refused(std::string message) {
    return RecycleRefusal{std::move(message), false};
}

// A name that may stand for several names on disk (it holds the U+FFFD of a conversion) is opened as
// whichever of them the system finds first: it names the item only when no other entry of its folder
// reads the same, in any case.
Result<void, RecycleRefusal> check_lossy_names(const ui::RecycleItem& item, const std::wstring& wide,
                                               const std::string& full, const RecycleApi& api) {
    const auto components = last_components(wide, item.names.size());
    for (std::size_t i = 0; i < item.names.size(); ++i) {
        if (!fs::may_stand_for_other_names(item.names[i])) continue;
        if (!components) return refused(ui::recycle_ambiguous_name_text(full, item.names[i]));
        const Component& c = (*components)[i];
        // A drive root keeps its separator.
        std::wstring folder(c.folder);
        if (folder.size() == 2 && folder[1] == L':') folder.push_back(L'\\');
        const auto names = api.list_names(to_extended_path(folder).c_str());
        if (!names)
            return refused(
                ui::recycle_failure_text(full, ui::RECYCLE_STEP_OPEN, windows_error_text(names.error())));
        std::size_t alike = 0;
        for (const std::wstring& name : names.value()) alike += same_ignoring_case(name, c.name) ? 1 : 0;
        if (alike != 1) return refused(ui::recycle_ambiguous_name_text(full, item.names[i]));
    }
    return {};
}

// Whether the object opened at `wide` is the item itself: no link, and the system resolves it to the
// same name in the same folder. Wine shows a link to a file as a plain file and opens its target even
// when asked not to follow links; only the path it resolves the object to gives the link away.
Result<void, RecycleRefusal> check_object(const std::wstring& wide, const std::string& full,
                                          const ItemFacts& facts, const RecycleApi& api) {
    if (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // A link (a name surrogate) stands for another item; Wine reports its links with no tag at all.
        // Other reparse points (cloud placeholders, deduplicated files) are the item itself.
        if (facts.reparse_tag == 0 || IsReparseTagNameSurrogate(facts.reparse_tag))
            return refused(ui::recycle_link_text(full));
    }
    if (facts.final_path.empty()) return {};
    const std::wstring resolved = from_extended_path(facts.final_path);
    const std::wstring_view resolved_name = last_component(resolved), own_name = last_component(wide);
    if (resolved_name != own_name) {
        // Another spelling of the name: a case twin answered for a name that is gone.
        if (same_ignoring_case(resolved_name, own_name))
            return refused(ui::recycle_unnameable_text(full, path_to_text(resolved)));
        return refused(ui::recycle_link_text(full));
    }
    const auto resolved_folder = parent_path(resolved), own_folder = parent_path(wide);
    if (resolved_folder && own_folder) {
        const auto a = api.identify(to_extended_path(*resolved_folder).c_str());
        const auto b = api.identify(to_extended_path(*own_folder).c_str());
        if (a && b && a != b) return refused(ui::recycle_link_text(full));
    }
    return {};
}

}  // namespace

Result<FileIdentity, RecycleRefusal> identify_recycle_item(const ui::RecycleItem& item,
                                                           const RecycleApi& api) {
    // The shell gets the absolute display form only; file-system calls get the extended form.
    const std::wstring wide = absolute_display_units(item.path);
    const std::string full = path_to_text(wide);  // for the messages only

    // Only the names below the scanned folder are looked at: the folder itself and those above it were
    // opened by this path when it was scanned, and name what the scan listed.
    for (std::size_t i = 0; i < item.names.size(); ++i) {
        const std::string& name = item.names[i];
        switch (shell_name_problem(name, i + 1 == item.names.size())) {
            case NameProblem::Device:
                return refused(ui::recycle_device_name_text(full, name));
            case NameProblem::ForbiddenCharacter:
                return refused(ui::recycle_forbidden_name_text(full, name));
            case NameProblem::None:
                break;
        }
    }
    // The shell parses the path like any Win32 call. Where that reads another path ("Music " as
    // "Music"), it would move whatever that path names.
    if (const std::wstring read = path_as_windows_reads(wide); read != wide)
        return refused(ui::recycle_unnameable_text(full, path_to_text(read)));
    if (auto lossy = check_lossy_names(item, wide, full, api); !lossy) return std::move(lossy).error();

    const std::wstring extended = to_extended_path(wide);
    const Result<ItemFacts, DWORD> facts = api.examine(extended.c_str());
    if (!facts) {
        const DWORD error = facts.error();
        return RecycleRefusal{
            ui::recycle_failure_text(full, ui::RECYCLE_STEP_OPEN, windows_error_text(error)),
            is_not_found(error)};
    }
    if (auto self = check_object(wide, full, facts.value(), api); !self) return std::move(self).error();
    return facts.value().identity;
}

bool item_exists(PlatformPathView path, const FileIdentity& identity, const RecycleApi& api) {
    if (path.empty()) return false;
    const std::wstring extended = to_extended_path(absolute_display_units(path));
    const Result<ItemFacts, DWORD> facts = api.examine(extended.c_str());
    if (facts) return facts.value().identity == identity;
    return !is_not_found(facts.error());
}

Result<void> verify_gone(const std::string& full, const std::wstring& extended, const FileIdentity& identity,
                         const RecycleApi& api) {
    // Whatever the shell answered, the move counts only when the object is no longer at the path. A
    // namesake found there instead (Wine finds a case twin for a name that is gone) is another object.
    const Result<ItemFacts, DWORD> facts = api.examine(extended.c_str());
    if (facts) {
        if (facts.value().identity != identity) return {};
        return Error{ui::recycle_failure_text(full, ui::RECYCLE_STEP_VERIFY, std::nullopt)};
    }
    if (is_not_found(facts.error())) return {};
    return Error{ui::recycle_failure_text(full, ui::RECYCLE_STEP_VERIFY, windows_error_text(facts.error()))};
}

}  // namespace vesk::shell

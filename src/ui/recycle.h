#pragma once
// Moving the selected list row's item to the Recycle Bin: refusal of protected locations and of items
// the shell can't be handed, the confirmation, the move through the shell, and the correction of the
// tree once the item is gone. The texts of the shell's failures and refusals are composed here too, so
// both sides word them alike; every name and path in them has its control characters escaped.

#include <optional>
#include <string>
#include <string_view>

#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {

// Steps of the shell's move, named in its failure text.
inline constexpr std::string_view RECYCLE_STEP_START = "the shell file operation could not be started";
inline constexpr std::string_view RECYCLE_STEP_CONFIGURE = "the delete operation could not be configured";
inline constexpr std::string_view RECYCLE_STEP_OPEN = "the item could not be opened";
inline constexpr std::string_view RECYCLE_STEP_QUEUE = "the item could not be queued for deletion";
inline constexpr std::string_view RECYCLE_STEP_PERFORM =
    "Windows reported an error while moving the item to the Recycle Bin";
inline constexpr std::string_view RECYCLE_STEP_VERIFY = "Windows did not remove the item";

inline constexpr std::string_view RECYCLE_FAILED_CAPTION = "Couldn't move it to the Recycle Bin";
inline constexpr std::string_view RECYCLE_DURING_RESCAN =
    "The folder is being scanned again. Wait until the scan finishes, or stop it, to move items to the "
    "Recycle Bin.";

// The whole move, for the selected row; does nothing outside Results, without a tree, or without a
// selected row that carries a path. Nothing is moved without the user's Yes, nothing but the object
// that was at the row's path when the user was asked, and the tree only changes once the item is
// verifiably gone.
void move_to_recycle_bin(AppState& state, WindowHost& host);

// The item of a list row as the shell is handed it: its path and the names from below the scanned
// folder down to it.
RecycleItem recycle_item(const ScanTree& tree, NodeId folder_in_view, const ListRow& row);

// The question asked before the move.
std::string recycle_question(std::string_view name);

// The text of a failed move: the full path, the step that failed and, when known, the system's
// description of the error.
std::string recycle_failure_text(std::string_view full_path, std::string_view step,
                                 std::optional<std::string_view> error_text);

// The text when the shell would act on another path than the item's own (`read_as`): nothing is
// handed to it, since it would move whatever that other path names.
std::string recycle_unnameable_text(std::string_view full_path, std::string_view read_as);

// The texts when a name on the way to the item can't be handed to the shell: the item's own name is
// read as a device; a name holds a character Windows does not allow; a name may stand for several
// names on disk and another one in its folder reads the same.
std::string recycle_device_name_text(std::string_view full_path, std::string_view name);
std::string recycle_forbidden_name_text(std::string_view full_path, std::string_view name);
std::string recycle_ambiguous_name_text(std::string_view full_path, std::string_view name);

// The text when the item is a link to another item (the shell could move that item instead).
std::string recycle_link_text(std::string_view full_path);

// The text when another object is at the item's path than the one the user confirmed.
std::string recycle_changed_text(std::string_view full_path);

// The text when the shell would delete the item for good instead of recycling it.
std::string recycle_permanent_text(std::string_view full_path);

// The text when the shell reports the operation aborted (its own cancel).
std::string recycle_cancelled_text(std::string_view full_path);

// Takes a removed row's item out of the tree and refreshes the views; the folder in view, the tree
// selection and the (clamped) list scroll survive, the list selection does not. The folder in view's
// own files are counted again from the listing the list is made of, so the totals are what a rescan
// would find, also where files appeared or changed since the scan.
void remove_item_from_tree(AppState& state, WindowHost& host, const ListRow& row);

}  // namespace vesk::ui

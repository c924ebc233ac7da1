#pragma once
// The window's logic on the real file system and the real shell (under Wine, its SHFileOperationW
// fallback), with every box answered by the fake host: the whole flow of a move to the Recycle Bin.

#include <memory>
#include <optional>
#include <string>

#include "../../ui/fake_window_host.h"
#include "platform_win/fs_win/win_file_system.h"
#include "platform_win/shell/recycle_bin.h"
#include "ui/app_state.h"
#include "ui/scan_lifecycle.h"

namespace vesk::testing {

class WineShellHost : public FakeWindowHost {
public:
    std::shared_ptr<const FileSystem> file_system() override { return fs; }
    Result<ui::ItemIdentity, ui::RecycleRefusal> identify_recycle_item(const ui::RecycleItem& item) override {
        Result<shell::FileIdentity, ui::RecycleRefusal> found = shell::identify_recycle_item(item);
        if (!found) return std::move(found).error();
        return ui::ItemIdentity{found.value().volume_serial, found.value().file_index};
    }
    Result<void> move_item_to_recycle_bin(const ui::RecycleItem& item,
                                          const ui::ItemIdentity& confirmed) override {
        return shell::move_to_recycle_bin(nullptr, item, file_identity(confirmed));
    }
    bool item_exists(const PlatformPath& path, const ui::ItemIdentity& identity) override {
        return shell::item_exists(path, file_identity(identity));
    }
    static shell::FileIdentity file_identity(const ui::ItemIdentity& id) {
        return {static_cast<std::uint32_t>(id.volume), id.index};
    }

    std::shared_ptr<const FileSystem> fs = std::make_shared<fs::WinFileSystem>();
};

// The window's state after a finished scan of the folder.
inline ui::AppState scanned(WineShellHost& host, const std::wstring& folder) {
    ui::AppState state = ui::make_app_state(96, false, std::nullopt);
    state.client_width = 1280;
    state.client_height = 800;
    ui::start_scan(state, host, folder);
    host.run_thread(host.threads.size() - 1);
    ui::poll_scan(state, host);
    return state;
}

}  // namespace vesk::testing

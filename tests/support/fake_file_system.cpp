/*
 * Holds a tree in memory as a map from full path to folder and answers listings from it, with
 * failures, exceptions and delays where the description asks for them. The constructor feeds each
 * line to add_folder() or add_file(), and both go through ensure_folder(), which links a new
 * folder into its parent. Nothing locks the map, so the tree must be complete before listings run
 * on several threads.
 */
#include "support/fake_file_system.h"

#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vesk::testing {
namespace {

// Also drops a trailing carriage return, so descriptions with CRLF line ends parse the same.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

FakeFileSystem::FakeFileSystem(std::string_view description, std::string root) : root_(path_from_text(root)) {
    // The root must be in the map first, because it is where the climb in ensure_folder() ends.
    folders_[root_];
    while (!description.empty()) {
        const auto nl = description.find('\n');
        std::string_view line = trim(description.substr(0, nl));
        description = nl == std::string_view::npos ? std::string_view{} : description.substr(nl + 1);
        if (line.empty()) continue;
        // The first blank ends the name, so a described name can't contain spaces.
        const auto space = line.find_first_of(" \t");
        const std::string_view name = line.substr(0, space);
        const std::string_view rest = space == std::string_view::npos ? "" : trim(line.substr(space));
        // The line "/" leaves an empty name, which path() maps to the root. A file without a size
        // gets 0 bytes.
        if (name.back() == '/') {
            add_folder(name.substr(0, name.size() - 1), rest);
        } else {
            add_file(name, std::stoull(std::string(rest.empty() ? "0" : rest)));
        }
    }
}

PlatformPath FakeFileSystem::path(std::string_view rel_path) const {
    if (rel_path.empty()) return root_;
    return root_ + PathChar('/') + path_from_text(rel_path);
}

// "root/docs/b.bin" gives "root/docs" and "b.bin".
std::pair<PlatformPath, std::string> FakeFileSystem::split(const PlatformPath& path) {
    const auto slash = path.rfind(PathChar('/'));
    return {path.substr(0, slash), path_to_text(path.substr(slash + 1))};
}

FakeFileSystem::Folder& FakeFileSystem::ensure_folder(const PlatformPath& path) {
    // A known folder is returned as it is, so describing it again adds attributes without listing
    // it twice in its parent.
    if (auto it = folders_.find(path); it != folders_.end()) return it->second;
    auto [parent, name] = split(path);
    // Recursion creates missing ancestors first, each listed as a child of the one above.
    ensure_folder(parent).children.push_back({name, true, 0});
    return folders_[path];
}

void FakeFileSystem::add_file(std::string_view rel_path, std::uint64_t size) {
    auto [parent, name] = split(path(rel_path));
    ensure_folder(parent).children.push_back({name, false, size});
}

// One call sets one attribute, and calls add up: a "!fail" line and a "!delay 20" line for the
// same folder both hold.
void FakeFileSystem::add_folder(std::string_view rel_path, std::string_view attributes) {
    Folder& f = ensure_folder(path(rel_path));
    attributes = trim(attributes);
    if (attributes.empty()) return;
    const auto space = attributes.find(' ');
    const std::string_view verb = attributes.substr(0, space);
    const std::string arg(space == std::string_view::npos ? "" : trim(attributes.substr(space)));
    if (verb == "!fail") {
        f.fail = arg.empty() ? "failed" : arg;
    } else if (verb == "!throw") {
        f.throws = true, f.throw_text = arg;
    } else if (verb == "!throw-other") {
        f.throws_other = true;
    } else if (verb == "!delay") {
        f.delay_ms = std::stoi(arg);
    } else if (verb == "!nodescend") {
        f.descend = false;
    } else {
        throw std::invalid_argument("unknown fake folder attribute: " + std::string(verb));
    }
}

ReadDirResult FakeFileSystem::read_dir(const PlatformPath& folder, const std::atomic<bool>& cancel) const {
    ++reads_;
    if (on_read) on_read(folder);
    // Checked after on_read, so a flag set by that hook cancels this very listing.
    if (cancel.load()) return ReadDirError::cancelled();
    const auto it = folders_.find(folder);
    if (it == folders_.end()) return std::vector<DirEntry>{};
    const Folder& f = it->second;
    // The delay comes before the faults, so a folder can stall and then fail. The sleep doesn't
    // watch the cancel flag.
    if (f.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.delay_ms));
    if (!f.fail.empty()) return ReadDirError::failed(f.fail);
    if (f.throws) throw std::runtime_error(f.throw_text);
    if (f.throws_other) throw 42;

    std::vector<DirEntry> out;
    out.reserve(f.children.size());
    std::uint64_t seen = 0;
    for (const Child& c : f.children) {
        // Must join exactly as path() does, or the lookup of the sub-folder's descend flag would
        // miss.
        PlatformPath p = folder + PathChar('/') + path_from_text(c.name);
        bool descend = false;
        if (c.is_dir) {
            const auto sub = folders_.find(p);
            descend = sub == folders_.end() || sub->second.descend;
        }
        // A last write that follows from the size, so that tests can tell it was carried.
        const std::int64_t modified = c.is_dir ? 0 : 1'600'000'000 + static_cast<std::int64_t>(c.size);
        out.push_back(DirEntry{c.name, {}, c.is_dir ? 0 : c.size, c.is_dir, descend, modified});
        // A cancellation seen here discards the entries gathered so far.
        if (++seen % CANCEL_CHECK_INTERVAL == 0 && cancel.load()) return ReadDirError::cancelled();
    }
    return out;
}

std::string FakeFileSystem::display_name(const PlatformPath& path) const {
    const auto slash = path.rfind(PathChar('/'));
    // "root/docs" shows as "docs"; a path without a slash shows whole.
    return path_to_text(slash == PlatformPath::npos ? path : path.substr(slash + 1));
}

bool FakeFileSystem::is_protected_location(const PlatformPath& path) const {
    // Only the root itself is protected, not the folders below it.
    return path == root_;
}

}  // namespace vesk::testing

/*
 * Keeps the window's remembered settings in step with the store and puts the slow questions about
 * drives and folders to a worker thread. A query hands the worker a list of questions and the
 * sending end of a channel, and keeps the receiving end in the state. take_place_facts later
 * empties the channels and files each answer in state.remembered. The welcome screen and the
 * scanned volume have a channel each, so asking again for one does not cut off the answers of the
 * other.
 */
#include "ui/remembered.h"

#include <algorithm>
#include <utility>

#include "core/history/local_time.h"
#include "ui/app_state.h"
#include "ui/window_host.h"

namespace vesk::ui {
namespace {

constexpr char WORKER_NAME[] = "vesk-drives";

struct Question {
    PlaceFact::Kind kind;
    PlatformPath path;
};

// Runs on the worker: every question in turn, each answer sent as soon as it is known. Stops when the
// window no longer listens (it asked again, or it has gone).
void answer(const DriveQueries& queries, const std::vector<Question>& questions, const Sender<PlaceFact>& out,
            const std::function<void()>& wake) {
    // The answer is in the channel before the window is woken, so the woken window finds it. False
    // means the receiving end is gone, which ends the worker's round.
    const auto send = [&](PlaceFact fact) {
        if (!out.send(std::move(fact))) return false;
        if (wake) wake();
        return true;
    };
    for (const Question& q : questions) {
        PlaceFact fact{q.kind, q.path, std::nullopt, false};
        switch (q.kind) {
            case PlaceFact::Kind::Drive:
                fact.drive = queries.query_drive(q.path);
                break;
            case PlaceFact::Kind::RecentFolder:
                fact.exists = queries.folder_exists(q.path);
                break;
            case PlaceFact::Kind::ScannedVolume:
                fact.drive = queries.volume_space(q.path);
                break;
        }
        if (!send(std::move(fact))) return;
    }
}

// Starts the worker on `questions`; the drive list comes first when `list_drives`.
void ask(WindowHost& host, std::optional<Receiver<PlaceFact>>& into, std::vector<Question> questions,
         bool list_drives) {
    // The worker's closure holds this shared pointer, so the queries stay alive as long as it
    // runs. Without queries nothing is asked, and a receiver kept from before stays.
    std::shared_ptr<const DriveQueries> queries = host.drive_queries();
    if (!queries) return;
    auto [sender, receiver] = make_channel<PlaceFact>();
    std::function<void()> wake = host.place_facts_waker();
    // Only a worker that started replaces the receiver in `into`. Dropping the old receiver is
    // what makes an earlier worker's next send fail, so that worker stops by itself.
    const Result<void> started =
        host.start_thread(WORKER_NAME, [queries, questions = std::move(questions), list_drives,
                                        out = std::move(sender), wake = std::move(wake)]() mutable {
            // The roots are listed here, on the worker, so a slow listing doesn't hold up the
            // window either.
            if (list_drives) {
                std::vector<Question> drives;
                for (PlatformPath& root : queries->drive_roots())
                    drives.push_back({PlaceFact::Kind::Drive, std::move(root)});
                drives.insert(drives.end(), questions.begin(), questions.end());
                questions = std::move(drives);
            }
            answer(*queries, questions, out, wake);
        });
    // Without the worker the screen shows what it knows without the drives: nothing to tell the user.
    if (started) into = std::move(receiver);
}

// The lengths are compared first because std::equal gets no end for `b` and would read past a
// shorter one.
bool same_root(PlatformPathView a, PlatformPathView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](PathChar x, PathChar y) {
               return lower_ascii(x) == lower_ascii(y);
           });
}

}  // namespace

void apply_settings(AppState& state, const std::optional<std::string>& text) {
    // Missing text and text that doesn't parse both end in default settings.
    std::optional<Settings> settings = text ? parse_settings(*text) : std::nullopt;
    state.remembered.settings = settings ? std::move(*settings) : Settings{};
    state.sort_column = state.remembered.settings.sort_column;
    state.sort_descending = state.remembered.settings.sort_descending;
    state.panes = state.remembered.settings.panes;
}

void save_settings(AppState& state, WindowHost& host) {
    SettingsStore* store = host.settings_store();
    if (!store) return;
    // The sort and the panes change in the state while the window is used, so they are copied back
    // before the text is made. The recent folders are edited in the settings directly and need no
    // copy.
    Settings& s = state.remembered.settings;
    s.sort_column = state.sort_column;
    s.sort_descending = state.sort_descending;
    s.panes = state.panes;
    const Result<void> written = store->write(settings_text(s));
    if (written || state.remembered.write_failure_shown) return;
    // Set before the box opens, because the box pumps messages and another save could fail while
    // it is up.
    state.remembered.write_failure_shown = true;
    if (!host.window_closed())
        host.show_error("Vesk", "Vesk couldn't save its settings, so they won't be kept after it closes. " +
                                    written.error().message);
}

void query_welcome_places(AppState& state, WindowHost& host) {
    std::vector<Question> questions;
    for (const RecentFolder& r : state.remembered.settings.recent)
        questions.push_back({PlaceFact::Kind::RecentFolder, r.path});
    // The drives are built up anew from the answers. The missing folders are kept: each entry is
    // corrected when its own folder's answer comes, so a disabled row doesn't flicker back
    // meanwhile.
    state.remembered.drives.clear();
    ask(host, state.remembered.facts, std::move(questions), true);
}

void query_scanned_volume(AppState& state, WindowHost& host) {
    if (!state.scanned_root) return;
    ask(host, state.remembered.volume_facts, {{PlaceFact::Kind::ScannedVolume, *state.scanned_root}}, false);
}

namespace {

// Takes what has come on one of the workers' channels; whether anything had.
bool drain(AppState& state, std::optional<Receiver<PlaceFact>>& from) {
    bool changed = false;
    while (from) {
        Received<PlaceFact> got = from->try_recv();
        if (got.status != RecvStatus::Value) {
            // Closed means the worker has finished and its answers are all taken, so the channel
            // is dropped. With nothing waiting but the worker still running, the receiver stays
            // for the next wake.
            if (got.status == RecvStatus::Closed) from.reset();
            break;
        }
        PlaceFact& fact = *got.value;
        changed = true;
        switch (fact.kind) {
            case PlaceFact::Kind::Drive:
                if (fact.drive) merge_drive(state.remembered.drives, std::move(*fact.drive));
                break;
            case PlaceFact::Kind::RecentFolder: {
                auto& missing = state.remembered.missing;
                // Taken out before it may be added again, so a folder that is asked about
                // repeatedly is listed once at most, and one that has come back is no longer
                // missing.
                std::erase_if(missing, [&](const PlatformPath& p) { return p == fact.path; });
                if (!fact.exists) missing.push_back(std::move(fact.path));
                break;
            }
            // An answer without a drive is stored too and leaves the free space unknown.
            case PlaceFact::Kind::ScannedVolume:
                // An answer about a folder scanned before this one is stale.
                if (state.scanned_root && same_root(*state.scanned_root, fact.path))
                    state.remembered.scanned_space = std::move(fact.drive);
                break;
        }
    }
    return changed;
}

}  // namespace

void take_place_facts(AppState& state, WindowHost& host) {
    // Both channels are drained into variables first; calls joined by || would skip the second
    // when the first had brought something.
    const bool welcome = drain(state, state.remembered.facts);
    const bool volume = drain(state, state.remembered.volume_facts);
    if (welcome || volume) host.invalidate();
}

void remember_scanned_folder(AppState& state, WindowHost& host) {
    if (!state.scanned_root) return;
    remember_folder(state.remembered.settings.recent, *state.scanned_root, host.utc_now());
    // The scan has just shown that the folder exists, so an earlier finding that it was missing no
    // longer holds.
    std::erase_if(state.remembered.missing,
                  [&](const PlatformPath& p) { return same_root(p, *state.scanned_root); });
    // The space known so far may be that of another volume; it stays unknown until the new answer
    // comes.
    state.remembered.scanned_space.reset();
    save_settings(state, host);
    // Saving can open an error box, and the window may be closed while that is up.
    if (host.window_closed()) return;
    query_scanned_volume(state, host);
}

// An exact comparison is enough, since the missing paths come from questions made of the recent
// list's own paths.
bool recent_folder_missing(const AppState& state, const PlatformPath& path) {
    const auto& missing = state.remembered.missing;
    return std::find(missing.begin(), missing.end(), path) != missing.end();
}

std::string recent_date_text(std::int64_t utc_seconds) {
    static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::optional<LocalTime> t = local_time(utc_seconds);
    // The month is checked before it serves as an index: 7 reads MONTHS[6], "Jul". A time that
    // can't be converted gives an empty text.
    if (!t || t->month < 1 || t->month > 12) return {};
    return std::to_string(t->day) + " " + MONTHS[t->month - 1] + " " + std::to_string(t->year);
}

}  // namespace vesk::ui

#include "collection/importer.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <iterator>

#include "collection/programs.hpp"
#include "library/library.hpp"
#include "common/overloaded.hpp"

namespace collection {

namespace {

using common::Overloaded;

std::string error_of(const common::Expected<bool>& result) { return result ? std::string() : result.error(); }

// Lists and sounds to show are answered before the files and Programs queued ahead of them.
bool reads(const Request& request) {
    return std::holds_alternative<request::List>(request) || std::holds_alternative<request::Show>(request) ||
           std::holds_alternative<request::Similar>(request);
}

// Takes the next request to handle from what is queued; a read first.
Request next(std::deque<Request>& pending) {
    auto at = std::find_if(pending.begin(), pending.end(), reads);
    if (at == pending.end()) at = pending.begin();
    Request request = std::move(*at);
    pending.erase(at);
    return request;
}

// Runs `work` and says so when it found the file damaged.
template <typename Replies>
void told_damage(const Collection& store, const std::function<void()>& work, const Replies& replies) {
    const bool was_damaged = !store.damage().empty();
    work();
    if (!was_damaged && !store.damage().empty()) replies.push(reply::Damaged{store.damage()});
}

}  // namespace

Importer::Importer(std::optional<std::filesystem::path> file, ImporterHooks hooks) : hooks_(std::move(hooks)) {
    auto [request_sender, request_receiver] = midi::make_queue<Request>();
    auto [reply_sender, reply_receiver] = midi::make_queue<Reply>();
    requests_ = std::move(request_sender);
    replies_ = std::move(reply_receiver);
    thread_ = std::thread(&Importer::run, this, std::move(file), std::move(request_receiver),
                          Replies{std::move(reply_sender), hooks_.wake});
}

Importer::~Importer() {
    stopping_ = true;  // ends a wait or a statement under way, and the loop
    {
        std::lock_guard lock(open_mutex_);
        if (open_) open_->interrupt();
    }
    requests_ = midi::Sender<Request>();  // closes the queue and wakes the thread
    if (thread_.joinable()) thread_.join();
}

void Importer::push(Request request) {
    const bool read = reads(request);
    if (requests_.push(std::move(request)) && read) ++reads_queued_;
}

std::vector<Reply> Importer::replies() {
    std::vector<Reply> ready;
    Reply reply;
    while (replies_.try_take(reply) == midi::Take::Item) ready.push_back(std::move(reply));
    return ready;
}

void Importer::run(std::optional<std::filesystem::path> file, midi::Receiver<Request> requests, Replies replies) {
    Opening opening{std::move(file), std::nullopt, {}, {}};
    open(opening, replies);
    serve(opening, requests, replies);
    std::lock_guard lock(open_mutex_);
    open_ = nullptr;
}

bool Importer::open(Opening& opening, const Replies& replies) {
    if (opening.store) return true;
    const bool first = opening.tried == std::chrono::steady_clock::time_point{};
    if (!opening.file) {
        if (first) replies.push(reply::Opened{"The collection is switched off: there is no folder for it (HOME is not set)."});
        opening.tried = std::chrono::steady_clock::now();
        return false;
    }
    if (!first && std::chrono::steady_clock::now() - opening.tried < hooks_.retry_after) return false;
    auto opened = Collection::open(*opening.file, {.at_most = kLongestWait,
                                                   .stop = &stopping_,
                                                   .give_way = [this] { return reads_queued_ > 0; }});
    opening.tried = std::chrono::steady_clock::now();
    if (!opened) {
        // The same reason again is no news.
        if (first || opened.error() != opening.error) replies.push(reply::Opened{opened.error()});
        opening.error = opened.error();
        return false;
    }
    opening.store = std::move(*opened);
    opening.error.clear();
    {
        std::lock_guard lock(open_mutex_);
        open_ = &*opening.store;
    }
    replies.push(reply::Opened{});
    return true;
}

void Importer::serve(Opening& opening, midi::Receiver<Request>& requests, const Replies& replies) {
    std::deque<Request> pending;
    std::deque<Request> held;  // changes asked for while the file could not be opened
    Request request;
    while (!stopping_) {
        if (pending.empty()) {
            const midi::Take taken = requests.take_for(request, std::chrono::seconds(1));
            if (taken == midi::Take::Closed) return;
            if (taken == midi::Take::Empty) {
                // Idle: the whole file is checked now rather than at the first write.
                if (opening.store) told_damage(*opening.store, [&] { opening.store->check(); }, replies);
                continue;
            }
            pending.push_back(std::move(request));
        }
        while (requests.try_take(request) == midi::Take::Item) pending.push_back(std::move(request));
        reads_queued_ = 0;  // every request queued is taken now
        if (!opening.store) {
            if (!open(opening, replies)) {
                // A search is asked again once the collection opens; a change waits for it.
                for (Request& waiting : pending)
                    if (opening.file && !reads(waiting)) held.push_back(std::move(waiting));
                pending.clear();
                continue;
            }
            pending.insert(pending.begin(), std::make_move_iterator(held.begin()), std::make_move_iterator(held.end()));
            held.clear();
        }
        request = next(pending);
        bool done = true;
        told_damage(*opening.store, [&] { done = handle(*opening.store, request, replies); }, replies);
        if (!done) pending.push_front(std::move(request));  // after the reads that came meanwhile
    }
}

bool Importer::handle(Collection& store, Request& request, const Replies& replies) {
    // Each write's answer is held back when it gave way to a read: it is asked again.
    return std::visit(
        Overloaded{
            [&](request::AddFile& r) {
                library::Library library;
                const std::string name = library::display_name(r.path);
                auto loaded = library.load_file(r.path);
                if (!loaded) return replies.push(reply::Added{name, {}, loaded.error()}), true;
                auto added = store.add(file_source(r.path), seen_in(library, loaded->edit_buffer).seen);
                if (store.gave_way()) return false;
                replies.push(added ? reply::Added{name, *added, {}} : reply::Added{name, {}, added.error()});
                return true;
            },
            [&](request::AddPrograms& r) {
                std::vector<Seen> seen;
                for (const auto& [slot, data] : r.programs) seen.push_back({slot, data});
                auto added = store.add(r.source, seen);
                if (store.gave_way()) return false;
                replies.push(added ? reply::Added{r.source.path, *added, {}}
                                   : reply::Added{r.source.path, {}, added.error()});
                return true;
            },
            [&](request::List& r) {
                auto page = r.duplicates ? store.duplicates_page(r.query.limit) : store.page(r.query);
                auto tags = store.tags();
                if (!page) return replies.push(reply::Listed{r.serial, {}, page.error(), 0, {}}), true;
                if (!tags) return replies.push(reply::Listed{r.serial, {}, tags.error(), 0, {}}), true;
                replies.push(reply::Listed{r.serial, std::move(page->sounds), {}, page->total, std::move(*tags)});
                return true;
            },
            [&](request::SetFavourite& r) {
                const std::string error = error_of(store.set_favourite(r.sound, r.favourite));
                if (store.gave_way()) return false;
                replies.push(reply::Changed{error});
                return true;
            },
            [&](request::Tag& r) {
                const std::string error =
                    error_of(r.add ? store.add_tag(r.sound, r.tag) : store.remove_tag(r.sound, r.tag));
                if (store.gave_way()) return false;
                replies.push(reply::Changed{error});
                return true;
            },
            [&](request::Show& r) {
                auto data = store.program(r.sound);
                auto places = store.places(r.sound);
                if (!data) return replies.push(reply::Shown{r.sound, {}, {}, data.error()}), true;
                if (!places) return replies.push(reply::Shown{r.sound, {}, {}, places.error()}), true;
                replies.push(reply::Shown{r.sound, std::move(*data), std::move(*places), {}});
                return true;
            },
            [&](request::Similar& r) {
                auto similar = store.similar(r.sound, r.limit);
                replies.push(similar ? reply::Similar{r.sound, std::move(*similar), {}}
                                     : reply::Similar{r.sound, {}, similar.error()});
                return true;
            },
        },
        request);
}

}  // namespace collection

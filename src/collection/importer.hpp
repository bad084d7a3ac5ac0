#pragma once
// The collection on a thread of its own: the window hands it files and Programs and asks
// it for lists, and never waits for the database. Replies are collected once a frame.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "collection/collection.hpp"
#include "midi/queue.hpp"

namespace collection {

namespace request {
// A file to load and add, as opened or saved by the window.
struct AddFile {
    std::filesystem::path path;
};
// Programs read from the M50: slot and data of each, one bank or one slot at a time.
struct AddPrograms {
    Source source;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> programs;
};
// A search, or the duplicates when `duplicates` is set; the serial comes back with the list.
struct List {
    uint64_t serial = 0;
    Query query;
    bool duplicates = false;
};
struct SetFavourite {
    int64_t sound = 0;
    bool favourite = false;
};
struct Tag {
    int64_t sound = 0;
    std::string tag;
    bool add = true;
};
// A sound's data and places, to show it.
struct Show {
    int64_t sound = 0;
};
// The sounds nearest to a sound ("Similar sounds").
struct Similar {
    int64_t sound = 0;
    size_t limit = 20;
};
}  // namespace request
using Request = std::variant<request::AddFile, request::AddPrograms, request::List, request::SetFavourite,
                             request::Tag, request::Show, request::Similar>;

namespace reply {
// The collection opened, or why it is switched off; later, that a file that could not be
// opened opened after all, or fails for another reason.
struct Opened {
    std::string error;
};
struct Added {
    std::string what;  // the file's name, or "M50"
    collection::Added added;
    std::string error;
};
struct Listed {
    uint64_t serial = 0;
    std::vector<Sound> sounds;
    std::string error;
    size_t total = 0;  // rows in the whole list, of which `sounds` are the first
    std::vector<std::string> tags;  // every tag in use, to suggest as one is typed
};
// The file was found damaged: the collection is read-only for the rest of the run.
struct Damaged {
    std::string error;
};
// A favourite or a tag was changed (or could not be): lists shown may be out of date.
struct Changed {
    std::string error;
};
struct Shown {
    int64_t sound = 0;
    std::vector<uint8_t> data;
    std::vector<Place> places;
    std::string error;
};
struct Similar {
    int64_t sound = 0;  // the sound they are near
    SimilarList list;
    std::string error;
};
}  // namespace reply
using Reply = std::variant<reply::Opened, reply::Added, reply::Listed, reply::Changed, reply::Shown, reply::Damaged,
                           reply::Similar>;

// What the window asks of the importer besides its file.
struct ImporterHooks {
    // Called on the importer's thread after each reply, so that a window asleep until
    // something happens draws the answer at once.
    std::function<void()> wake{};
    // A file that could not be opened is tried again on a request that comes at least this
    // long after the last try: the other program may be done, the file mended.
    std::chrono::milliseconds retry_after{std::chrono::seconds(2)};
};

class Importer {
public:
    // The longest a write waits for another program holding the collection before that
    // file or change is given up.
    static constexpr std::chrono::seconds kLongestWait{10};

    // Opens the file on its own thread; without a file the collection is switched off.
    // While it cannot be opened, searches are dropped and changes kept until it opens.
    explicit Importer(std::optional<std::filesystem::path> file, ImporterHooks hooks = {});
    // Ends at once, whatever is queued: a wait for another program or a write under way is
    // stopped (the write rolled back), and what is not yet added is not added.
    ~Importer();
    Importer(const Importer&) = delete;
    Importer& operator=(const Importer&) = delete;

    // Never waits.
    void push(Request request);
    // Every reply that is ready, without waiting.
    std::vector<Reply> replies();

private:
    // The replies' queue, waking the window after each reply.
    struct Replies {
        midi::Sender<Reply> sender;
        std::function<void()> wake;
        void push(Reply reply) const {
            if (sender.push(std::move(reply)) && wake) wake();
        }
    };
    // The file, the collection once open, and why it is not.
    struct Opening {
        std::optional<std::filesystem::path> file;
        std::optional<Collection> store;
        std::string error;
        std::chrono::steady_clock::time_point tried{};
    };

    void run(std::optional<std::filesystem::path> file, midi::Receiver<Request> requests, Replies replies);
    // Opens the file, or tries again when it could not be opened; says how it went when that
    // is news. True once open.
    bool open(Opening& opening, const Replies& replies);
    // Answers requests until the queue closes or the importer stops.
    void serve(Opening& opening, midi::Receiver<Request>& requests, const Replies& replies);
    // False when a write gave way to a read queued behind it: it is to be handled again.
    bool handle(Collection& store, Request& request, const Replies& replies);

    const ImporterHooks hooks_;

    std::atomic<bool> stopping_{false};
    std::atomic<int> reads_queued_{0};  // searches pushed and not yet taken: a waiting write lets them go first
    std::mutex open_mutex_;
    const Collection* open_ = nullptr;  // the thread's collection while it is open, to interrupt
    midi::Sender<Request> requests_;
    midi::Receiver<Reply> replies_;
    std::thread thread_;
};

}  // namespace collection

// patchwell --import FILE..., --find TEXT and --similar NAME: the collection from the command line.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <ostream>

#include "collection/collection.hpp"
#include "collection/programs.hpp"
#include "collection/similarity.hpp"
#include "common/ascii.hpp"
#include "common/path_text.hpp"
#include "common/user_folders.hpp"
#include "library/library.hpp"
#include "main/arguments.hpp"
#include "main/commands.hpp"
#include "main/output.hpp"
#include "sysex/kinds.hpp"

namespace cli {

namespace {

// Another program writing the collection is waited for, and the wait is said on `err`.
common::Expected<collection::Collection> open_collection(std::ostream& err) {
    const auto file = collection::default_file();
    if (!file) return common::Error{std::string("The collection is switched off: ") + common::kNoDataFolder + "."};
    collection::Waiting waiting;
    waiting.told = [&err, seconds = waiting.at_most.count() / 1000](collection::Wait wait) {
        switch (wait) {
        case collection::Wait::Began:
            err << "Waiting for another program to release the collection\xE2\x80\xA6" << std::endl;
            break;
        case collection::Wait::Released:
            err << "\xE2\x80\xA6released." << std::endl;
            break;
        case collection::Wait::GaveUp:
            err << "\xE2\x80\xA6not released after " << seconds << " s." << std::endl;
            break;
        }
    };
    return collection::Collection::open(*file, std::move(waiting));
}

// A field of `--find`'s output: one line of tab-separated fields whatever it holds.
std::string field(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (c == '\\') escaped += "\\\\";
        else if (c == '\t') escaped += "\\t";
        else if (c == '\n') escaped += "\\n";
        else escaped += c;
    }
    return escaped;
}

// Loads and adds one file; the load's or the collection's error text.
common::Expected<collection::Added> add_file(collection::Collection& store, const std::string& file) {
    library::Library library;
    const std::filesystem::path path = common::path_of_utf8(file);
    auto loaded = library.load_file(path);
    if (!loaded) return common::Error{loaded.error()};
    return store.add(collection::file_source(path), collection::seen_in(library, loaded->edit_buffer).seen);
}

// "12 Programs, 3 Combinations, 5 new", each count in the right number.
std::string added_text(const collection::Added& added) {
    std::string text = sysex::count_of(added.programs, sysex::kProgramObject) + ", ";
    if (added.combinations > 0) text += sysex::count_of(added.combinations, sysex::kCombinationObject) + ", ";
    return text + std::to_string(added.new_sounds) + " new";
}

int import_all(const Args& args, std::ostream& out, std::ostream& err) {
    constexpr char kUsage[] = "usage: patchwell --import FILE...\n";
    const auto arguments = read_arguments(args, {"--import"}, kUsage, err);
    if (!arguments) return 2;
    const std::vector<std::string>& files = arguments->operands;
    if (files.empty()) {
        err << kUsage;
        return 2;
    }
    auto store = open_collection(err);
    if (!store) {
        err << "Error: " << store.error() << "\n";
        return 1;
    }
    int status = 0;
    for (const std::string& file : files) {
        const auto added = add_file(*store, file);
        if (!added) {
            err << file << ": " << added.error() << "\n";
            status = 1;
            continue;
        }
        // Each file's line as soon as it is in, not when all are.
        out << file << ": " << added_text(*added) << std::endl;
    }
    return status;
}

// Says why a command fails; its exit status.
int failed(const std::string& error, std::ostream& err) {
    err << "Error: " << error << "\n";
    return 1;
}

// Runs `work` with the one operand of a collection command and the collection; 2 for a usage
// error, 1 when the collection cannot be opened.
int on_collection(const Args& args, const char* command, const std::string& usage, std::ostream& err,
                  const std::function<int(collection::Collection&, const std::string&)>& work) {
    const auto arguments = read_arguments(args, {command}, usage, err);
    if (!arguments) return 2;
    if (arguments->operands.size() != 1) {
        err << usage;
        return 2;
    }
    auto store = open_collection(err);
    if (!store) return failed(store.error(), err);
    return work(*store, arguments->operands.front());
}

int find_all(collection::Collection& store, const std::string& text, std::ostream& out, std::ostream& err) {
    const auto found = store.find(text);
    if (!found) return failed(found.error(), err);
    for (const auto& item : *found)
        out << field(item.place.name) << '\t' << field(item.place.slot) << '\t' << field(item.place.path) << '\n';
    return found->empty() ? 1 : 0;
}

// The Program named `name` (any case): the first one added when several have the name.
common::Expected<collection::Sound> program_named(collection::Collection& store, const std::string& name,
                                                  std::ostream& err) {
    const auto found = store.search({.text = name, .in_tags = false, .in_files = false, .limit = SIZE_MAX});
    if (!found) return common::Error{found.error()};
    std::vector<collection::Sound> named;
    for (const auto& sound : *found)
        if (std::any_of(sound.names.begin(), sound.names.end(),
                        [&](const std::string& n) { return common::ascii::lower(n) == common::ascii::lower(name); }))
            named.push_back(sound);
    if (named.empty()) return common::Error{"The collection has no Program named \"" + name + "\"."};
    if (named.size() > 1)
        err << named.size() << " Programs are named \"" << name << "\"; the first one added is compared.\n";
    return named.front();
}

int similar_to(collection::Collection& store, const std::string& name, std::ostream& out, std::ostream& err) {
    const auto chosen = program_named(store, name, err);
    if (!chosen) return failed(chosen.error(), err);
    const auto similar = store.similar(chosen->id);
    if (!similar) return failed(similar.error(), err);
    for (const auto& near : similar->sounds) {
        const auto places = store.places(near.sound.id);
        if (!places) return failed(places.error(), err);
        const collection::Place first = places->empty() ? collection::Place{} : places->front();
        out << field(near.sound.names.front()) << '\t' << collection::distance_words(near.distance) << '\t'
            << (near.same_voice ? "same multisamples" : "other multisamples") << '\t' << field(first.slot) << '\t'
            << field(first.path) << '\n';
    }
    if (!similar->exact) err << "Past the first sounds listed the order is approximate.\n";
    return similar->sounds.empty() ? 1 : 0;
}

}  // namespace

int import_files(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] { return import_all(args, out, err); });
}

int find(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] {
        return on_collection(args, "--find", "usage: patchwell --find TEXT\n", err,
                             [&](collection::Collection& store, const std::string& text) {
                                 return find_all(store, text, out, err);
                             });
    });
}

int similar(const Args& args, std::ostream& out, std::ostream& err) {
    return run_printing(out, err, [&] {
        return on_collection(args, "--similar", "usage: patchwell --similar NAME\n", err,
                             [&](collection::Collection& store, const std::string& name) {
                                 return similar_to(store, name, out, err);
                             });
    });
}

void collect_backup(const std::string& file, std::ostream& err) {
    auto store = open_collection(err);
    if (!store) {
        err << store.error() << "\n";  // "The collection is switched off: …"
        return;
    }
    const auto added = add_file(*store, file);
    if (!added)
        err << "Not added to the collection: " << added.error() << "\n";
    else
        err << "Added to the collection: " << added_text(*added) << ".\n";
}

}  // namespace cli

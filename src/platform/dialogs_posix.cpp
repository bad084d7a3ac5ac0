// Open and save dialogs on Linux and macOS: zenity, kdialog or osascript, run as a child
// program with an argument vector.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/app.hpp"
#include "app/child_signals.hpp"

extern char** environ;

namespace app {

namespace {

using Chosen = common::Expected<std::optional<std::filesystem::path>>;

// Tries the PATH folders in order and returns the first candidate this process may execute. An
// empty entry means the current folder, as in a shell: "/a::/b" tries /a, then ".", then /b.
std::optional<std::string> find_program(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The comparison includes the size so that a trailing colon still yields its empty last entry:
    // with "/bin:" the second pass starts at 5, the size, and the third would start at 6.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

struct Outcome {
    int status = -1;  // exit status, -1 when the program did not end normally
    std::string output;
};

// Runs the program with the arguments, waits for it and collects its standard output.
common::Expected<Outcome> run(const std::string& program, const std::vector<std::string>& args) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) return common::Error{"Could not open the file dialog."};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they are added, so standard output must be
    // duplicated from the write end before that end is closed.
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);

    // The pointers borrow the text of program and args, which outlive the spawn; the list must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    // Has to stay alive until the spawn call below, which uses its attributes.
    const ChildSignals signals;

    pid_t child = 0;
    // posix_spawn returns its error number instead of setting errno, so the result itself is
    // tested.
    const int error =
        ::posix_spawn(&child, program.c_str(), &actions, signals.attributes(), argv.data(), environ);
    // The parent's copy of the write end is closed before reading starts; while it stayed open,
    // read would never report the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[1]);
    if (error != 0) {
        ::close(pipe_ends[0]);
        return common::Error{"Could not open the file dialog."};
    }
    Outcome outcome;
    char buffer[4096];
    // The output is drained before waiting for the child, since a child blocked on a full pipe
    // would never exit. A read interrupted by a signal is repeated; another read error ends the
    // loop with what has arrived so far.
    for (;;) {
        const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        outcome.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    pid_t waited = 0;
    // Waiting also reaps the child, so it doesn't linger as a zombie; an interrupted wait starts
    // again.
    while ((waited = ::waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    // A child ended by a signal leaves the status at -1, which chosen_path reports as a failure.
    if (waited == child && WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    return outcome;
}

// Exit status 0 with a path: chosen; 1: cancelled; anything else: the dialog failed.
Chosen chosen_path(const common::Expected<Outcome>& outcome) {
    // An error from run passes through unchanged, so callers can hand over its result without
    // checking it first.
    if (!outcome) return common::Error{outcome.error()};
    if (outcome->status == 1) return std::optional<std::filesystem::path>();
    std::string path = outcome->output;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (outcome->status != 0) return common::Error{"The file dialog failed."};
    // Success without a path counts as cancelled, so the caller never receives an empty path.
    if (path.empty()) return std::optional<std::filesystem::path>();
    return std::optional<std::filesystem::path>(path);
}

#ifdef __APPLE__

std::string applescript_types(const FileFilter& filter) {
    std::string list;
    // Builds an AppleScript list of quoted strings: the extensions syx and mid give {"syx",
    // "mid"}.
    for (const std::string& extension : filter.extensions)
        list += (list.empty() ? "\"" : ", \"") + extension + "\"";
    return "{" + list + "}";
}

Chosen open_dialog(const FileFilter& filter, std::optional<unsigned long>) {
    return chosen_path(run("/usr/bin/osascript",
                           {"-e", "POSIX path of (choose file of type " +
                                      applescript_types(filter) + ")"}));
}

Chosen save_dialog(const FileFilter&, const std::string& preset, std::optional<unsigned long>) {
    // The preset name goes in as an argument, never into the script's text.
    return chosen_path(run("/usr/bin/osascript",
                           {"-e", "on run argv", "-e",
                            "POSIX path of (choose file name default name (item 1 of argv))",
                            "-e", "end run", preset}));
}

#else

const char* const kMissing =
    "No file dialog program found. Install zenity (or kdialog) to open and save files.";

// Joins the extensions as space-separated wildcards, the form both programs take: syx and mid give
// "*.syx *.mid".
std::string patterns(const FileFilter& filter) {
    std::string list;
    for (const std::string& extension : filter.extensions)
        list += (list.empty() ? "*." : " *.") + extension;
    return list;
}

// The arguments shared by opening and saving; save_dialog appends its own. zenity wants the
// filter's name before the patterns, as in "Name | *.syx". Without a parent window the dialog
// stands alone.
std::vector<std::string> zenity_args(const FileFilter& filter, std::optional<unsigned long> parent) {
    std::vector<std::string> args{"--file-selection", "--file-filter=" + filter.name + " | " + patterns(filter)};
    if (parent) {
        args.push_back("--modal");
        args.push_back("--attach=" + std::to_string(*parent));
    }
    return args;
}

// These come first in the argument list, with the dialog's own command and its operands appended
// after them.
std::vector<std::string> kdialog_args(std::optional<unsigned long> parent) {
    if (!parent) return {};
    return {"--attach", std::to_string(*parent)};
}

// kdialog is looked for only when zenity isn't on the PATH. A zenity that is found but fails gives
// an error and no second try with kdialog.
Chosen open_dialog(const FileFilter& filter, std::optional<unsigned long> parent) {
    if (std::optional<std::string> zenity = find_program("zenity"))
        return chosen_path(run(*zenity, zenity_args(filter, parent)));
    if (std::optional<std::string> kdialog = find_program("kdialog")) {
        std::vector<std::string> args = kdialog_args(parent);
        // kdialog takes the start folder, here the current one, and then the filter with the
        // patterns before the name, the reverse of zenity's order.
        args.insert(args.end(), {"--getopenfilename", ".", patterns(filter) + "|" + filter.name});
        return chosen_path(run(*kdialog, args));
    }
    return common::Error{kMissing};
}

Chosen save_dialog(const FileFilter& filter, const std::string& preset,
                   std::optional<unsigned long> parent) {
    if (std::optional<std::string> zenity = find_program("zenity")) {
        std::vector<std::string> args = zenity_args(filter, parent);
        // Without --confirm-overwrite, older zenity releases would return an existing file's path
        // without asking.
        args.insert(args.end(), {"--save", "--confirm-overwrite", "--filename=" + preset});
        return chosen_path(run(*zenity, args));
    }
    if (std::optional<std::string> kdialog = find_program("kdialog")) {
        std::vector<std::string> args = kdialog_args(parent);
        args.insert(args.end(), {"--getsavefilename", preset, patterns(filter) + "|" + filter.name});
        return chosen_path(run(*kdialog, args));
    }
    return common::Error{kMissing};
}

#endif

}  // namespace

// Both callbacks hold their own copy of the window id, so they stay usable after this returns.
// Each call blocks its thread until the dialog program ends, because run waits for it.
Dialogs native_dialogs(std::optional<unsigned long> parent_window) {
    Dialogs dialogs;
    dialogs.open = [parent_window](const FileFilter& filter) {
        return open_dialog(filter, parent_window);
    };
    dialogs.save = [parent_window](const FileFilter& filter, const std::string& preset) {
        return save_dialog(filter, preset, parent_window);
    };
    return dialogs;
}

}  // namespace app

/*
 * Holds the command-line help as fixed text and writes it, with the version, to whatever stream
 * the caller passes. The full text answers a request for help, while a wrong command line gets the
 * error, a one-line synopsis and a pointer to the full text. Nothing here parses arguments or ends
 * the process: the error path hands back an exit status for the caller to return. The texts are
 * plain literals that nothing ties to the commands' behaviour, so a changed option, slot range or
 * exit status has to be carried over by hand.
 */
#include "main/usage.hpp"

#include <ostream>

#ifndef PATCHWELL_VERSION
#error "PATCHWELL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace cli {

namespace {

// The adjacent literals join into a single output line. Each piece but the last ends in a space,
// which keeps the alternatives apart, and only the last ends in a newline. "[...]" stands for the
// options of --backup and --restore, which kHelp spells out. A new command needs an entry both
// here and in kHelp.
constexpr char kUsageLine[] =
    "usage: patchwell [--demo] [FILE...] | --check FILE... | --print FILE... [SLOT] | --diff FILE1 FILE2 [SLOT] | "
    "--ports [--demo] | --backup FILE [...] | --restore FILE [...] | --import FILE... | --find TEXT | --similar NAME | "
    "--help | --version\n";

// One string made of adjacent literals, so each printed line needs its own \n: without it two
// lines run together. The synopses of --print and --restore are repeated in the kUsage of
// print.cpp and restore.cpp, and the slot ranges in kNotASlot, so they change together. The exit
// statuses are promises to scripts and must match what the commands return. For --restore, a file
// of 128 Programs and a Global that is held back counts 128 written of 129, which is status 3;
// with nothing written it is 1.
constexpr char kHelp[] =
    "Patchwell: an editor and librarian for the Korg M50.\n"
    "\n"
    "usage:\n"
    "  patchwell [FILE...]\n"
    "      Open the editor window, then the .syx and .M50all files given, in order.\n"
    "      Exit status 0 after a normal close, 1 when the window could not open.\n"
    "  patchwell --demo [FILE...]\n"
    "      Open the window connected to the demo instrument, a virtual M50 inside\n"
    "      Patchwell: five banks of Programs to read, edit and write without an M50\n"
    "      or any MIDI system. It is also \"Demo instrument\" in the In and Out lists.\n"
    "  patchwell --check FILE...\n"
    "      Load each .syx or .M50all file and print one line for it: how many Programs\n"
    "      it holds and how many of their values lie outside the documented ranges,\n"
    "      then how many objects of every other kind (Combinations, with their values\n"
    "      checked too, Global, Drum Kits, arpeggio and Drum Track patterns, kinds not\n"
    "      known). Exit status 0: every file loaded, 1: a file could not be loaded (its\n"
    "      line says why) or the output could not be written, 2: wrong arguments.\n"
    "  patchwell --print FILE... [SLOT]\n"
    "      Print every value of every Program and Combination, or of one slot (A000 ...\n"
    "      E127, CA000 ... CD127, or EDIT), one line each: slot, group, parameter, stored\n"
    "      value, shown value. With several files each line starts with its file's name\n"
    "      and a tab. Exit status 0: every file loaded, 1: a file could not be loaded or\n"
    "      the output could not be written, 2: wrong arguments, or a SLOT a file lacks.\n"
    "  patchwell --diff FILE1 FILE2 [SLOT]\n"
    "      Compare the Programs and Combinations in the same slots of two files, or in one\n"
    "      slot (EDIT for the edit buffer), one line per difference: slot, group,\n"
    "      parameter, FILE1's shown value, FILE2's shown value; \"SLOT<tab>only in FILE\"\n"
    "      for a slot one file lacks.\n"
    "      Exit status 0: no difference, 1: differences, 2: trouble.\n"
    "  patchwell --ports [--demo]\n"
    "      List the MIDI inputs and outputs and the pair Patchwell would open; with\n"
    "      --demo the demo instrument too, which it then opens.\n"
    "      Exit status 0: listed, 1: no MIDI system could be opened (without --demo),\n"
    "      2: wrong arguments.\n"
    "  patchwell --backup FILE [--bank A|B|C|D|E | --all] [--in NAME] [--out NAME] [--demo] [--channel 1-16]\n"
    "      Read the Programs of one bank, or of all five, from the M50 into one .syx\n"
    "      file; with --all every object it keeps: Programs, Combinations, the Global,\n"
    "      Drum Kits, arpeggio and Drum Track patterns. --in and --out choose the MIDI\n"
    "      ports (the automatic choice: names that contain \"m50\"), --demo the demo\n"
    "      instrument instead of an M50, --channel the M50's global MIDI channel.\n"
    "      Exit status 0: everything asked for was saved, 3: some of it, 1: nothing,\n"
    "      2: wrong arguments.\n"
    "  patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E] [--in NAME] [--out NAME] [--demo]\n"
    "                    [--channel 1-16] [--no-backup] [--global]\n"
    "      Write every object the file holds into its place in the M50: Programs,\n"
    "      Combinations, Drum Kits, arpeggio and Drum Track patterns, then the Global.\n"
    "      With --bank or --to only Programs: bank --bank (or every bank), into the same\n"
    "      bank or bank --to. Without them the file's edit buffers go back into the\n"
    "      M50's at the end. An object that cannot go in (a kind or a place the M50\n"
    "      does not have, another length than its kind's) is named with why and never\n"
    "      sent. A Global that would change the M50's MIDI channel, switch\n"
    "      SysEx off or switch a Memory Protect on is written only with --global. What\n"
    "      is written over is first read and kept in the backups folder unless\n"
    "      --no-backup. --in, --out, --demo and --channel are those of --backup.\n"
    "      Exit status 0: all of the file written, 3: some (objects left out or not\n"
    "      written are named), 1: none, 2: wrong arguments.\n"
    "  patchwell --import FILE...\n"
    "      Add every Program and Combination of the files to the collection; print per\n"
    "      file how many it holds and how many of them the collection did not have yet.\n"
    "      Exit status 0: every file added, 1: a file could not be loaded or the\n"
    "      collection could not be opened, 2: no file given.\n"
    "  patchwell --find TEXT\n"
    "      List every place the collection saw a sound whose names contain TEXT (any\n"
    "      case), one line each: name, slot, file, separated by tabs.\n"
    "      Exit status 0: found, 1: nothing found or no collection, 2: wrong arguments.\n"
    "  patchwell --similar NAME\n"
    "      List the 20 Programs of the collection whose data differ least from the\n"
    "      Program named NAME (any case), those with its oscillator mode and multisamples\n"
    "      first, one line each: name, bytes that differ, same or other multisamples,\n"
    "      and a slot and file it was seen in, separated by tabs.\n"
    "      Exit status 0: listed, 1: no such Program, none near or no collection,\n"
    "      2: wrong arguments.\n"
    "  patchwell --help, -h\n"
    "      Print this text.\n"
    "  patchwell --version\n"
    "      Print the version.\n"
    "\n"
    "\"--\" ends the options of every command: a file name that starts with \"-\" can\n"
    "follow it, as in patchwell -- -odd.syx or patchwell --import -- --odd.syx\n"
    "An unknown option or a missing value is exit status 2. Output into a pipe that\n"
    "is closed (patchwell --print FILE | head) ends a command quietly.\n";

}  // namespace

// Returns no status: a failed write shows only in the state of `out`, which is the caller's to
// check.
void print_help(std::ostream& out) { out << kHelp; }

// The macro is streamed as an operand of its own, not joined to the literals beside it, so it may
// be any expression that << accepts. The #error above stops a build that does not define it.
void print_version(std::ostream& out) { out << "Patchwell " << PATCHWELL_VERSION << "\n"; }

// `error` comes without a prefix or a newline at its end, as both are added here. For "unknown
// option --x" the first line reads "Error: unknown option --x", followed by the synopsis and the
// pointer to --help.
int usage_error(std::string_view error, std::ostream& err) {
    // No newline follows kUsageLine because it ends in its own; another would leave a blank line.
    err << "Error: " << error << "\n" << kUsageLine << "Run patchwell --help for every command.\n";
    // The status kHelp gives for an unknown option or a missing value, apart from the 1 of a
    // command that was understood but failed.
    return 2;
}

}  // namespace cli

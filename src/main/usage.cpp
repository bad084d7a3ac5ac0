#include "main/usage.hpp"

#include <ostream>

#ifndef PATCHWELL_VERSION
#error "PATCHWELL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace cli {

namespace {

constexpr char kUsageLine[] =
    "usage: patchwell [--demo] [FILE...] | --check FILE | --print FILE [SLOT] | --diff FILE1 FILE2 [SLOT] | --ports | "
    "--backup FILE [...] | --restore FILE [...] | --import FILE... | --find TEXT | --similar NAME | --help | --version\n";

constexpr char kHelp[] =
    "Patchwell: an editor and librarian for the Programs of the Korg M50.\n"
    "\n"
    "usage:\n"
    "  patchwell [FILE...]\n"
    "      Open the editor window, then the .syx and .M50all files given, in order.\n"
    "  patchwell --demo [FILE...]\n"
    "      Open the window connected to the demo instrument, a virtual M50 inside\n"
    "      Patchwell: five banks of Programs to read, edit and write without an M50\n"
    "      or any MIDI system. It is also \"Demo instrument\" in the In and Out lists.\n"
    "  patchwell --check FILE\n"
    "      Load a .syx or .M50all file; print how many Programs it holds and how many\n"
    "      of their values lie outside the documented ranges.\n"
    "  patchwell --print FILE [SLOT]\n"
    "      Print every value of every Program, or of one slot (A000 ... E127, or EDIT),\n"
    "      one line each: slot, group, parameter, stored value, shown value.\n"
    "  patchwell --diff FILE1 FILE2 [SLOT]\n"
    "      Compare the Programs in the same slots of two files, or in one slot (EDIT for the\n"
    "      edit buffer), one line per difference: slot, group, parameter, FILE1's shown value,\n"
    "      FILE2's shown value; \"SLOT<tab>only in FILE\" for a slot one file lacks.\n"
    "      Exit status 0: no difference, 1: differences, 2: trouble.\n"
    "  patchwell --ports\n"
    "      List the MIDI inputs and outputs and the pair Patchwell would open.\n"
    "  patchwell --backup FILE [--bank A|B|C|D|E] [--in NAME] [--out NAME] [--channel 1-16]\n"
    "      Read one bank, or all five, from the M50 into one .syx file.\n"
    "  patchwell --restore FILE [--bank A|B|C|D|E] [--to A|B|C|D|E] [--in NAME] [--out NAME]\n"
    "                    [--channel 1-16] [--no-backup] [--global]\n"
    "      Write every object the file holds into the M50: Programs, Combinations, Drum\n"
    "      Kits, arpeggio and Drum Track patterns, then the Global. With --bank or --to only\n"
    "      Programs: bank --bank (or every bank), into the same bank or bank --to. A Global\n"
    "      that would change the M50's MIDI channel, switch SysEx off or switch a Memory\n"
    "      Protect on is written only with --global. What is written over is first read and\n"
    "      kept in the backups folder unless --no-backup.\n"
    "      Exit status 0: all written, 3: some, 1: none.\n"
    "  patchwell --import FILE...\n"
    "      Add every Program of the files to the collection; print per file how many\n"
    "      Programs it holds and how many of them the collection did not have yet.\n"
    "  patchwell --find TEXT\n"
    "      List every place the collection saw a sound whose names contain TEXT (any\n"
    "      case), one line each: name, slot, file, separated by tabs.\n"
    "  patchwell --similar NAME\n"
    "      List the 20 Programs of the collection whose data differ least from the\n"
    "      Program named NAME (any case), those with its oscillator mode and multisamples\n"
    "      first, one line each: name, bytes that differ, same or other multisamples,\n"
    "      and a slot and file it was seen in, separated by tabs.\n"
    "  patchwell --help\n"
    "      Print this text.\n"
    "  patchwell --version\n"
    "      Print the version.\n"
    "\n"
    "\"--\" ends the options of every command: a file name that starts with \"-\" can\n"
    "follow it, as in patchwell -- -odd.syx or patchwell --import -- --odd.syx\n";

}  // namespace

void print_help(std::ostream& out) { out << kHelp; }

void print_version(std::ostream& out) { out << "Patchwell " << PATCHWELL_VERSION << "\n"; }

int usage_error(std::string_view error, std::ostream& err) {
    err << "Error: " << error << "\n" << kUsageLine << "Run patchwell --help for every command.\n";
    return 2;
}

}  // namespace cli

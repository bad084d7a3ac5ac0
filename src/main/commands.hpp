#pragma once
// Command-line tools beside the window. Each takes the whole argument vector
// and returns the process's exit status.
#include <iosfwd>
#include <string>
#include <vector>

namespace midi {
struct WorkerTimings;
}

namespace cli {

using Args = std::vector<std::string>;

int check(const Args& args, std::ostream& out, std::ostream& err);   // --check FILE
int print(const Args& args, std::ostream& out, std::ostream& err);   // --print FILE [SLOT]
int diff(const Args& args, std::ostream& out, std::ostream& err);    // --diff FILE1 FILE2 [SLOT]
int ports(const Args& args, std::ostream& out, std::ostream& err);   // --ports
int backup(const Args& args, std::ostream& out, std::ostream& err);  // --backup FILE [...]
int restore(const Args& args, std::ostream& out, std::ostream& err); // --restore FILE [...]
// The same with the worker's waits and pauses given: the commands above use the M50's own.
int backup(const Args& args, std::ostream& out, std::ostream& err, const midi::WorkerTimings& timings);
int restore(const Args& args, std::ostream& out, std::ostream& err, const midi::WorkerTimings& timings);
int import_files(const Args& args, std::ostream& out, std::ostream& err);  // --import FILE...
int find(const Args& args, std::ostream& out, std::ostream& err);          // --find TEXT
int similar(const Args& args, std::ostream& out, std::ostream& err);       // --similar NAME

// A backup just written joins the collection. Whatever happens there is only reported:
// the backup itself stands.
void collect_backup(const std::string& file, std::ostream& err);

}  // namespace cli

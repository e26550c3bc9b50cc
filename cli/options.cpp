/*
 * Turns samefold-scan's arguments into a CommandLine: the folders, the scan settings, which list
 * to write and where to write it. ParseCommandLine walks the arguments once, left to right.
 * Options that take a value use TakeValue, which may advance the index past the argument it
 * consumes, and ParseSize reads byte counts. The result is Help, Wrong with a reason in problem,
 * or Run. Checks that need every argument (a folder was given, the bounds are in order) come after
 * the walk. UsageText is the text printed for Help and after Wrong.
 */
#include "cli/options.h"

#include <charconv>

namespace {

// The whole text must be decimal digits that fit in 64 bits. "12" gives 12; "", "12k", "-1" and
// anything above 2^64-1 fail. from_chars leaves value untouched on failure, so the bound keeps its
// old value.
bool ParseSize(const std::string& text, std::uint64_t& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

// "--name=value" or "--name value": the value, or false when it is missing.
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name, std::string& value)
{
    const std::string& argument = arguments[i];
    // "--min-size=5" gives "5". "--min-size=" also matches, giving an empty value; ParseSize and
    // the -o check both reject that.
    if (argument.size() > name.size() && argument.compare(0, name.size() + 1, name + "=") == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    // A value option given as the last argument has no value. Otherwise the next argument is taken
    // whatever it looks like, even "--help", and i moves onto it so the loop does not read it
    // again.
    if (i + 1 >= arguments.size())
        return false;
    value = arguments[++i];
    return true;
}

// Matches the exact name or the name followed by "=", so "--min-sizes" is not taken for
// "--min-size".
bool Names(const std::string& argument, const std::string& name)
{
    return argument == name || argument.compare(0, name.size() + 1, name + "=") == 0;
}

}  // namespace

const char* UsageText()
{
    return "Usage: samefold-scan [OPTION]... FOLDER...\n"
           "Finds identical files in the FOLDERs and writes them as CSV: the groups of\n"
           "identical files, largest first (or, with --empty, the empty files).\n"
           "\n"
           "  --min-size N      take only files of at least N bytes (default 0)\n"
           "  --max-size N      take only files of at most N bytes (default 0: no limit)\n"
           "  --exclude-system  do not enter the system's folders directly under /\n"
           "  --exclude-temp    skip temporary files\n"
           "  --no-empty        compare empty files like any other instead of listing them apart\n"
           "  --empty           write the list of empty files instead of the groups\n"
           "  -o FILE           write to FILE instead of standard output, replacing it\n"
           "                    only once the list is complete\n"
           "  --help            show this text\n"
           "\n"
           "Folders and files that cannot be read, or that change while they are\n"
           "compared, are named on standard error and left out.\n"
           "\n"
           "Exit status: 0 done; 1 a folder or file was left out, the scan failed, or the\n"
           "output could not be written (then no new file is left, and a FILE that -o\n"
           "named stays as it was); 2 wrong usage; 128 plus the signal's number when a\n"
           "signal ended the run, a closed pipe included.\n";
}

Parsed ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& line, std::string& problem)
{
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument, a lone "-", anything not starting with '-', and everything after "--"
        // is a folder. An empty name is kept here and reported when the roots are made absolute.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            line.Folders.push_back(argument);
            continue;
        }
        std::string value;
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            // Returns at once and ignores later arguments, but a wrong option earlier in the list
            // has already returned Wrong.
            return Parsed::Help;
        } else if (argument == "--exclude-system") {
            line.Settings.ExcludeSystem = true;
        } else if (argument == "--exclude-temp") {
            line.Settings.ExcludeTemp = true;
        } else if (argument == "--no-empty") {
            line.Settings.ProcessEmpty = false;
        } else if (argument == "--empty") {
            line.EmptyList = true;
        } else if (Names(argument, "--min-size") || Names(argument, "--max-size")) {
            // Given twice, the later value wins, because each one overwrites the same bound.
            const bool minimum = Names(argument, "--min-size");
            std::uint64_t& bound = minimum ? line.Settings.MinSize : line.Settings.MaxSize;
            if (!TakeValue(arguments, i, minimum ? "--min-size" : "--max-size", value) || !ParseSize(value, bound)) {
                problem = std::string(minimum ? "--min-size" : "--max-size") + " needs a number of bytes";
                return Parsed::Wrong;
            }
        } else if (argument == "-o" || Names(argument, "--output")) {
            // "--output" is accepted as "--output FILE" or "--output=FILE". "-o" takes only the
            // next argument, so "-ofile" is an unknown option.
            if (!TakeValue(arguments, i, argument == "-o" ? "-o" : "--output", value) || value.empty()) {
                problem = "-o needs a file name";
                return Parsed::Wrong;
            }
            line.Output = value;
        } else {
            problem = "unknown option " + argument;
            return Parsed::Wrong;
        }
    }
    if (line.Folders.empty()) {
        problem = "no folder given";
        return Parsed::Wrong;
    }
    // A MaxSize of 0 means no limit: --min-size 10 alone runs, while --min-size 10 --max-size 5 is
    // refused.
    if (line.Settings.MaxSize != 0 && line.Settings.MinSize > line.Settings.MaxSize) {
        problem = "--min-size is above --max-size: no file could be taken";
        return Parsed::Wrong;
    }
    return Parsed::Run;
}

// Reads the duplicate groups that one finder wrote and prints them in one
// form, so that the groups of any two finders can be compared with cmp: each
// group one line of its paths, sorted and separated by tabs; the lines sorted.
//
//   samefold  samefold-scan's CSV: "File Path","File Size","Group Id"
//   blank     one path per line, groups separated by blank lines (jdupes,
//             fdupes, rmlint -o fdupes:FILE)
//   rdfind    rdfind's results file
//   duff      duff's clusters, each after a line "N files in cluster ..."
//
// usage: normalise_groups FORMAT FILE
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Group = std::vector<std::string>;

// The fields of one CSV line whose fields are all quoted, quotes doubled.
std::vector<std::string> CsvFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    fields.push_back(field);
    return fields;
}

std::vector<Group> SamefoldGroups(std::istream& in)
{
    std::map<std::string, Group> byId;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = CsvFields(line);
        if (fields.size() == 3)
            byId[fields[2]].push_back(fields[0]);
    }
    std::vector<Group> groups;
    for (auto& [id, group] : byId)
        groups.push_back(std::move(group));
    return groups;
}

std::vector<Group> BlankSeparatedGroups(std::istream& in)
{
    std::vector<Group> groups(1);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) {
            if (!groups.back().empty())
                groups.emplace_back();
        } else {
            groups.back().push_back(line);
        }
    }
    return groups;
}

// "duptype id depth size device inode priority name": a first occurrence
// starts a group that the following duplicates of the same tree join.
std::vector<Group> RdfindGroups(std::istream& in)
{
    std::vector<Group> groups;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string type, skip;
        fields >> type;
        for (int i = 0; i < 6; ++i)
            fields >> skip;
        std::string name;
        std::getline(fields >> std::ws, name);
        if (type == "DUPTYPE_FIRST_OCCURRENCE")
            groups.emplace_back();
        if (!groups.empty())
            groups.back().push_back(name);
    }
    return groups;
}

std::vector<Group> DuffGroups(std::istream& in)
{
    std::vector<Group> groups;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(" files in cluster ") != std::string::npos)
            groups.emplace_back();
        else if (!line.empty() && !groups.empty())
            groups.back().push_back(line);
    }
    return groups;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: normalise_groups samefold|blank|rdfind|duff FILE\n");
        return 2;
    }
    const std::string format = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::perror(argv[2]);
        return 1;
    }
    std::vector<Group> groups;
    if (format == "samefold")
        groups = SamefoldGroups(in);
    else if (format == "blank")
        groups = BlankSeparatedGroups(in);
    else if (format == "rdfind")
        groups = RdfindGroups(in);
    else if (format == "duff")
        groups = DuffGroups(in);
    else {
        std::fprintf(stderr, "normalise_groups: unknown format %s\n", format.c_str());
        return 2;
    }
    std::vector<std::string> lines;
    for (Group& group : groups) {
        if (group.size() < 2)
            continue;
        std::sort(group.begin(), group.end());
        std::string joined = group[0];
        for (std::size_t i = 1; i < group.size(); ++i)
            joined += '\t' + group[i];
        lines.push_back(joined);
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        std::cout << line << '\n';
    return 0;
}

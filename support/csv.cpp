/*
 * Builds CSV lines in which every field is quoted, inner quotes are doubled and the line ends in
 * CRLF; the header and entry lines both pass their fields through CsvLine.
 */
#include "support/csv.h"

#include <array>
#include <charconv>

std::string CsvLine(std::initializer_list<std::string_view> fields)
{
    std::string line;
    // A first guess at the size: two for the CRLF, and per field two quotes and a comma.
    std::size_t length = 2;
    for (std::string_view field : fields)
        length += field.size() + 3;
    line.reserve(length);
    bool first = true;
    for (std::string_view field : fields) {
        if (!first)
            line += ',';
        first = false;
        line += '"';
        // Copied a stretch at a time: quotes are rare.
        for (std::size_t from = 0;;) {
            const std::size_t quote = field.find('"', from);
            // A stretch runs up to and through the quote, then a second quote follows: a"b becomes
            // "a""b".
            line.append(field.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from));
            if (quote == std::string_view::npos)
                break;
            line += '"';
            from = quote + 1;
        }
        line += '"';
    }
    line += "\r\n";
    return line;
}

std::string CsvHeaderLine()
{
    return CsvLine({"File Path", "File Size", "Group Id"});
}

std::string CsvEntryLine(std::string_view path, std::string_view sizeText, int groupId)
{
    // Sixteen characters hold any int, since -2147483648 needs eleven.
    std::array<char, 16> digits;
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), groupId).ptr;
    return CsvLine({path, sizeText, std::string_view(digits.data(), static_cast<std::size_t>(written - digits.data()))});
}

/*
 * SplitBy scans with find, starting each search at the end of the last separator. It copies only
 * the gaps that are not empty, then always copies the rest: "a  b" split at " " gives "a" and "b",
 * because the gap between the two spaces is skipped.
 */
#include "text/SplitBy.h"

namespace veltora::text {

std::vector<std::string> SplitBy(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (separator.empty())
        return {std::string(text)};
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        if (at > start)
            pieces.emplace_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    pieces.emplace_back(text.substr(start));
    return pieces;
}

} // namespace veltora::text

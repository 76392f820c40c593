#pragma once
#include <string>
#include <string_view>

namespace veltora::text {

// The text without the blanks and control characters (every byte up to the
// space) at either end. The one trimming rule of the program: field texts,
// names, cells and settings are all trimmed by it.
std::string trimmed(std::string_view text);

// trimmed(), and every other Unicode white space at either end too: the
// ideographic space U+3000 a Chinese input method types, no-break and
// typographic spaces, line and paragraph separators. For a name a user types,
// where a space at either end is never meant; inside the text, white space stays.
std::string trimmedWhiteSpace(std::string_view text);

} // namespace veltora::text

/*
 * Quotes a text for a log line, cutting it after 64 bytes with "...".
 */
#include "common/QuotedForLine.h"

namespace common
{
std::string QuotedForLine(const std::string& text)
{
    constexpr std::size_t kShown = 64;
    return "\"" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "\"";
}
} // namespace common

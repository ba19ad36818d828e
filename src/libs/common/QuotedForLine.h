// A value as a log line quotes it, so a line about a damaged file stays one readable line
// whatever the file holds.
#pragma once

#include <string>

namespace common
{
// In double quotes, cut short with "..." past 64 bytes.
std::string QuotedForLine(const std::string& text);
} // namespace common

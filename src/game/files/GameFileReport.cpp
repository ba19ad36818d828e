#include "game/files/GameFileReport.h"

#include "common/FaultTally.h"
#include "common/XmlUtil.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace QUORB
{
void ReportGameFileFault(const char* where, const TiXmlNode* node, const std::string& what)
{
    const TiXmlDocument* document = node != nullptr ? node->GetDocument() : nullptr;
    std::string file = document != nullptr ? document->ValueStr() : std::string();
    if (file.empty())
        file = "<game data>";
    const bool placed = node != nullptr && node->Row() > 0;
    const std::string line =
        std::string(where) + ": " +
        (placed ? file + ":" + std::to_string(node->Row()) : file + " (position unknown)") + ": " + what;
    if (common::FaultTally* tally = common::FaultTally::Current())
        tally->Report(common::FaultTally::KindOf(what), line,
                      placed ? "line " + std::to_string(node->Row()) : std::string());
    else
        plat::WriteLogLine(line);
}

std::string QuotedForLine(const std::string& text)
{
    constexpr std::size_t kShown = 64;
    return "\"" + (text.size() <= kShown ? text : text.substr(0, kShown) + "...") + "\"";
}

std::string ListCountFault(const char* countName, const ListCount& count, const std::string& found)
{
    if (count.node == nullptr)
        return count.present == 0 ? std::string() : std::string("no ") + countName + " but " + found;
    if (!count.readable)
    {
        std::string text;
        XmlReadString(count.node, &text);
        return std::string(countName) + " " + QuotedForLine(text) + " is no count and " + found;
    }
    if (count.value != count.present)
        return std::string(countName) + " " + std::to_string(count.value) + " but " + found;
    return std::string();
}
} // namespace QUORB

/*
 * Builds the single line a game data reader writes about a fault, naming the node's document and
 * row, and hands it to the open common::FaultTally when there is one, else straight to the log.
 */
#include "game/files/GameFileReport.h"

#include "common/FaultTally.h"
#include "common/XmlFaultNodes.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace QUORB
{
void ReportGameFileFault(const char* where, const TiXmlNode* node, const std::string& what)
{
    common::XmlFaultNodes::Note(node);
    const TiXmlDocument* document = node != nullptr ? node->GetDocument() : nullptr;
    std::string file = document != nullptr ? document->ValueStr() : std::string();
    if (file.empty())
        file = "<game data>";
    // A null node or row 0 counts as no position: the line says "(position unknown)" and the tally
    // gets an empty place.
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
} // namespace QUORB

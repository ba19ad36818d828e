#include "game/files/GameFileRecord.h"

#include "game/files/GameFileReport.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace QUORB
{
namespace
{
// What a node beside the record is, for the line: "<Junk>", "<string name="Version">", "text
// "junk"".
std::string Shown(const TiXmlNode& node)
{
    constexpr std::size_t kShown = 64; // a hand-made tag may be of any length
    if (node.ToText() != nullptr)
        return "text " + QuotedForLine(node.ValueStr());
    const std::string& tag = node.ValueStr();
    const TiXmlElement* element = node.ToElement();
    const char* name = element != nullptr ? element->Attribute("name") : nullptr;
    return "<" + (tag.size() <= kShown ? tag : tag.substr(0, kShown) + "...") +
           (name != nullptr ? " name=" + QuotedForLine(name) : std::string()) + ">";
}

bool HoldsAnything(const TiXmlElement& element)
{
    for (const TiXmlNode* child = element.FirstChild(); child != nullptr; child = child->NextSibling())
        if (child->ToComment() == nullptr)
            return true;
    return false;
}
} // namespace

GameFileRecord FindGameFileRecord(const TiXmlDocument& document, const char* recordName, const char* where)
{
    GameFileRecord found;
    const TiXmlElement* root = document.RootElement();
    if (root == nullptr)
        return found;
    // A second record beside the first is a hand edit or a bad merge; the one that holds the
    // puzzle, room or settings is read, since an empty one would show the player nothing of the
    // file. Either way the file is read in part, and so never saved over: nothing is lost by the
    // choice.
    const TiXmlElement* firstNamed = nullptr;
    for (const TiXmlElement* child = root->FirstChildElement(recordName); child != nullptr;
         child = child->NextSiblingElement(recordName))
    {
        firstNamed = firstNamed != nullptr ? firstNamed : child;
        if (HoldsAnything(*child))
        {
            found.element = child;
            break;
        }
    }
    if (found.element == nullptr)
        found.element = firstNamed;
    if (found.element == nullptr)
        return found;

    // What a save of the record would lose: every other node of the root, and elements and texts
    // beside the root itself. Declarations and comments hold nothing of the game's.
    std::vector<const TiXmlNode*> beside;
    auto holdsData = [](const TiXmlNode& node)
    { return node.ToComment() == nullptr && node.ToDeclaration() == nullptr; };
    for (const TiXmlNode* node = root->FirstChild(); node != nullptr; node = node->NextSibling())
        if (node != found.element && holdsData(*node))
            beside.push_back(node);
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
        if (node != root && holdsData(*node))
            beside.push_back(node);
    found.leftOut = static_cast<std::uint32_t>(beside.size());
    if (beside.empty())
        return found;
    constexpr std::size_t kNamed = 3; // a file of thousands still gives a line one can read
    std::string what;
    for (std::size_t i = 0; i < beside.size() && i < kNamed; ++i)
        what += (i == 0 ? "" : i + 1 == beside.size() ? " and " : ", ") + Shown(*beside[i]);
    if (beside.size() > kNamed)
        what += " and " + std::to_string(beside.size() - kNamed) + " more";
    ReportGameFileFault(where, beside.front(),
                        what + " beside the <" + recordName + "> record " +
                            (beside.size() == 1 ? "is" : "are") + " left out");
    return found;
}
} // namespace QUORB

// The elements the readers' lines about bad input named while one of these was alive: a value a
// reader says is damaged (kept or replaced, with its own line) is told apart from one taken as
// something else without a word, by a caller that compares what it read with what it would
// write. XmlReportFault, XmlReportEnumOutOfRange and the game's and engine's file reports note
// theirs with the innermost one alive; without one, nothing is kept.
#pragma once

#include <vector>

class TiXmlNode;

namespace common
{
class XmlFaultNodes
{
public:
    // The new one is the innermost until it ends.
    XmlFaultNodes();
    ~XmlFaultNodes();
    XmlFaultNodes(const XmlFaultNodes&) = delete;
    XmlFaultNodes& operator=(const XmlFaultNodes&) = delete;

    // Notes the node a line was written about with the innermost one alive; nothing without one
    // or for a null node.
    static void Note(const TiXmlNode* node);
    // Whether a line was written about that very node while this one was the innermost.
    bool Holds(const TiXmlNode* node) const;

private:
    std::vector<const TiXmlNode*> m_nodes;
    XmlFaultNodes* m_outer;
};
} // namespace common

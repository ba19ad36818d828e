/*
 * Keeps a per-thread chain of live collectors through m_outer: each constructor makes itself the
 * innermost, and its destructor restores the outer one. Note appends to the innermost, and Holds
 * searches its list linearly.
 */
#include "common/XmlFaultNodes.h"

#include <algorithm>

namespace common
{
namespace
{
thread_local XmlFaultNodes* s_current = nullptr;
} // namespace

XmlFaultNodes::XmlFaultNodes() : m_outer(s_current)
{
    s_current = this;
}

XmlFaultNodes::~XmlFaultNodes()
{
    s_current = m_outer;
}

void XmlFaultNodes::Note(const TiXmlNode* node)
{
    if (s_current != nullptr && node != nullptr)
        s_current->m_nodes.push_back(node);
}

bool XmlFaultNodes::Holds(const TiXmlNode* node) const
{
    return node != nullptr && std::find(m_nodes.begin(), m_nodes.end(), node) != m_nodes.end();
}
} // namespace common

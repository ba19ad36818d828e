// Reads a list of texts written as an element with a "size" attribute whose child elements each
// hold one text: <list size="2"><string>POVComp</string><string>GridComp</string></list>.
#pragma once

#include <string>
#include <vector>

class TiXmlNode;
struct XmlListCount;

// The most entries a list of the data is read with; past it the rest are left out with one line,
// so a damaged file cannot ask for a huge allocation. No list in the data comes near it.
constexpr int kMaxStringListSize = 65536;

// False for a null node or one that is not an element. Otherwise `out` becomes the texts of the
// child elements, one entry each in order (an empty element an empty text), whatever "size" says:
// a size that is missing, no whole number ("4,0", "abc") or other than the entries is one line
// (XmlReportListSize), and past kMaxStringListSize entries the rest are left out with one line.
// A reader that says more about the size gives `size`: the list's size and the entries read go
// there, for its own line in place of that one.
bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListCount* size = nullptr);

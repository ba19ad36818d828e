// Reads a list of texts written as an element with a "size" attribute whose child elements each
// hold one text: <list size="2"><string>POVComp</string><string>GridComp</string></list>.
#pragma once

#include "common/XmlListWalk.h"

#include <string>
#include <vector>

class TiXmlNode;

// False for a null node or one that is not an element. Otherwise `out` becomes the texts of the
// child elements the list walk takes by `rule` (common/XmlListWalk.h), one entry each in order (an
// empty element an empty text), with the walk's one line ("ReadStringList: <place>: the list
// <list>: size 2 but 3 entries follow; ...") when the size disagrees with them.
bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListRule rule);
// The same through the caller's walk, which writes no line: a reader that says more about the
// list writes its own.
bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListWalk& walk);

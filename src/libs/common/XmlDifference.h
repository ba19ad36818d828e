// Where two elements of the XML value vocabulary (common/XmlUtil.h) say different things: the
// element a file held and the one a save would write of what was read from it. Only meaning
// counts, not the form a writer gives it: a number in another form ("1" and "1.000000", a float
// printed with fewer digits: equal within a small relative tolerance), a bool as "true" or "1",
// the attributes in another order, comments and texts of white space alone; a "Quat" that is
// the same rotation (the same quaternion normalised, or its negative).
#pragma once

#include <functional>
#include <string>

class TiXmlNode;

namespace common
{
struct XmlDifference
{
    // The node of the file's element where the difference is (the element, or the one holding a
    // text or attribute that differs); null when they say the same.
    const TiXmlNode* read = nullptr;
    // In words for a line: "the file's <Platform> would be saved as <Bar>", "the file's <float
    // name="x"> "abc" would be saved as "0"", "the file's <Junk> in <Puzzle> would not be saved".
    std::string what;

    explicit operator bool() const { return read != nullptr; }
};

// The first place, in document order, where `written` does not say what `read` says. An element
// of `read` for which `skipped` is true counts as the same whatever it holds (a value its reader
// already said is damaged). A `read` that is no element (or null) has nothing to compare; a
// `written` that is none differs at `read`.
XmlDifference XmlFirstDifference(const TiXmlNode* read, const TiXmlNode* written,
                                 const std::function<bool(const TiXmlNode*)>& skipped = nullptr);
} // namespace common

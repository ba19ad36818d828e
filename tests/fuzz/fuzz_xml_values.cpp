// Any document through the XML file loader, then every element read as every value type, list,
// map and pair. What was read is written, saved, loaded and read again and must come back equal
// (floats: stable after the first write, since text of any precision is rounded once).
// Bounded run: 5500 inputs
#include "FuzzSupport.h"

#include "common/XmlFile.h"
#include "common/XmlUtil.h"
#include "common/XmlValueList.h"
#include "common/math/AABB.h"
#include "common/math/Quad.h"
#include "common/math/Quaternion.h"
#include "common/math/Sphere.h"
#include "common/math/Vector3.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
enum class Kind : int
{
    First = -2,
    Last = 3
};

// NaN counts as equal to NaN, and 0 and -0 count as different, though == treats them as equal;
// without this, any NaN read from the input would fail the round trip, and a writer that drops the
// sign of -0.0f would pass.
bool Same(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}
bool Same(int a, int b)
{
    return a == b;
}
bool Same(unsigned a, unsigned b)
{
    return a == b;
}
bool Same(bool a, bool b)
{
    return a == b;
}
bool Same(Kind a, Kind b)
{
    return a == b;
}
bool Same(const std::string& a, const std::string& b)
{
    return a == b;
}
bool Same(const math::Vector3& a, const math::Vector3& b)
{
    return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
bool Same(const math::Quaternion& a, const math::Quaternion& b)
{
    return Same(a.w, b.w) && Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
}
bool Same(const math::Sphere& a, const math::Sphere& b)
{
    return Same(a.center, b.center) && Same(a.radius, b.radius);
}
bool Same(const math::AABB& a, const math::AABB& b)
{
    return Same(a.min, b.min) && Same(a.max, b.max);
}
bool Same(const math::Quad& a, const math::Quad& b)
{
    return Same(a.p0, b.p0) && Same(a.p1, b.p1) && Same(a.p2, b.p2) && Same(a.p3, b.p3) &&
           Same(a.normal, b.normal);
}
// Declared before any template body so that each body finds the others by ordinary lookup;
// argument-dependent lookup on std::pair, std::vector or std::map searches only namespace std, so
// a vector of pairs would otherwise find no pair overload.
template <typename A, typename B> bool Same(const std::pair<A, B>& a, const std::pair<A, B>& b);
template <typename T> bool Same(const std::vector<T>& a, const std::vector<T>& b);
template <typename K, typename T> bool Same(const std::map<K, T>& a, const std::map<K, T>& b);

template <typename A, typename B> bool Same(const std::pair<A, B>& a, const std::pair<A, B>& b)
{
    return Same(a.first, b.first) && Same(a.second, b.second);
}
template <typename T> bool Same(const std::vector<T>& a, const std::vector<T>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!Same(a[i], b[i]))
            return false;
    return true;
}
template <typename K, typename T> bool Same(const std::map<K, T>& a, const std::map<K, T>& b)
{
    if (a.size() != b.size())
        return false;
    // Both maps are sorted by the same key order and have the same size, so walking them in step
    // compares entries with equal ranks, and j reaches end together with i.
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (!Same(i->first, j->first) || !Same(i->second, j->second))
            return false;
    return true;
}

template <typename T> bool Read(const TiXmlNode* node, T* value)
{
    return XmlReadValue(node, value);
}
// XmlReadEnum gets Kind::First (-2) and Kind::Last (3) as the range, so the enum read covers
// negative values as well as positive ones.
bool Read(const TiXmlNode* node, Kind* value)
{
    return XmlReadEnum(node, value, Kind::First, Kind::Last);
}
template <typename T> void Write(TiXmlNode* parent, const T& value, const std::string& name)
{
    FUZZ_CHECK(XmlWriteValue(parent, value, name), "a writer refused a good parent");
}
void Write(TiXmlNode* parent, Kind value, const std::string& name)
{
    // Kind is written as its int, the form the enum read above takes.
    FUZZ_CHECK(XmlWriteEnum(parent, static_cast<int>(value), name), "a writer refused a good parent");
}

// Every element of the document, in document order, walked without recursion.
std::vector<const TiXmlElement*> Elements(const TiXmlDocument& document)
{
    std::vector<const TiXmlElement*> all;
    std::vector<const TiXmlElement*> stack;
    // Top-level elements are pushed and then reversed, so the first of them is popped first.
    for (const TiXmlElement* e = document.FirstChildElement(); e; e = e->NextSiblingElement())
        stack.push_back(e);
    std::reverse(stack.begin(), stack.end());
    // At most 400 elements are taken, which bounds the work for each input; with 1000 sibling
    // elements, only the first 400 in document order are checked.
    while (!stack.empty() && all.size() < 400)
    {
        const TiXmlElement* e = stack.back();
        stack.pop_back();
        all.push_back(e);
        std::vector<const TiXmlElement*> children;
        for (const TiXmlElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement())
            children.push_back(c);
        // Children go on in reverse, so the first child is popped next and the walk stays in
        // document order, depth first; the explicit stack means deep nesting cannot exhaust the
        // call stack.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return all;
}

// Writes the values (named as read) into a document, saves it, loads it with the file loader and
// reads every child back; all of them must read.
template <typename T>
std::vector<T> ThroughFile(const std::vector<T>& values, const std::vector<std::string>& names,
                           std::vector<std::string>* namesBack)
{
    TiXmlDocument out;
    TiXmlElement* root = new TiXmlElement("Root");
    out.LinkEndChild(root);
    // names[i] is the name read with values[i]; Check builds the two lists together, so they have
    // the same length.
    for (std::size_t i = 0; i < values.size(); ++i)
        Write(root, values[i], names[i]);
    FUZZ_CHECK(out.SaveFile("values.xml"), "cannot save");
    TiXmlDocument in;
    std::string error;
    FUZZ_CHECK(XmlLoadFile("values.xml", in, error), "a saved file does not load: " + error);
    std::vector<T> back;
    const TiXmlNode* child = XmlFirstChildElement(in.RootElement());
    // The children are read back in the order they were written; if the file holds extra children
    // after them, they are not looked at.
    for (std::size_t i = 0; i < values.size(); ++i, child = XmlNextSiblingElement(child))
    {
        FUZZ_CHECK(child != nullptr, "a written value is missing");
        // Each value starts value-initialised, so a reader that fills only part of a compound type
        // leaves zeros in the rest rather than garbage.
        T value{};
        FUZZ_CHECK(Read(child, &value), "a written value does not read");
        back.push_back(value);
        std::string name;
        FUZZ_CHECK(XmlReadNameAttribute(child, &name), "a written name is missing");
        namesBack->push_back(name);
    }
    return back;
}

// An integer is read from nothing but a sign and digits, with blanks around them.
bool WholeInteger(const char* text)
{
    // The blanks are the C locale's whitespace characters; for example " -12\n" matches, while
    // "12abc", "0x1A" and "1.5" do not, so a reader that stops at the end of a number prefix is
    // reported.
    const std::regex whole("[ \\t\\n\\v\\f\\r]*[+-]?[0-9]+[ \\t\\n\\v\\f\\r]*");
    return text != nullptr && std::regex_match(text, whole);
}

template <typename T>
void Check(const std::vector<const TiXmlElement*>& elements, bool exact, const char* type)
{
    std::vector<T> first;
    std::vector<std::string> names;
    for (const TiXmlElement* e : elements)
    {
        // An element is included only for the types it reads as, so the same element can feed
        // several Check calls or none.
        T value{};
        if (!Read(e, &value))
            continue;
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned>)
            FUZZ_CHECK(WholeInteger(e->GetText()),
                       std::string(type) + ": a number was read from part of a text");
        first.push_back(value);
        std::string name;
        XmlReadNameAttribute(e, &name);
        names.push_back(name);
    }
    if (first.empty())
        return;
    std::vector<std::string> names2, names3;
    const std::vector<T> second = ThroughFile(first, names, &names2);
    // The second pass starts from what the first pass read, with the names it read back, so any
    // change made by the writer itself shows up between second and third.
    const std::vector<T> third = ThroughFile(second, names2, &names3);
    FUZZ_CHECK(names2 == names && names3 == names, std::string(type) + ": a name changed through a file");
    // Floats and types built from floats skip this: text such as "0.12345678912" is rounded once
    // to the nearest float, and the written form may differ from it, so for them only stability
    // from the second pass to the third is required.
    if (exact)
        FUZZ_CHECK(Same(first, second), std::string(type) + ": a value changed through a file");
    FUZZ_CHECK(Same(second, third), std::string(type) + ": a value changed through a second file");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    // XmlLoadFile reads from a path, so the input is saved under the work folder first.
    fuzzsupport::WriteFile("input.xml", std::string(reinterpret_cast<const char*>(data), size));
    TiXmlDocument document;
    std::string error;
    if (!XmlLoadFile("input.xml", document, error))
    {
        FUZZ_CHECK(fuzzsupport::IsOneLine(error), "the refusal is not one line: " + error);
        // The first 10 characters must be exactly "input.xml:", so the refusal begins with the
        // path as it was passed.
        FUZZ_CHECK(error.compare(0, 10, "input.xml:") == 0, "the refusal does not name the file: " + error);
        return 0;
    }
    const std::vector<const TiXmlElement*> elements = Elements(document);
    // Each Check reads the same element list independently, and each saves to values.xml, which
    // the next Check overwrites.
    Check<std::string>(elements, true, "string");
    Check<int>(elements, true, "int");
    Check<unsigned>(elements, true, "uint");
    Check<float>(elements, false, "float");
    Check<bool>(elements, true, "bool");
    Check<Kind>(elements, true, "enum");
    Check<math::Vector3>(elements, false, "Vector");
    Check<math::Quaternion>(elements, false, "Quat");
    Check<math::Sphere>(elements, false, "Sphere");
    Check<math::AABB>(elements, false, "AABB");
    Check<math::Quad>(elements, false, "Quad");
    Check<std::vector<int>>(elements, true, "list of int");
    Check<std::vector<std::string>>(elements, true, "list of string");
    Check<std::vector<math::Vector3>>(elements, false, "list of Vector");
    Check<std::vector<std::vector<float>>>(elements, false, "list of lists");
    Check<std::map<std::string, float>>(elements, false, "map by name");
    Check<std::map<int, std::string>>(elements, true, "map by number");
    Check<std::pair<std::string, unsigned>>(elements, true, "pair");
    return 0;
}

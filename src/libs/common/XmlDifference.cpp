/*
 * Walks the element a file held and the one a save would write side by side, and returns the first
 * place where their meanings part. XmlFirstDifference hands the pair to a Comparison. Its Elements
 * checks the tag, then the attributes by name, then two special readings (a "Quat" as a rotation,
 * a "bool" as true or false), and otherwise passes to Children. Children pairs the meaningful
 * children by position and calls Elements again for each pair of elements. Texts and attribute
 * values match when they are equal as strings or as numbers within the tolerances. The first
 * difference found ends the walk, and nothing is kept between calls.
 */
#include "common/XmlDifference.h"

#include "common/QuotedForLine.h"
#include "common/XmlNumberText.h"

#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace common
{
namespace
{
// Two floats written with six significant digits from one value, or one read and written back,
// differ far less than this; two values an author told apart, far more.
constexpr double kRelativeTolerance = 1e-5;
// Below this the difference is no value of any field (a world unit is a metre).
constexpr double kAbsoluteTolerance = 1e-7;
// 1 - |dot| of two unit quaternions: a turn of about a twentieth of a degree.
constexpr double kRotationTolerance = 1e-7;

// Strips spaces, tabs, CR and LF from both ends; a text of those alone gives "", and once one byte
// is kept a last kept byte always exists.
std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "<float name="x">": the element's tag with its field name, for a line.
std::string Tag(const TiXmlElement& element)
{
    // The name attribute is quoted and cut by QuotedForLine; an element without one shows its tag
    // alone.
    constexpr std::size_t kShown = 64; // a hand-made tag may be of any length
    const std::string& tag = element.ValueStr();
    const char* name = element.Attribute("name");
    return "<" + (tag.size() <= kShown ? tag : tag.substr(0, kShown) + "...") +
           (name != nullptr ? " name=" + QuotedForLine(name) : std::string()) + ">";
}

std::string TagOf(const TiXmlNode& node)
{
    if (const TiXmlElement* element = node.ToElement())
        return Tag(*element);
    if (node.ToText() != nullptr)
        return "text " + QuotedForLine(node.ValueStr());
    return "<" + node.ValueStr() + ">";
}

// Integers are compared exactly first, so "1000000" and "1000001" differ although their relative
// gap (about 1e-6) is within tolerance; only when either is not read as an integer are both read
// as floats.
bool SameNumber(const std::string& a, const std::string& b)
{
    std::int64_t wholeA = 0, wholeB = 0;
    if (ParseXmlInteger(a.c_str(), &wholeA) && ParseXmlInteger(b.c_str(), &wholeB))
        return wholeA == wholeB;
    float realA = 0.0f, realB = 0.0f;
    if (!ParseXmlFloat(a.c_str(), &realA) || !ParseXmlFloat(b.c_str(), &realB))
        return false;
    // The gap is taken in double against the larger magnitude: 100 and 100.0005 differ by 0.0005,
    // under 1e-5 × 100 = 0.001, so they match, while 100 and 100.01 do not; the absolute bound
    // lets values near zero match.
    const double difference = std::fabs(static_cast<double>(realA) - static_cast<double>(realB));
    const double larger =
        std::max(std::fabs(static_cast<double>(realA)), std::fabs(static_cast<double>(realB)));
    return difference <= kRelativeTolerance * larger || difference <= kAbsoluteTolerance;
}

bool SameText(const std::string& a, const std::string& b)
{
    // String equality comes first, so two identical texts match even when neither is a number.
    return a == b || SameNumber(a, b);
}

// A "bool" text as XmlReadBool takes it: "true" or "false" in any case, or the integers 1 and 0.
bool ParseBool(const std::string& text, bool* value)
{
    // Trimming and lower-casing make " TRUE " read as true; false then needs the word "false" or
    // the text "0" exactly.
    std::string word = Trimmed(text);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::int64_t number = 0;
    if (word == "true" || (ParseXmlInteger(word.c_str(), &number) && number == 1))
        *value = true;
    else if (word == "false" || word == "0")
        *value = false;
    else
        return false;
    return true;
}

// The children that say something: no comments, no texts of white space alone.
std::vector<const TiXmlNode*> Meaningful(const TiXmlElement& element)
{
    std::vector<const TiXmlNode*> children;
    for (const TiXmlNode* child = element.FirstChild(); child != nullptr; child = child->NextSibling())
    {
        // Comments are dropped, but declarations and other nodes that are neither comment nor text
        // stay and are compared by position.
        if (child->ToComment() != nullptr)
            continue;
        if (child->ToText() != nullptr && Trimmed(child->ValueStr()).empty())
            continue;
        children.push_back(child);
    }
    return children;
}

// The element's one text, as a reader of a scalar takes it ("" for none); false when it holds
// anything else.
bool OnlyText(const TiXmlElement& element, std::string* text)
{
    const std::vector<const TiXmlNode*> children = Meaningful(element);
    // More than one meaningful child, or a single one that is not text, fails; an element with no
    // meaningful child yields "".
    if (children.size() > 1 || (children.size() == 1 && children[0]->ToText() == nullptr))
        return false;
    *text = children.empty() ? std::string() : children[0]->ValueStr();
    return true;
}

// The four numbers of a "Quat", normalised; false when it holds no rotation.
bool ReadRotation(const TiXmlElement& element, std::array<double, 4>* q)
{
    // Only child elements are walked, so texts between the four parts are not looked at; each part
    // must hold one text that ParseXmlFloat accepts.
    const TiXmlElement* part = element.FirstChildElement();
    double length = 0.0;
    for (double& value : *q)
    {
        std::string text;
        float number = 0.0f;
        if (part == nullptr || !OnlyText(*part, &text) || !ParseXmlFloat(text.c_str(), &number))
            return false;
        value = number;
        length += value * value;
        part = part->NextSiblingElement();
    }
    // A fifth element, or a squared length under 1e-12 (all zeros, say), is no rotation; otherwise
    // (0,0,0,2) becomes (0,0,0,1).
    if (part != nullptr || length < 1e-12)
        return false;
    length = std::sqrt(length);
    for (double& value : *q)
        value /= length;
    return true;
}

XmlDifference Differs(const TiXmlNode& read, const std::string& what)
{
    return XmlDifference{&read, what};
}

// Holds only the skip test; Elements and Children call each other, so the walk recurses once per
// level of the read tree and stops at the first difference.
class Comparison
{
public:
    explicit Comparison(const std::function<bool(const TiXmlNode*)>& skipped) : m_skipped(skipped) {}

    XmlDifference Elements(const TiXmlElement& read, const TiXmlElement& written) const
    {
        // The test comes before the tag check, so a skipped element is not compared even by name;
        // an empty function skips nothing.
        if (m_skipped && m_skipped(&read))
            return XmlDifference();
        if (read.ValueStr() != written.ValueStr())
            return Differs(read, "the file's " + Tag(read) + " would be saved as " + Tag(written));
        if (XmlDifference attributes = Attributes(read, written))
            return attributes;
        // Attributes are checked first, so a "Quat" with the same rotation but other attributes
        // still differs; when either side does not read as a rotation, Children decides by its
        // texts.
        if (read.ValueStr() == "Quat")
        {
            std::array<double, 4> a{}, b{};
            if (ReadRotation(read, &a) && ReadRotation(written, &b))
            {
                // Both quaternions are unit length, so |dot| is 1 for the same rotation, and the
                // sign is ignored because q and -q turn alike: (0,0,0,1) against (0,0,0,-1) gives
                // dot -1 and 1 - |dot| = 0.
                const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
                if (1.0 - std::fabs(dot) <= kRotationTolerance)
                    return XmlDifference();
                return Differs(read, "the file's " + Tag(read) + " would be saved as another rotation");
            }
        }
        std::string readText, writtenText;
        // Only a match returns early; two bools that read differently, or texts ParseBool refuses,
        // go on to Children, where their texts decide.
        if (read.ValueStr() == "bool" && OnlyText(read, &readText) && OnlyText(written, &writtenText))
        {
            bool a = false, b = false;
            if (ParseBool(readText, &a) && ParseBool(writtenText, &b) && a == b)
                return XmlDifference();
        }
        return Children(read, written);
    }

private:
    XmlDifference Attributes(const TiXmlElement& read, const TiXmlElement& written) const
    {
        // Attributes are looked up by name, so their order on either side does not count; the
        // first attribute of `read` that is missing or unequal in `written` is reported.
        for (const TiXmlAttribute* a = read.FirstAttribute(); a != nullptr; a = a->Next())
        {
            const char* other = written.Attribute(a->Name());
            if (other == nullptr)
                return Differs(read, "the file's " + Tag(read) + " " + a->NameTStr() + "=" +
                                         QuotedForLine(a->ValueStr()) + " would not be saved");
            if (!SameText(a->ValueStr(), other))
                return Differs(read, "the file's " + Tag(read) + " " + a->NameTStr() + "=" +
                                         QuotedForLine(a->ValueStr()) + " would be saved as " +
                                         QuotedForLine(other));
        }
        // This second pass finds names that only `written` has; names present on both sides were
        // compared above.
        for (const TiXmlAttribute* b = written.FirstAttribute(); b != nullptr; b = b->Next())
            if (read.Attribute(b->Name()) == nullptr)
                return Differs(read, "a save would add " + b->NameTStr() + "=" +
                                         QuotedForLine(b->ValueStr()) + " to the file's " + Tag(read));
        return XmlDifference();
    }

    XmlDifference Children(const TiXmlElement& read, const TiXmlElement& written) const
    {
        const std::vector<const TiXmlNode*> a = Meaningful(read);
        const std::vector<const TiXmlNode*> b = Meaningful(written);
        // Children pair by position among the meaningful ones, so one inserted element shifts
        // every later pair, and the first shifted pair is reported.
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        {
            const TiXmlElement* readChild = a[i]->ToElement();
            const TiXmlElement* writtenChild = b[i]->ToElement();
            if (readChild != nullptr && writtenChild != nullptr)
            {
                if (XmlDifference child = Elements(*readChild, *writtenChild))
                    return child;
                continue;
            }
            if (a[i]->ToText() != nullptr && b[i]->ToText() != nullptr)
            {
                if (!SameText(a[i]->ValueStr(), b[i]->ValueStr()))
                    return Differs(read, "the file's " + Tag(read) + " " + QuotedForLine(a[i]->ValueStr()) +
                                             " would be saved as " + QuotedForLine(b[i]->ValueStr()));
                continue;
            }
            // The kinds differ here, such as an element against a text; a read child that is no
            // element is reported at `read`, the element holding it.
            return Differs(readChild != nullptr ? *a[i] : static_cast<const TiXmlNode&>(read),
                           "the file's " + TagOf(*a[i]) + " in " + Tag(read) + " would be saved as " +
                               TagOf(*b[i]));
        }
        // After the common pairs only one side can have more; the first surplus child of `read` is
        // reported, at `read` when it is no element.
        if (a.size() > b.size())
            return Differs(a[b.size()]->ToElement() != nullptr ? *a[b.size()]
                                                               : static_cast<const TiXmlNode&>(read),
                           "the file's " + TagOf(*a[b.size()]) + " in " + Tag(read) + " would not be saved");
        if (b.size() > a.size())
            return Differs(read, "a save would add " + TagOf(*b[a.size()]) + " to the file's " + Tag(read));
        return XmlDifference();
    }

    // A reference to the caller's function, not a copy; each Comparison is made and used within
    // one XmlFirstDifference call, while that argument lives.
    const std::function<bool(const TiXmlNode*)>& m_skipped;
};
} // namespace

XmlDifference XmlFirstDifference(const TiXmlNode* read, const TiXmlNode* written,
                                 const std::function<bool(const TiXmlNode*)>& skipped)
{
    const TiXmlElement* a = read != nullptr ? read->ToElement() : nullptr;
    const TiXmlElement* b = written != nullptr ? written->ToElement() : nullptr;
    // `read` is checked before `written`, so a null or non-element `read` matches even a null
    // `written`.
    if (a == nullptr)
        return XmlDifference();
    if (b == nullptr)
        return Differs(*a, "the file's " + Tag(*a) + " would not be saved");
    return Comparison(skipped).Elements(*a, *b);
}
} // namespace common

/*
 * Checks that XmlLoadFile and XmlParseText accept well-formed files and refuse damaged, too deeply
 * nested or oversized ones with a single line naming the file and the line. The helpers build
 * nested, repeated or attribute-heavy text. Each table row is written to the same f.xml in a
 * temporary working directory, then loaded into a fresh document. An empty expected error means
 * the file must load and yield a root element. Any other row must fail with exactly that text and
 * leave the document with no child at all.
 */
#include "common/XmlFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <string>

namespace
{
// Wraps inner in depth pairs of <a> and </a>. For example, Nested(2, "x") gives "<a><a>x</a></a>",
// and a depth of 0 or less returns inner unchanged.
std::string Nested(int depth, const std::string& inner = "")
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    text += inner;
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// Concatenates part times times in a row; a count of 0 or less gives an empty string.
std::string Repeat(const std::string& part, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// " a0=\"\" a1=\"\" ...": `count` attributes of distinct names, each with `value`.
std::string Attributes(int count, const std::string& value = "\"\"")
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "=" + value;
    return text;
}

// Binary mode keeps NUL and CR bytes as written. The unnamed stream is closed at the end of the
// statement, so the file is complete before the next load opens it.
void WriteFile(const std::string& name, const std::string& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}
} // namespace

TEST(XmlFileTest, RefusesDamagedFilesWithOneLine)
{
    const std::string header = "<?xml version=\"1.0\" ?>\n";
    const struct
    {
        const char* label;
        std::string bytes;
        std::string error; // empty: loads
    } cases[] = {
        {"valid", header + "<File>\n  <a x=\"1\">t\xC3\xA9xt</a>\n</File>\n", ""},
        {"byte order mark", "\xEF\xBB\xBF" + header + "<File/>", ""},
        {"lead byte at the end", header + "<File>\xC3", "f.xml:2: not valid UTF-8"},
        {"lead byte in an attribute at the end", header + "<File a=\"\xE2\x82", "f.xml:2: not valid UTF-8"},
        {"bad byte inside", header + "<File>\n<a>\xFF</a>\n</File>", "f.xml:3: not valid UTF-8"},
        {"overlong form", header + "<File>\xC0\xAF</File>", "f.xml:2: not valid UTF-8"},
        {"surrogate", header + "<File>\xED\xA0\x80</File>", "f.xml:2: not valid UTF-8"},
        {"NUL byte", header + "<File>\n" + std::string(1, '\0') + "</File>", "f.xml:3: not valid UTF-8"},
        {"nesting at the limit", header + Nested(kMaxXmlDepth), ""},
        {"nesting over the limit", header + Nested(kMaxXmlDepth + 1),
         "f.xml:2: elements nested deeper than 256"},
        {"deep nesting on a later line", header + "<r>\n" + Nested(40000),
         "f.xml:3: elements nested deeper than 256"},
        {"self-closed elements do not nest",
         header + "<r>" + std::string(1000, 'x') + Nested(250, "<b/><c x='/'/>") + "</r>", ""},
        {"end tags hidden in a quoted declaration value",
         header + Nested(200, "<?xml version=\"" + Repeat("</a>", 200) + "\"?>" + Nested(100)),
         "f.xml:2: elements nested deeper than 256"},
        {"parse error", header + "<File>\n<a>\n</b>\n</File>", "f.xml:4: Error reading end tag."},
        {"empty file", "", "f.xml: Error document empty. (position unknown)"},
    };
    // Every row reuses the relative name f.xml, overwriting the previous row's bytes inside the
    // same directory.
    testsupport::TempWorkDir dir;
    for (const auto& c : cases)
    {
        // All rows share one loop, so the label is what tells a failing row apart in the test
        // output.
        SCOPED_TRACE(c.label);
        WriteFile("f.xml", c.bytes);
        TiXmlDocument document;
        std::string error;
        const bool loaded = XmlLoadFile("f.xml", document, error);
        // The result must be true exactly when the row expects no error, so a wrongly accepted
        // file fails as well as a wrongly refused one.
        EXPECT_EQ(loaded, c.error.empty());
        if (!c.error.empty())
        {
            EXPECT_EQ(error, c.error);
            // A refused file must not leave a partly built tree, not even the declaration parsed
            // before the fault.
            EXPECT_EQ(document.FirstChild(), nullptr);
        }
        else
            EXPECT_NE(document.RootElement(), nullptr);
    }
}

// Shows that XmlLoadFile finds a file named Config.XML when asked for ".\\config.xml". The name is
// matched regardless of letter case and the ".\\" prefix, while a name that matches nothing gives
// the "cannot open" line.
TEST(XmlFileTest, MissingFileAndOddNamesGoThroughThePathHelper)
{
    testsupport::TempWorkDir dir;
    TiXmlDocument document;
    std::string error;
    EXPECT_FALSE(XmlLoadFile("missing.xml", document, error));
    EXPECT_EQ(error, "missing.xml: cannot open the file");

    WriteFile("Config.XML", "<EngineConfig/>");
    EXPECT_TRUE(XmlLoadFile(".\\config.xml", document, error)) << error;
    EXPECT_EQ(document.RootElement()->ValueStr(), "EngineConfig");
}

// Each kind of file has its bytes, its items and its attributes bounded before TinyXML builds a
// node: a file of empty elements, comments or attributes past the count is refused at the line
// where the count is passed.
TEST(XmlFileTest, AFileIsRefusedPastTheBytesItemsOrAttributesOfItsKind)
{
    const std::string header = "<?xml version=\"1.0\" ?>\n<File>\n";
    const XmlLimits game = kXmlGameFileLimits, data = kXmlDataLimits;
    const std::string gameKind = " a room, puzzle or profile file may hold";
    // The header's two items count toward the element limit. So 70000 - 2 <a/> elements reach
    // exactly 70000 and load, while one more is refused. In the byte row, 7 is the length of
    // "</File>". Attribute rows stay under 64 per element: 2187 elements of 64 make 139968, and a
    // last element of 32 brings the total to 140000. One more attribute, 140001, is refused.
    // Similarly, 10001 elements of 60 give 600060, past 600000.
    const struct
    {
        const char* label;
        std::string bytes;
        const XmlLimits* limits;
        std::string error; // empty: loads
    } cases[] = {
        {"a game file at the item limit", header + Repeat("<a/>", 70000 - 2) + "</File>", &game, ""},
        {"a game file one item past it", header + Repeat("<a/>", 70000 - 1) + "</File>", &game,
         "f.xml:3: more than the 70000 elements" + gameKind},
        {"comments count", header + Repeat("<!---->", 80000) + "</File>", &game,
         "f.xml:3: more than the 70000 elements" + gameKind},
        {"any other file", header + "\n" + Repeat("<a/>", 300000) + "</File>", &data,
         "f.xml:4: more than the 300000 elements an XML data file may hold"},
        {"a game file past its bytes", header + std::string(game.maxBytes, ' ') + "</File>", &game,
         "f.xml: " + std::to_string(header.size() + game.maxBytes + 7) +
             " bytes, more than the 4194304 bytes" + gameKind},
        {"an element at the attribute limit", header + "<a" + Attributes(64) + "/>\n</File>", &data, ""},
        {"an element one attribute past it", header + "\n<a" + Attributes(65) + "/></File>", &data,
         "f.xml:4: an element with more than 64 attributes"},
        {"the settings file's 80,000 attributes on one element",
         header + "<QUORBSettings" + Attributes(80000) + ">\n</QUORBSettings></File>", &data,
         "f.xml:3: an element with more than 64 attributes"},
        {"unquoted values count", header + "<a" + Attributes(65, "c") + "/></File>", &data,
         "f.xml:3: an element with more than 64 attributes"},
        {"'=' in quoted values and in text does not count",
         header + "<a b=\"" + std::string(100, '=') + "\" c='" + std::string(100, '=') + "'>" +
             std::string(100, '=') + "</a></File>",
         &data, ""},
        {"a game file at the attribute limit",
         header + Repeat("<a" + Attributes(64) + "/>", 2187) + "<a" + Attributes(140000 - 2187 * 64) +
             "/></File>",
         &game, ""},
        {"a game file one attribute past it",
         header + Repeat("<a" + Attributes(64) + "/>", 2187) + "\n<a" + Attributes(140000 - 2187 * 64 + 1) +
             "/></File>",
         &game, "f.xml:4: more than the 140000 attributes" + gameKind},
        {"any other file past its attributes",
         header + Repeat("<a" + Attributes(60) + "/>", 10001) + "</File>", &data,
         "f.xml:3: more than the 600000 attributes an XML data file may hold"},
    };
    testsupport::TempWorkDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteFile("f.xml", c.bytes);
        TiXmlDocument document;
        std::string error;
        // The same bytes and limits go through both the file loader and the text parser, and both
        // must give the identical result and error line.
        EXPECT_EQ(XmlLoadFile("f.xml", document, error, *c.limits), c.error.empty());
        EXPECT_EQ(error, c.error);
        std::string parseError;
        EXPECT_EQ(XmlParseText(c.bytes, "f.xml", document, parseError, *c.limits), c.error.empty());
        EXPECT_EQ(parseError, c.error);
    }
}

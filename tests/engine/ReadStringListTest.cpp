#include "engine/ReadStringList.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <tinyxml.h>

namespace
{
TiXmlElement Parse(const char* text)
{
    TiXmlDocument document;
    document.Parse(text);
    return *document.RootElement();
}
} // namespace

// A list is read by the rule its reader gives: by its size (a list the game never writes back; a
// size below 1 or no whole number reads nothing), or by its entries (a list the game writes back:
// a size that disagrees costs no entry and adds none). A size that disagrees is one line either
// way, quoting the size as the file writes it.
TEST(ReadStringListTest, ReadsTheEntriesItsRuleSays)
{
    const XmlListRule count = XmlListRule::Count;
    const XmlListRule entries = XmlListRule::Entries;
    struct Case
    {
        const char* xml;
        XmlListRule rule;
        std::vector<std::string> after;
        const char* said; // in the one line; null for none
    };
    const Case cases[] = {
        {"<list size=\"3\"><string>a</string><x>b</x><string>c</string></list>",
         count,
         {"a", "b", "c"},
         nullptr},
        {"<list size=\"3\"><string>a</string><x>b</x><string>c</string></list>",
         entries,
         {"a", "b", "c"},
         nullptr},
        {"<list size=\"2\"><string>a</string><x>b</x><string>c</string></list>",
         count,
         {"a", "b"},
         "size 2 but 3 entries follow; the first 2 are read and the other 1 left out"},
        {"<list size=\"2\"><string>a</string><x>b</x><string>c</string></list>",
         entries,
         {"a", "b", "c"},
         "size 2 but 3 entries follow; all are read"},
        {"<list size=\"0\"><string>a</string></list>", count, {}, "size 0 but 1 entry follows; none is read"},
        {"<list size=\"0\"><string>a</string></list>",
         entries,
         {"a"},
         "size 0 but 1 entry follows; it is read"},
        {"<list size=\"3\"><string>a</string></list>",
         count,
         {"a"},
         "size 3 but 1 entry follows; it is read"},
        {"<list><string>a</string></list>", count, {}, "no size but 1 entry follows; none is read"},
        {"<list><string>a</string></list>", entries, {"a"}, "no size but 1 entry follows; it is read"},
        {"<list/>", count, {}, nullptr},
        {"<list size=\"2\"><string></string><string>b</string></list>", count, {"", "b"}, nullptr},
        {"<list size=\"2\"><!-- note --><string>a</string>text<string>b</string></list>",
         count,
         {"a", "b"},
         nullptr},
        {"<list size=\"-1\"><string>a</string></list>",
         count,
         {},
         "size -1 but 1 entry follows; none is read"},
        {"<list size=\"-1\"><string>a</string></list>",
         entries,
         {"a"},
         "size -1 but 1 entry follows; it is read"},
        {"<list size=\"-0\"><string>a</string></list>",
         count,
         {},
         "size -0 but 1 entry follows; none is read"},
        {"<list size=\"4294967296\"><string>a</string></list>",
         count,
         {"a"},
         "size 4294967296 but 1 entry follows; it is read"},
        {"<list size=\" 2 \"><string>a</string><string>b</string></list>", count, {"a", "b"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        SCOPED_TRACE(c.rule == count ? "by its size" : "by its entries");
        const TiXmlElement element = Parse(c.xml);
        std::vector<std::string> out = {"old", "x", "y", "z"};
        testsupport::LogCapture logged;
        EXPECT_TRUE(ReadStringList(&element, out, c.rule));
        EXPECT_EQ(out, c.after);
        if (c.said == nullptr)
        {
            EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
            continue;
        }
        ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
        EXPECT_NE(logged.Lines()[0].find(std::string("ReadStringList: line 1: the list <list>: ") + c.said),
                  std::string::npos)
            << logged.Text();
    }
}

TEST(ReadStringListTest, RefusesNodesThatAreNotElements)
{
    std::vector<std::string> out = {"kept"};
    EXPECT_FALSE(ReadStringList(nullptr, out, XmlListRule::Entries));
    TiXmlText text("5");
    EXPECT_FALSE(ReadStringList(&text, out, XmlListRule::Count));
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

// A size with anything left over is no size: one line, and by the entries' rule the entries that
// are there are read, so a damaged count costs a room none of its puzzles; by the size's rule
// none is.
TEST(ReadStringListTest, ASizeThatIsNoWholeNumberIsOneLine)
{
    for (const XmlListRule rule : {XmlListRule::Count, XmlListRule::Entries})
        for (const char* size : {"abc", "4,0", "0x2", "2.5", "1e1", ""})
        {
            SCOPED_TRACE(size);
            const TiXmlElement element =
                Parse((std::string("<list size=\"") + size + "\"><string>a</string><string>b</string></list>")
                          .c_str());
            std::vector<std::string> out = {"old"};
            testsupport::LogCapture logged;
            EXPECT_TRUE(ReadStringList(&element, out, rule));
            const bool byEntries = rule == XmlListRule::Entries;
            EXPECT_EQ(out, byEntries ? (std::vector<std::string>{"a", "b"}) : std::vector<std::string>());
            ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
            EXPECT_NE(logged.Lines()[0].find(std::string("size \"") + size +
                                             "\" is no count and 2 entries follow; " +
                                             (byEntries ? "all are read" : "none is read")),
                      std::string::npos)
                << logged.Text();
        }
}

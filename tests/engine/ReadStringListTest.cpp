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

// The entries are read whatever the size says: a size that disagrees costs no entry and adds
// none, only one line.
TEST(ReadStringListTest, ReadsEveryEntryWhateverTheSizeSays)
{
    struct Case
    {
        const char* xml;
        std::vector<std::string> after;
        const char* said; // in the one line; null for none
    };
    const Case cases[] = {
        {"<list size=\"3\"><string>a</string><x>b</x><string>c</string></list>", {"a", "b", "c"}, nullptr},
        {"<list size=\"2\"><string>a</string><x>b</x><string>c</string></list>",
         {"a", "b", "c"},
         "size 2 but 3 entries follow; all are read"},
        {"<list size=\"0\"><string>a</string></list>", {"a"}, "size 0 but 1 entry follows; it is read"},
        {"<list size=\"3\"><string>a</string></list>", {"a"}, "size 3 but 1 entry follows; it is read"},
        {"<list><string>a</string></list>", {"a"}, "no size but 1 entry follows; it is read"},
        {"<list/>", {}, nullptr},
        {"<list size=\"2\"><string></string><string>b</string></list>", {"", "b"}, nullptr},
        {"<list size=\"2\"><!-- note --><string>a</string>text<string>b</string></list>",
         {"a", "b"},
         nullptr},
        {"<list size=\"-1\"><string>a</string></list>", {"a"}, "size \"-1\" is no count and 1 entry follows"},
        {"<list size=\"2000000000\"><string>a</string></list>", {"a"}, "size 2000000000 but 1 entry follows"},
        {"<list size=\" 2 \"><string>a</string><string>b</string></list>", {"a", "b"}, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        const TiXmlElement element = Parse(c.xml);
        std::vector<std::string> out = {"old", "x", "y", "z"};
        testsupport::LogCapture logged;
        EXPECT_TRUE(ReadStringList(&element, out));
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
    EXPECT_FALSE(ReadStringList(nullptr, out));
    TiXmlText text("5");
    EXPECT_FALSE(ReadStringList(&text, out));
    EXPECT_EQ(out, std::vector<std::string>{"kept"});
}

// A size with anything left over is no size: one line, and the entries that are there are read,
// so a damaged count costs a room none of its puzzles.
TEST(ReadStringListTest, ASizeThatIsNoWholeNumberReadsTheEntriesPresentWithOneLine)
{
    for (const char* size : {"abc", "4,0", "0x2", "2.5", "1e1", ""})
    {
        SCOPED_TRACE(size);
        const TiXmlElement element = Parse(
            (std::string("<list size=\"") + size + "\"><string>a</string><string>b</string></list>").c_str());
        std::vector<std::string> out = {"old"};
        testsupport::LogCapture logged;
        EXPECT_TRUE(ReadStringList(&element, out));
        EXPECT_EQ(out, (std::vector<std::string>{"a", "b"}));
        ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
        EXPECT_NE(logged.Lines()[0].find(std::string("size \"") + size +
                                         "\" is no count and 2 entries follow; all are read"),
                  std::string::npos)
            << logged.Text();
    }
}

// What the comparison of a file's element with the one a save would write takes for the same:
// meaning, not form. The forms a save may give a value that real puzzle files cannot show (two
// attributes in another order, a rotation written otherwise than any object keeps it) are here;
// the game's own objects are compared through real loads (tests/game/room/EditedRoomTest.cpp).
#include "common/XmlDifference.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace
{
struct Case
{
    const char* what;
    const char* read;
    const char* written;
    const char* difference; // "" when they say the same
};

TEST(XmlDifference, MeaningCountsAndFormDoesNot)
{
    const Case cases[] = {
        {"the same", "<a name=\"x\"><b>1</b></a>", "<a name=\"x\"><b>1</b></a>", ""},
        {"a number in another form", "<float>1</float>", "<float>1.000000</float>", ""},
        {"a float with more digits than a float holds", "<float>0.70710678</float>",
         "<float>0.707107</float>", ""},
        {"attributes in another order", "<list name=\"P\" size=\"2\"/>", "<list size=\"2\" name=\"P\"/>", ""},
        {"comments and blank texts", "<a><!-- why --> <b>x</b> </a>", "<a><b>x</b></a>", ""},
        {"a bool as a number or in capitals", "<a><bool>1</bool><bool>FALSE</bool></a>",
         "<a><bool>true</bool><bool>false</bool></a>", ""},
        {"a rotation negated",
         "<Quat><float>0</float><float>-0.707107</float><float>0</float><float>-0.707107</float></Quat>",
         "<Quat><float>0</float><float>0.707107</float><float>0</float><float>0.707107</float></Quat>", ""},
        {"a rotation not normalised",
         "<Quat><float>0</float><float>0</float><float>3</float><float>3</float></Quat>",
         "<Quat><float>0</float><float>0</float><float>0.707107</float><float>0.707107</float></Quat>", ""},
        {"another tag", "<Platform/>", "<Bar/>", "the file's <Platform> would be saved as <Bar>"},
        {"another text", "<a><float name=\"x\">abc</float></a>", "<a><float name=\"x\">0</float></a>",
         "the file's <float name=\"x\"> \"abc\" would be saved as \"0\""},
        {"another number", "<float>1</float>", "<float>1.001</float>",
         "the file's <float> \"1\" would be saved as \"1.001\""},
        {"a bool that is no bool", "<bool>yes</bool>", "<bool>true</bool>",
         "the file's <bool> \"yes\" would be saved as \"true\""},
        {"another rotation",
         "<Quat name=\"Orientation\"><float>0</float><float>0</float><float>0</float><float>1</float></Quat>",
         "<Quat "
         "name=\"Orientation\"><float>0</float><float>0.1</float><float>0</float><float>0.995</float></Quat>",
         "the file's <Quat name=\"Orientation\"> would be saved as another rotation"},
        {"an element a save leaves out", "<a><b/><Junk/></a>", "<a><b/></a>",
         "the file's <Junk> in <a> would not be saved"},
        {"an element a save adds", "<a><b/></a>", "<a><b/><c name=\"New\"/></a>",
         "a save would add <c name=\"New\"> to the file's <a>"},
        {"an attribute a save leaves out", "<a name=\"x\" id=\"3\"/>", "<a name=\"x\"/>",
         "the file's <a name=\"x\"> id=\"3\" would not be saved"},
        {"another attribute", "<list size=\"2\"/>", "<list size=\"3\"/>",
         "the file's <list> size=\"2\" would be saved as \"3\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TiXmlDocument read, written;
        read.Parse(c.read);
        written.Parse(c.written);
        ASSERT_FALSE(read.Error() || written.Error());
        const common::XmlDifference difference =
            common::XmlFirstDifference(read.RootElement(), written.RootElement());
        EXPECT_EQ(difference.what, c.difference);
        EXPECT_EQ(static_cast<bool>(difference), *c.difference != '\0');
    }
}

// An element its reader already said is damaged counts as the same, whatever it holds; the
// difference named is the first in the file's order.
TEST(XmlDifference, ASkippedElementCountsAsTheSameAndTheFirstDifferenceIsNamed)
{
    TiXmlDocument read, written;
    read.Parse("<a><float name=\"x\">abc</float><Platform/><float name=\"y\">2</float></a>");
    written.Parse("<a><float name=\"x\">0</float><Bar/><float name=\"y\">3</float></a>");
    const TiXmlElement* damaged = read.RootElement()->FirstChildElement();
    const common::XmlDifference difference =
        common::XmlFirstDifference(read.RootElement(), written.RootElement(),
                                   [damaged](const TiXmlNode* node) { return node == damaged; });
    EXPECT_EQ(difference.read, damaged->NextSiblingElement());
    EXPECT_EQ(difference.what, "the file's <Platform> would be saved as <Bar>");
}
} // namespace

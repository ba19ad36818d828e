// The rule for names players give their files: what it accepts, why it refuses, and that an
// accepted name always makes a safe file name.
#include "game/files/ValidateFileBaseName.h"

#include "game/files/IsSafeFileName.h"

#include <gtest/gtest.h>

#include <string>

using QUORB::FileBaseNameFault;
using QUORB::ValidateFileBaseName;

// The refused character is the first one no name may hold, whole: both bytes of "é", one byte
// that is no UTF-8.
TEST(ValidateFileBaseNameTest, AcceptsPlainShortNamesAndSaysWhyOthersAreRefused)
{
    const struct
    {
        std::string name;
        FileBaseNameFault fault;
        std::string refused;
    } cases[] = {
        {"MyProfile", FileBaseNameFault::None, ""},
        {"Player2", FileBaseNameFault::None, ""},
        {"a", FileBaseNameFault::None, ""},
        {"Ann Lee-Ray_2", FileBaseNameFault::None, ""},
        {"x y", FileBaseNameFault::None, ""},
        {"0123456789abcdef", FileBaseNameFault::None, ""}, // 16 characters
        {"", FileBaseNameFault::Empty, ""},
        {"0123456789abcdefg", FileBaseNameFault::TooLong, ""},
        {" x", FileBaseNameFault::SpaceAtEnd, ""},
        {"x ", FileBaseNameFault::SpaceAtEnd, ""},
        {" ", FileBaseNameFault::SpaceAtEnd, ""},
        {" x/", FileBaseNameFault::BadCharacter, "/"},
        {"../x", FileBaseNameFault::BadCharacter, "."},
        {"..", FileBaseNameFault::BadCharacter, "."},
        {"a/b", FileBaseNameFault::BadCharacter, "/"},
        {"a\\b", FileBaseNameFault::BadCharacter, "\\"},
        {"a:b", FileBaseNameFault::BadCharacter, ":"},
        {"a.b", FileBaseNameFault::BadCharacter, "."},
        {"a*", FileBaseNameFault::BadCharacter, "*"},
        {"tab\there", FileBaseNameFault::BadCharacter, "\t"},
        {std::string("nul\0x", 5), FileBaseNameFault::BadCharacter, std::string(1, '\0')},
        {"caf\xC3\xA9", FileBaseNameFault::BadCharacter, "\xC3\xA9"}, // not ASCII
        {"Zyx_Quiet-1\u00F6", FileBaseNameFault::BadCharacter, "\u00F6"},
        {"a\U0001F600b", FileBaseNameFault::BadCharacter, "\U0001F600"},
        {"a\xFF\xC3\xA9", FileBaseNameFault::BadCharacter, "\xFF"}, // no UTF-8: one byte
        {"`x", FileBaseNameFault::BadCharacter, "`"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("\"" + c.name + "\"");
        EXPECT_EQ(ValidateFileBaseName(c.name), c.fault);
        EXPECT_EQ(QUORB::FirstRefusedCharacter(c.name), c.refused);
        if (c.fault == FileBaseNameFault::None)
        {
            EXPECT_TRUE(QUORB::IsSafeFileName(c.name + ".xml"));
        }
    }
}

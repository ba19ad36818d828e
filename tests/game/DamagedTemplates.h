// A player's room built from the committed Tutorial ("Mine.xml" and "Mine_Puzzle_0.xml" to
// "Mine_Puzzle_3.xml": anchors, star objects with their widget data, platforms, bars and
// objectives) and the committed object templates damaged one attribute at a time, as a bad copy
// or a damaged disk leaves them, for the tests of what the game reads and saves then.
#pragma once

#include "TestSupport.h"

#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>

namespace damagedtemplates
{
inline std::string ReadRepoFile(const std::string& relative)
{
    std::ifstream in(testsupport::RepoPath(relative), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every occurrence of `from` in `text` replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The Tutorial's room file and puzzles as the player's room "Mine.xml", into a world's files.
inline void AddTutorialAsMine(std::map<std::string, std::string>& files)
{
    files["files/rooms/Mine.xml"] =
        Replaced(ReadRepoFile("data/files/rooms/Tutorial.xml"), "Tutorial_", "Mine_");
    for (int face = 0; face < 4; ++face)
    {
        const std::string name = "_Puzzle_" + std::to_string(face) + ".xml";
        files["files/puzzles/Mine" + name] = ReadRepoFile("data/files/puzzles/Tutorial" + name);
    }
}

// One committed template whose component list says another size.
struct Damage
{
    const char* name;         // for the test's name
    const char* templateFile; // below files/xmlfiles/
    const char* size;         // the list's "size" as the damaged file holds it
};

inline void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

// The damaged template's text, by its path in a world's files.
inline std::pair<std::string, std::string> DamagedTemplate(const Damage& damage)
{
    const std::string file = std::string("files/xmlfiles/") + damage.templateFile;
    const std::string text = ReadRepoFile("data/" + file);
    const std::string list = "<list name=\"Components\" size=\"";
    const std::size_t at = text.find(list);
    if (at == std::string::npos)
        return {file, text};
    const std::size_t end = text.find('"', at + list.size());
    std::string damaged = text;
    damaged.replace(at + list.size(), end - at - list.size(), damage.size);
    return {file, damaged};
}
} // namespace damagedtemplates

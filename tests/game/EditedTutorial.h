// The committed Tutorial as the player's room "Mine.xml" (DamagedTemplates.h) with its files
// edited by hand: the ways that leave every object as it was (numbers in other forms, a rotation
// written otherwise, comments), and the ways that make the game read less than the file holds or
// something else (an element beside the record, a kind word naming another kind), for the tests
// of which files the game reads whole and keeps.
#pragma once

#include "DamagedTemplates.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace editedtutorial
{
// One text replaced by another in every place a file holds it.
struct Change
{
    int face; // the puzzle file Mine_Puzzle_<face>.xml; -1 for the room file Mine.xml
    std::string from;
    std::string to;
};

struct Edit
{
    const char* name; // for the test's name
    std::vector<Change> changes;
    // The file the game keeps as it is and why ("read in part (...)"), as a refusal to save over
    // it names them; empty for an edit the game reads whole.
    std::string keptFile;
    std::string why;
    const char* line; // among the lines the load writes; "" for none
};

inline void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

inline std::string FileOf(int face)
{
    return face < 0 ? "files/rooms/Mine.xml" : "files/puzzles/Mine_Puzzle_" + std::to_string(face) + ".xml";
}

// The edited Tutorial as "Mine.xml" and its four puzzles, into a world's files.
inline void AddEditedTutorialAsMine(std::map<std::string, std::string>& files, const Edit& edit)
{
    damagedtemplates::AddTutorialAsMine(files);
    for (const Change& change : edit.changes)
    {
        std::string& text = files[FileOf(change.face)];
        const std::string before = text;
        text = damagedtemplates::Replaced(text, change.from, change.to);
        if (text == before)
            text += "<!-- the edit found nothing to change: " + change.from + " -->";
    }
}

inline const char* const kPlatform = "<string name=\"Type\">Platform</string><Platform>";
inline const char* const kStar = "<string name=\"Type\">QUORB</string><QUORB>";
inline const char* const kTimer = "<int name=\"ObjectiveID\">8</int><TimeLimit>";

// The edits a save may write over: each object is read as its file describes it.
inline std::vector<Edit> WholeEdits()
{
    return {
        {"AsShipped", {}, "", "", ""},
        {"NumbersInOtherForms",
         {{0, "<float name=\"x\">1</float>", "<float name=\"x\">1.000000</float>"},
          {0, ">0.707107<", ">0.70710678<"},
          {2, ">7.566373<", ">7.56637312<"},
          {0, "<bool name=\"HasObjective\">false</bool>", "<bool name=\"HasObjective\">0</bool>"},
          {0, "<bool name=\"CollideWithQUORB\">true</bool>", "<bool name=\"CollideWithQUORB\">TRUE</bool>"}},
         "",
         "",
         ""},
        // The same turns: negated on the front face, not normalised on the back.
        {"RotationsInOtherForms",
         {{0,
           "<float name=\"y\">0.707107</float><float name=\"z\">0</float><float name=\"w\">0.707107</float>",
           "<float name=\"y\">-0.707107</float><float name=\"z\">0</float><float "
           "name=\"w\">-0.707107</float>"},
          {2,
           "<float name=\"y\">-0.707107</float><float name=\"z\">0</float><float name=\"w\">0.707107</float>",
           "<float name=\"y\">-3</float><float name=\"z\">0</float><float name=\"w\">3</float>"}},
         "",
         "",
         ""},
        {"CommentsAndBlanks",
         {{1, "<Quat name=\"Orientation\">", "<Quat name=\"Orientation\"> <!-- turned to the face -->\n   "},
          {1, "<bool name=\"HasWidgetData\">", "<!-- no data of its own -->\n<bool name=\"HasWidgetData\">"}},
         "",
         "",
         ""},
    };
}

// The edits that leave the game less than the file holds, or something else: the file is kept.
inline std::vector<Edit> PartEdits()
{
    const std::string element = "read in part (1 unknown element left out)";
    const std::string object = "read in part (1 object not built as described)";
    return {
        {"JunkBeforeThePuzzle",
         {{0, "<File>", "<File><Junk/>"}},
         "Mine_Puzzle_0.xml",
         element,
         "<Junk> beside the <Puzzle> record is left out"},
        {"AVersionBeforeThePuzzle",
         {{0, "<File>", "<File><string name=\"Version\">2</string>"}},
         "Mine_Puzzle_0.xml",
         element,
         "<string name=\"Version\"> beside the <Puzzle> record is left out"},
        {"AnEmptyPuzzleBeforeThePuzzle",
         {{0, "<File>", "<File><Puzzle/>"}},
         "Mine_Puzzle_0.xml",
         element,
         "<Puzzle> beside the <Puzzle> record is left out"},
        {"JunkAfterThePuzzle",
         {{3, "</File>", "<Junk/></File>"}},
         "Mine_Puzzle_3.xml",
         element,
         "<Junk> beside the <Puzzle> record is left out"},
        {"JunkBeforeTheRoom",
         {{-1, "<File>", "<File><Junk/>"}},
         "Mine.xml",
         element,
         "<Junk> beside the <RoomData> record is left out"},
        {"APlatformTypedBar",
         {{2, kPlatform, "<string name=\"Type\">Bar</string><Platform>"}},
         "Mine_Puzzle_2.xml",
         object,
         "is not built as described: the file's <Platform> would be saved as <Bar>"},
        {"TheStarTypedMagnet",
         {{0, kStar, "<string name=\"Type\">Magnet</string><QUORB>"}},
         "Mine_Puzzle_0.xml",
         object,
         "is not built as described: the file's <QUORB> would be saved as <Magnet>"},
        {"TheTimerNamedALocation",
         {{1, kTimer, "<int name=\"ObjectiveID\">1</int><TimeLimit>"}},
         "Mine_Puzzle_1.xml",
         object,
         "is not built as described: the file's <TimeLimit> would be saved as <GetToLocation>"},
    };
}
} // namespace editedtutorial

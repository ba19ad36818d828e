// The settings that survive between runs in "QUORBSettings.xml" under XML_PATH: the graphics
// quality, the GUI skins, which room files are the game's own and which the player made, and the
// last profile used. The game holds one record; it is read once at start-up and written by
// "saveroom" and when the player quits.
#pragma once

#include "platform/d3dx9.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TiXmlNode;

namespace QUORB
{
// A room file the game knows; a locked room is not loaded by "loadroom".
struct RoomEntry
{
    std::string name;
    bool locked = false;
};

// The five colours of a GUI skin, in the order of the GUI's skin colours.
using GameSkinColors = std::array<plat::D3DXCOLOR, 5>;

// The file: root "File" holding "QUORBSettings", whose children are, in this order and each
// named in its "name" attribute: string "GraphicsQuality"; list "GameSkins" of "GameSkin"
// elements; uint "NumRoomsMadeByUs" and that many string "RoomFileName"; uint
// "NumRoomsMadeByPlayer" and that many; string "LastUsedProfile".
struct QUORBSettings
{
    static const char* const kFileName; // "QUORBSettings.xml"

    // Appends "QUORBSettings" in the file's order; the counts are the lists' sizes. False,
    // writing nothing, for a null or non-element parent.
    static bool Write(TiXmlNode* parent, const QUORBSettings& settings);
    // Reads the record from its element over `settings`: the fields by their names, each room
    // list by its "RoomFileName" entries whatever its count says (a count that is missing, no
    // number or other than the names present is one line). A field the file lacks keeps the
    // record's value, which `fallback` names in the lines ("the shipped settings"); a skin without
    // a name is skipped, one with unreadable colours takes the record's skin of its name if there
    // is one, a second skin of a name keeps the first; a room name or last profile that is no
    // safe file name is left out. Each of these is one line and marks the record partlyRead,
    // since saving it would lose what the file held. The rooms made by us are filed in the room
    // map locked, the player's rooms are not filed there. False, nothing read, for a null or
    // non-element node; otherwise whether the record was read whole.
    static bool Read(const TiXmlNode* node, QUORBSettings& settings, const char* fallback = "the defaults");

    std::map<std::string, std::unique_ptr<GameSkinColors>> m_gameSkins;
    std::string GraphicsQuality = "Medium"; // "Low", "Medium" or "High"
    std::map<std::string, RoomEntry> m_roomMap;
    std::string LastUsedProfile;
    std::vector<std::string> m_roomsMadeByUs;
    std::vector<std::string> m_roomsMadeByPlayer;
    // Its file could not be read whole (a field missing or unreadable, something left out, or a
    // file that is there but no settings file at all): saving over it loses what could not be
    // read, so the game does so only once the player has changed the settings.
    bool partlyRead = false;
    // Its file is there but nothing of it could be read (not XML, UTF-16, nested too deep, a root
    // holding text but no settings record): the record is the shipped settings, and the file,
    // which may hold all the player's, is never saved over. Such a record is partlyRead as well.
    // A file that holds nothing (no bytes, white space, a root holding no element and no text) is
    // read as a missing one is, and saved over by the next save.
    bool unreadable = false;
};

// Reads the settings file into a fresh record. With `shippedPath` (the game's
// data/files/xmlfiles/QUORBSettings.xml) that file is read first, so whatever the player's file
// lacks or cannot give comes from the shipped settings, skins included; without it, from the
// defaults ("Medium", no skins, empty lists). True when the player's file was read whole; a file
// that is missing or holds nothing is false without marking the record partlyRead, one that is
// there but could not be read whole marks it, and one that could not be read at all marks it
// unreadable too. Each fault is one line in the log naming the file.
bool LoadSettingsFile(QUORBSettings& settings, const std::string& path,
                      const std::string& shippedPath = std::string());
// Writes the record as the settings file through an atomic save, so a failed write leaves the
// old file. False (one line in the log) when it could not be written.
bool SaveSettingsFile(const QUORBSettings& settings, const std::string& path);
// The bytes SaveSettingsFile writes, for a group of files saved together; false when the record
// does not write.
bool SettingsFileBytes(const QUORBSettings& settings, std::string& bytes);
} // namespace QUORB

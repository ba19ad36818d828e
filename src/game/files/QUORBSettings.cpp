#include "game/files/QUORBSettings.h"

#include "common/FaultTally.h"
#include "common/XmlFile.h"
#include "common/XmlListWalk.h"
#include "common/XmlQuietNumbers.h"
#include "common/XmlUtil.h"
#include "engine/gfx/gui/GameSkin.h"
#include "game/files/GameFileRecord.h"
#include "game/files/GameFileReport.h"
#include "game/files/IsSafeFileName.h"
#include "game/files/SaveXmlAtomically.h"
#include "platform/files.h"
#include "platform/log.h"

#include <tinyxml.h>

#include <cstdint>

namespace QUORB
{
const char* const QUORBSettings::kFileName = "QUORBSettings.xml";

namespace
{
// The reader the lines about a settings record name, its helpers' included.
const char* const kReader = "QUORBSettings::Read";

// A reading of one settings record: what the fields the file lacks keep (in the game the
// shipped settings', else the defaults'), and whether the file gave less than it held.
struct Reading
{
    const char* fallback = "the defaults";
    bool partly = false;

    // One line about something of the file that is lost (left out, or kept from the fallback).
    void Lost(const TiXmlNode* node, const std::string& what)
    {
        ReportGameFileFault(kReader, node, what);
        partly = true;
    }
};

// One of the two room lists: its count and the room names after it. The game writes the
// settings back, so the names present are read whatever the count says (XmlListRule::Entries).
struct RoomList
{
    explicit RoomList(const char* name)
        : countName(name), walk(XmlListRule::Entries, XmlListCount(), name, "room name", "room names")
    {
    }

    const char* countName;
    XmlListWalk walk; // its entries: the "RoomFileName" elements, usable or not
    std::vector<std::string> names;
    const TiXmlNode* past = nullptr; // the first entry past the walk's bound
};

// A room name entry of the current list: kept when it is a usable file name.
void ReadRoomName(const TiXmlNode* node, RoomList& list, Reading& reading)
{
    if (!list.walk.Take())
    {
        list.past = list.past != nullptr ? list.past : node;
        return;
    }
    std::string name;
    XmlReadString(node, &name);
    if (!IsSafeFileName(name))
    {
        reading.Lost(node,
                     "the room name " + QuotedForLine(name) + " is no usable file name; it is left out");
        return;
    }
    list.names.push_back(name);
}

// Takes the list's names into `names`, with the walk's one line when its count does not say how
// many there are; a list with neither count nor names is missing and `names` keeps the
// fallback's.
void TakeRoomList(const TiXmlNode* record, const RoomList& list, std::vector<std::string>& names,
                  Reading& reading)
{
    if (list.walk.Count().node == nullptr && list.walk.Present() == 0)
    {
        reading.Lost(record, std::string("no ") + list.countName + " and no room names after it; the " +
                                 std::to_string(names.size()) + " room(s) of " + reading.fallback +
                                 " are used");
        return;
    }
    names = list.names;
    if (list.past != nullptr)
        reading.partly = true;
    list.walk.Report(kReader, list.past != nullptr ? list.past : record, ReportGameFileFault);
}

// The "GameSkins" list into the skin map, by the skins present whatever its size says (the game
// writes the settings back: XmlListRule::Entries). A skin that does not read is taken from the
// fallback's skins when they have one of its name; an element that is no list (XmlIsList) leaves
// the fallback's skins.
void ReadSkins(const TiXmlNode* list, QUORBSettings& settings, Reading& reading)
{
    if (!XmlIsList(list))
    {
        reading.Lost(list, "GameSkins is no list of skins; the " +
                               std::to_string(settings.m_gameSkins.size()) + " skin(s) of " +
                               reading.fallback + " are used");
        return;
    }
    std::map<std::string, std::unique_ptr<GameSkinColors>> skins;
    XmlListWalk walk(XmlListRule::Entries, XmlReadListSizeCount(list), "GameSkins size", "skin", "skins");
    XmlWalkEntries(
        walk, XmlFirstChildElement(list),
        [&](const TiXmlNode* child)
        {
            std::string name;
            auto colors = std::make_unique<GameSkinColors>();
            if (!XmlReadNameAttribute(child, &name) || name.empty())
            {
                reading.Lost(child, "a game skin has no name; it is skipped");
                return;
            }
            bool readable = false;
            {
                const common::XmlQuietNumbers quiet; // the line below is the one about the skin
                readable = dorvo::gfx::ReadGameSkin(child, colors->data());
            }
            if (!readable)
            {
                const auto kept = settings.m_gameSkins.find(name);
                const bool replaced = kept != settings.m_gameSkins.end() && skins.count(name) == 0;
                reading.Lost(child, "the game skin " + QuotedForLine(name) + " has unreadable colours; " +
                                        (replaced ? std::string("the one of ") + reading.fallback + " is used"
                                                  : std::string("it is skipped")));
                if (replaced)
                    skins.emplace(name, std::move(kept->second));
                return;
            }
            if (!skins.emplace(name, std::move(colors)).second)
                reading.Lost(child, "a second game skin " + QuotedForLine(name) + "; the first is kept");
        });
    if (walk.Taken() < walk.Present())
        reading.partly = true;
    walk.Report(kReader, list, ReportGameFileFault);
    settings.m_gameSkins = std::move(skins);
}
} // namespace

bool QUORBSettings::Write(TiXmlNode* parent, const QUORBSettings& settings)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element("QUORBSettings");
    XmlWriteString(&element, settings.GraphicsQuality, "GraphicsQuality");
    TiXmlNode* skins =
        XmlWriteListElement(&element, "GameSkins", static_cast<int>(settings.m_gameSkins.size()));
    for (const auto& skin : settings.m_gameSkins)
        dorvo::gfx::WriteGameSkin(skins, skin.second->data(), skin.first);
    XmlWriteUint(&element, static_cast<unsigned int>(settings.m_roomsMadeByUs.size()), "NumRoomsMadeByUs");
    for (const std::string& room : settings.m_roomsMadeByUs)
        XmlWriteString(&element, room, "RoomFileName");
    XmlWriteUint(&element, static_cast<unsigned int>(settings.m_roomsMadeByPlayer.size()),
                 "NumRoomsMadeByPlayer");
    for (const std::string& room : settings.m_roomsMadeByPlayer)
        XmlWriteString(&element, room, "RoomFileName");
    XmlWriteString(&element, settings.LastUsedProfile, "LastUsedProfile");
    return parent->InsertEndChild(element) != nullptr;
}

bool QUORBSettings::Read(const TiXmlNode* node, QUORBSettings& settings, const char* fallback)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    Reading reading;
    reading.fallback = fallback != nullptr ? fallback : "the defaults";
    // The fields by their names, the room names into the list whose count came before them (the
    // first before either), so a field missing or damaged costs no other.
    const TiXmlNode* quality = nullptr;
    const TiXmlNode* skins = nullptr;
    const TiXmlNode* lastUsed = nullptr;
    RoomList lists[2] = {RoomList("NumRoomsMadeByUs"), RoomList("NumRoomsMadeByPlayer")};
    RoomList* current = &lists[0];
    for (const TiXmlNode* child = XmlFirstChildElement(element); child != nullptr;
         child = XmlNextSiblingElement(child))
    {
        std::string name;
        XmlReadNameAttribute(child, &name);
        if (name == "RoomFileName")
        {
            ReadRoomName(child, *current, reading);
            continue;
        }
        RoomList* counted = nullptr;
        for (RoomList& list : lists)
            if (name == list.countName)
                counted = &list;
        if (counted != nullptr && counted->walk.Count().node == nullptr)
        {
            counted->walk.SetCount(XmlReadCountElement(child)); // its line is TakeRoomList's
            current = counted;
            continue;
        }
        const TiXmlNode** field = name == "GraphicsQuality"   ? &quality
                                  : name == "GameSkins"       ? &skins
                                  : name == "LastUsedProfile" ? &lastUsed
                                                              : nullptr;
        if (counted != nullptr || (field != nullptr && *field != nullptr))
            reading.Lost(child, "a second " + name + "; the first is kept");
        else if (field == nullptr)
            reading.Lost(child, "<" + child->ValueStr() + "> " +
                                    (name.empty() ? std::string("has no field name")
                                                  : "names no setting " + QuotedForLine(name)) +
                                    "; it is skipped");
        else
            *field = child;
    }

    if (quality != nullptr)
        XmlReadString(quality, &settings.GraphicsQuality); // an empty one keeps the fallback's
    else
        reading.Lost(element, std::string("no GraphicsQuality; ") + QuotedForLine(settings.GraphicsQuality) +
                                  " of " + reading.fallback + " is used");
    if (skins != nullptr)
        ReadSkins(skins, settings, reading);
    else
        reading.Lost(element, "no GameSkins list; the " + std::to_string(settings.m_gameSkins.size()) +
                                  " skin(s) of " + reading.fallback + " are used");
    TakeRoomList(element, lists[0], settings.m_roomsMadeByUs, reading);
    TakeRoomList(element, lists[1], settings.m_roomsMadeByPlayer, reading);
    if (lastUsed != nullptr)
    {
        settings.LastUsedProfile.clear();
        XmlReadString(lastUsed, &settings.LastUsedProfile);
        // The last profile is loaded by name from the profile folder: one that could leave it is
        // forgotten (the player is asked for a profile, as at the first start).
        if (!settings.LastUsedProfile.empty() && !IsSafeFileName(settings.LastUsedProfile))
        {
            reading.Lost(lastUsed, "the last profile " + QuotedForLine(settings.LastUsedProfile) +
                                       " is no usable file name; no profile is loaded");
            settings.LastUsedProfile.clear();
        }
    }
    else
        reading.Lost(element, std::string("no LastUsedProfile; ") + QuotedForLine(settings.LastUsedProfile) +
                                  " of " + reading.fallback + " is used");
    settings.m_roomMap.clear();
    for (const std::string& room : settings.m_roomsMadeByUs)
        settings.m_roomMap.emplace(room, RoomEntry{room, true});
    settings.partlyRead = reading.partly;
    return !reading.partly;
}

namespace
{
// Whether the text holds nothing but markup and white space: TinyXML stops without a word at
// text outside every element ("<File/>junk"), which the parsed document then does not show.
bool OnlyMarkup(const std::string& text)
{
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size())
    {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++at;
        else if (text.compare(at, 4, "<!--") == 0)
        {
            const std::size_t end = text.find("-->", at + 4);
            at = end == std::string::npos ? text.size() : end + 3;
        }
        else if (c == '<')
        {
            // A tag or a declaration, up to its '>' outside quotes.
            char quote = 0;
            for (++at; at < text.size() && (quote != 0 || text[at] != '>'); ++at)
                if (quote == 0 && (text[at] == '"' || text[at] == '\''))
                    quote = text[at];
                else if (quote != 0 && text[at] == quote)
                    quote = 0;
            ++at;
        }
        else
            return false;
    }
    return true;
}

// Whether a parsed settings file holds nothing a save would lose: declarations, comments and at
// most one element, its root, holding comments alone (no save keeps comments or the root's
// attributes of any file), and nothing outside the markup. `text` is what was parsed.
bool HoldsNothing(const TiXmlDocument& document, const std::string& text)
{
    int elements = 0;
    for (const TiXmlNode* node = document.FirstChild(); node != nullptr; node = node->NextSibling())
        if (node->ToElement() != nullptr ? ++elements > 1
                                         : node->ToComment() == nullptr && node->ToDeclaration() == nullptr)
            return false; // a second element, text, or markup the reader does not know
    if (const TiXmlElement* root = document.RootElement())
        for (const TiXmlNode* child = root->FirstChild(); child != nullptr; child = child->NextSibling())
            if (child->ToComment() == nullptr)
                return false;
    return OnlyMarkup(text);
}

// Reads the file over the record (see QUORBSettings::Read); a file that is there but cannot be
// read at all leaves the record and marks it partly read and unreadable. One that holds nothing
// (no bytes, white space, an empty root) is read as a missing one is: the next save writes it.
bool ReadSettingsFile(QUORBSettings& settings, const std::string& path, const char* fallback)
{
    common::FaultTally tally("LoadSettingsFile", path); // a flood of one fault is a few lines
    TiXmlDocument document;
    std::string text;
    std::string error;
    const bool read = plat::ReadDataFile(path, plat::DataKind::Text, text, error);
    // White space alone TinyXML refuses as an empty document.
    const bool blank = read && text.find('<') == std::string::npos && OnlyMarkup(text);
    if (!blank && (!read || !XmlParseText(text, path, document, error)))
    {
        DORVO_LOG("LoadSettingsFile: %s; %s are used", error.c_str(), fallback);
        settings.partlyRead = plat::FileExists(path);
        settings.unreadable = settings.partlyRead;
        return false;
    }
    if (blank || HoldsNothing(document, text))
    {
        plat::NoteReadWhole(path); // nothing in it to lose
        DORVO_LOG("LoadSettingsFile: %s: the file holds no settings; %s are used, and the next save writes "
                  "them",
                  path.c_str(), fallback);
        return false;
    }
    document.SetValue(path); // what the lines about its elements say
    const TiXmlElement* root = document.RootElement();
    const GameFileRecord found = FindGameFileRecord(document, "QUORBSettings", "LoadSettingsFile");
    const TiXmlElement* record = found.element;
    if (record == nullptr)
    {
        ReportGameFileFault("LoadSettingsFile",
                            root != nullptr ? static_cast<const TiXmlNode*>(root) : &document,
                            std::string("the file holds no settings record; ") + fallback + " are used");
        settings.partlyRead = true;
        settings.unreadable = true;
        return false;
    }
    // The settings' own rule: a damaged value costs only that value, so a file whose record was
    // found may be saved over (one read in part once the player changes a setting).
    plat::NoteReadWhole(path);
    QUORBSettings::Read(record, settings, fallback);
    // Like a field the record does not know: it costs itself alone, and the file is kept until
    // the player changes a setting.
    if (found.leftOut > 0)
        settings.partlyRead = true;
    return !settings.partlyRead;
}
} // namespace

bool LoadSettingsFile(QUORBSettings& settings, const std::string& path, const std::string& shippedPath)
{
    settings = QUORBSettings();
    const char* fallback = "the defaults";
    if (!shippedPath.empty())
    {
        ReadSettingsFile(settings, shippedPath, fallback);
        fallback = "the shipped settings";
    }
    settings.partlyRead = false;
    settings.unreadable = false;
    return ReadSettingsFile(settings, path, fallback);
}

bool SettingsFileBytes(const QUORBSettings& settings, std::string& bytes)
{
    TiXmlDocument document;
    document.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    TiXmlNode* root = document.InsertEndChild(TiXmlElement("File"));
    if (!QUORBSettings::Write(root, settings))
        return false;
    XmlKeepTexts(root);
    return XmlDocumentBytes(document, bytes);
}

bool SaveSettingsFile(const QUORBSettings& settings, const std::string& path)
{
    std::string bytes;
    if (!SettingsFileBytes(settings, bytes))
        return false;
    std::string error;
    if (!plat::SaveRunFile(path, bytes, plat::SaveKind::Data, error))
    {
        DORVO_LOG("SaveSettingsFile: %s; the old file is kept", error.c_str());
        return false;
    }
    return true;
}
} // namespace QUORB

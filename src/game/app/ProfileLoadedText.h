// What the game says of a profile it loaded, in the message window: "Profile Ana loaded." for one
// whose file it read whole, "Profile Ana loaded in part: its file is kept as it is." for one whose
// file it could read only in part (Profile::partlyRead: never saved over). The name shown is the
// profile file's, without ".xml". Every road that loads a profile says the second
// (CQUORB::LoadProfile); the first only the create-profile panel, whose "Create" on a name that
// has its file loads that profile instead of making one.
#pragma once

#include <string>

namespace QUORB
{
struct Profile;

std::string ProfileLoadedText(const Profile& profile);
// The profile's name as the player knows it: its file's name without ".xml".
std::string ProfileShownName(const Profile& profile);
} // namespace QUORB

/*
 * Builds the message-window text for a loaded profile from the profile's file name and whether
 * that file was read only in part.
 */
#include "game/app/ProfileLoadedText.h"

#include "game/files/IsSafeFileName.h"
#include "game/files/Profile.h"

namespace QUORB
{
std::string ProfileShownName(const Profile& profile)
{
    const std::string& file = profile.name;
    // The four characters dropped are the extension, so "Ana.xml" shows as "Ana"; a name without
    // it is shown whole.
    return HasXmlExtension(file) ? file.substr(0, file.size() - 4) : file;
}

std::string ProfileLoadedText(const Profile& profile)
{
    return "Profile " + ProfileShownName(profile) +
           (profile.partlyRead ? " loaded in part: its file is kept as it is." : " loaded.");
}
} // namespace QUORB

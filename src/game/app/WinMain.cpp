#include "game/app/WinMain.h"

#include "common/ConsoleInterface.h"
#include "engine/RunApplication.h"
#include "game/app/CEngineLoader.h"
#include "game/app/CQUORBApp.h"
#include "platform/run_folder_lock.h"

#include <memory>
#include <string>

namespace QUORB
{
const char kXmlDataPath[] = "../../../../data/files/xmlfiles/";

int WinMain(plat::HINSTANCE, plat::HINSTANCE, const char*, int)
{
    // One copy of the game per run folder, taken before anything is written: a second copy ends
    // here, having written nothing (not even the log).
    const plat::RunFolderLock runFolder;
    if (runFolder.TakenByAnother())
    {
        const std::wstring text = L"QUORB is already running from the folder " +
                                  plat::ToWide(runFolder.Folder()) +
                                  L".\nClose it before starting the game again.";
        plat::MessageBoxW(nullptr, text.c_str(), L"Error", plat::MB_OK);
        return 1;
    }
    // From the first line on, what the program says about itself is kept in the run folder's
    // "Log.xml" as well.
    common::ConsoleInterface::Instance().GetLog().TakeLogLines();
    auto app = std::make_unique<CQUORBApp>();
    CEngineLoader loader;
    const std::string configPath = std::string(kXmlDataPath) + "dorvo_engine_config.xml";
    return dorvo::RunApplication(std::move(app), loader, configPath);
}
} // namespace QUORB

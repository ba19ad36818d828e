// The render states the device model keeps, one value per state, with the defaults after creation
// and reset and the checks of a state and its value. The device (DeviceBase) owns one.
#pragma once

#include "platform/d3d9.h"

#include <array>

namespace plat::detail
{
// The render states the device knows, with their values after creation and reset.
struct RenderStateTable
{
    std::array<DWORD, 256> values{};
    // The states the device knows and their defaults; autoDepth gives D3DRS_ZENABLE true.
    void SetDefaults(bool autoDepth);
    static bool IsKnown(D3DRENDERSTATETYPE state);
    static bool IsValidValue(D3DRENDERSTATETYPE state, DWORD value);
};
} // namespace plat::detail

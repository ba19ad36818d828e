/*
 * Keeps one value for each of 256 render-state numbers and knows nine of them. SetDefaults clears
 * the table and sets those nine, IsKnown names the same nine, and IsValidValue checks a value for
 * a given state.
 */
#include "platform/render_state_table.h"

namespace plat::detail
{
void RenderStateTable::SetDefaults(bool autoDepth)
{
    // Cleared first, so after a reset every state outside the nine reads 0, not whatever was set
    // before.
    values.fill(0);
    values[D3DRS_ZENABLE] = autoDepth ? D3DZB_TRUE : D3DZB_FALSE;
    values[D3DRS_FILLMODE] = D3DFILL_SOLID;
    values[D3DRS_ZWRITEENABLE] = 1;
    values[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    values[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    values[D3DRS_CULLMODE] = D3DCULL_CCW;
    values[D3DRS_ALPHABLENDENABLE] = 0;
    values[D3DRS_CLIPPLANEENABLE] = 0;
    values[D3DRS_MULTISAMPLEANTIALIAS] = 1;
}

bool RenderStateTable::IsKnown(D3DRENDERSTATETYPE state)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
    case D3DRS_FILLMODE:
    case D3DRS_ZWRITEENABLE:
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_CULLMODE:
    case D3DRS_ALPHABLENDENABLE:
    case D3DRS_CLIPPLANEENABLE:
    case D3DRS_MULTISAMPLEANTIALIAS:
        return true;
    }
    return false;
}

bool RenderStateTable::IsValidValue(D3DRENDERSTATETYPE state, DWORD value)
{
    switch (state)
    {
    case D3DRS_ZENABLE:
        return value == D3DZB_FALSE || value == D3DZB_TRUE;
    case D3DRS_FILLMODE:
        return value >= D3DFILL_POINT && value <= D3DFILL_SOLID;
    case D3DRS_CULLMODE:
        return value >= D3DCULL_NONE && value <= D3DCULL_CCW;
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
        return value >= D3DBLEND_ZERO && value <= D3DBLEND_INVDESTCOLOR;
    case D3DRS_CLIPPLANEENABLE:
        // A mask with one bit for each plane: any bit at or above kMaxClipPlanes fails.
        return value < (1u << kMaxClipPlanes);
    default:
        // ZWRITEENABLE, ALPHABLENDENABLE and MULTISAMPLEANTIALIAS take any value, and a state
        // outside the nine takes none.
        return IsKnown(state);
    }
}
} // namespace plat::detail

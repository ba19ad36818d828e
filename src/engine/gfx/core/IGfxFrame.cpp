/*
 * Holds the pointer that IGfxFrame::IfAlive hands out and that the frame implementation sets
 * through SetAlive.
 */
#include "engine/gfx/core/IGfxFrame.h"

namespace dorvo
{
namespace gfx
{
namespace
{
IGfxFrame* s_pAlive = nullptr;
} // namespace

IGfxFrame* IGfxFrame::IfAlive()
{
    return s_pAlive;
}

void IGfxFrame::SetAlive(IGfxFrame* frame)
{
    s_pAlive = frame;
}
} // namespace gfx
} // namespace dorvo

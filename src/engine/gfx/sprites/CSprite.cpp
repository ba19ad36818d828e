/*
 * Draws a textured sprite through the shared sprite batch, with named animations whose frames lie
 * as a grid in one texture. Update applies any running interpolations to position, scale, alpha
 * and colour, then advances the current animation's frame by elapsed time. Render turns the
 * current frame into a source rectangle, sets the batch transform from scale, rotation and pivot,
 * and draws. m_pCurrentAnimation points at an entry of m_animations, whose pivot is copied when it
 * becomes current. Position and offset changes are passed down so child sprites take this sprite's
 * absolute position as their offset.
 */
#include "engine/gfx/sprites/CSprite.h"

#include "common/Assert.h"
#include "common/InterpolationMgr.h"
#include "common/math/Matrix4.h"
#include "engine/gfx/core/CTextureHandle.h"
#include "engine/gfx/core/MatrixConvert.h"
#include "engine/gfx/sprites/GuiSkinColors.h"
#include "engine/gfx/sprites/SpriteBatch.h"

#include <tinyxml.h>

#include <climits>

namespace dorvo
{
namespace gfx
{
namespace
{
// The name that clears the current animation.
constexpr char kNullAnimation[] = "null";

// Toward zero, as a cast would, but a value past the int range (or NaN) cannot reach the cast.
int TruncateToInt(float value)
{
    // INT_MAX becomes 2147483648.0f as a float, so the upper check is strict. 3e9 gives INT_MAX,
    // -2.7 gives -2, and NaN fails the first comparison and gives 0 through value != value.
    if (!(value > static_cast<float>(INT_MIN)))
        return value != value ? 0 : INT_MIN;
    if (!(value < static_cast<float>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

math::Matrix4 Translation(float x, float y)
{
    math::Matrix4 m;
    m.SetTranslation(math::Vector3(x, y, 0.0f));
    return m;
}
} // namespace

// A texture handle is made with every sprite, so m_pTexture is used below without a check.
CSprite::CSprite() : m_pTexture(std::make_unique<CTextureHandle>()) {}

CSprite::CSprite(const std::string& textureFile) : CSprite()
{
    SetTexture(textureFile);
}

CSprite::~CSprite()
{
    m_pTexture->Release();
}

// ---- IScreenUnit ------------------------------------------------------------------------------------

bool CSprite::Save(TiXmlNode* node)
{
    // Writes an empty Sprite element under an element node; no state of the sprite is stored in
    // it.
    if (!node || !node->ToElement())
        return false;
    node->LinkEndChild(new TiXmlElement("Sprite"));
    return true;
}

bool CSprite::Load(const TiXmlNode* node)
{
    // Accepts any element and reads nothing from it.
    return node && node->ToElement();
}

void CSprite::Update(int ms)
{
    // The base update runs first, then the interpolated values, then the animation clock by ms.
    IScreenUnit::Update(ms);
    UpdateInterpolations();
    StepFrames(ms);
}

void CSprite::UpdateInterpolations()
{
    // Each slot holds an interpolation id or kNoInterpolation. Position and scale are read as
    // vectors, the rest as floats. A finished interpolation has its last value applied before the
    // slot clears; one the manager no longer knows clears the slot at once.
    common::CInterpolationMgr& manager = common::CInterpolationMgr::Instance();
    for (unsigned which = 0; which < IP_Count; ++which)
    {
        int& id = m_interpolations[which];
        if (id == kNoInterpolation)
            continue;
        bool done = false;
        bool known = false;
        if (which == IP_Position || which == IP_Scale)
        {
            math::Vector3 value;
            known = manager.GetVector3(id, done, value);
            // Position is truncated toward zero, so 12.9 places the sprite at 12.
            if (known && which == IP_Position)
                SetPosition(TruncateToInt(value.x), TruncateToInt(value.y));
            else if (known)
                SetScale(value.x, value.y, value.z);
        }
        else
        {
            float value = 0.0f;
            known = manager.GetFloat(id, done, value);
            // Alpha reaches child sprites too; colour channels stay on this sprite.
            if (known && which == IP_Alpha)
                SetAlpha(value, true);
            else if (known && which == IP_Red)
                m_red = value;
            else if (known && which == IP_Green)
                m_green = value;
            else if (known && which == IP_Blue)
                m_blue = value;
        }
        if (!known || done)
            id = kNoInterpolation;
    }
}

void CSprite::StepFrames(int ms)
{
    // Worked: frameTime 100, 30 ms banked and ms 250 make 280, so steps is 2 and 80 ms stay
    // banked. From frame 4 of 5 a looping strip lands on 6 % 5 = 1, and a non-looping one stops at
    // 4.
    SpriteAnimation* animation = m_pCurrentAnimation;
    // Without a frame time or a frame count there is no next frame to step to.
    if (!animation || animation->paused || animation->frameTime <= 0 || animation->frameCount <= 0)
        return;
    animation->accumulatedTime += ms;
    if (animation->accumulatedTime < animation->frameTime)
        return;
    const int steps = animation->accumulatedTime / animation->frameTime;
    animation->accumulatedTime -= steps * animation->frameTime;
    // Long pauses can add up to many frames; only the position in the strip counts.
    long long frame = static_cast<long long>(animation->currentFrame) + steps;
    // A non-looping strip holds its last frame, which the modulo then leaves unchanged; long long
    // keeps currentFrame plus steps from overflowing first.
    if (!animation->loop && frame >= animation->frameCount)
        frame = animation->frameCount - 1;
    animation->currentFrame = static_cast<int>(frame % animation->frameCount);
}

bool CSprite::FrameRect(plat::RECT& rect) const
{
    const SpriteAnimation* animation = m_pCurrentAnimation;
    // False without an animation or with a non-positive frame size, and Render then draws nothing.
    if (!animation || animation->frameWidth <= 0 || animation->frameHeight <= 0)
        return false;
    GetSourceRect(rect);
    // Frames run left to right from the source point and wrap into the rows below it, as many
    // whole frames a row as fit between the source point and the texture's right edge. When not
    // even one fits (or there is no texture), frame 0 stands.
    const int frame = animation->currentFrame > 0 ? animation->currentFrame : 0;
    const int room = m_textureWidth - animation->sourceX;
    const int perRow = room > 0 ? room / animation->frameWidth : 0;
    if (frame == 0 || perRow == 0)
        return true;
    // Worked: a texture 256 wide, sourceX 0 and frameWidth 64 give perRow 4, so frame 6 is column
    // 2, row 1, moving the rectangle 128 right and one frame height down.
    const int column = frame % perRow;
    const int row = frame / perRow;
    rect.left += column * animation->frameWidth;
    rect.right += column * animation->frameWidth;
    rect.top += row * animation->frameHeight;
    rect.bottom += row * animation->frameHeight;
    return true;
}

void CSprite::Render(double, float)
{
    // An invisible sprite, no frame rectangle, no texture or no batch each skip the draw.
    if (!m_visible)
        return;
    plat::RECT rect;
    if (!FrameRect(rect))
        return;
    plat::IDirect3DTexture9* texture = m_pTexture->GetTexture();
    plat::ID3DXSprite* batch = texture ? GetSpriteBatch() : nullptr;
    if (!batch)
        return;
    // The batch transform is set just before Draw, so this sprite's scale, rotation and pivot
    // apply to its own draw.
    ApplyTransform();
    plat::D3DXCOLOR color;
    GetColor(color);
    // The batch's right and bottom lie one past the frame's last pixel.
    rect.right += 1;
    rect.bottom += 1;
    // Half a pixel back, so each texel lands on one pixel's centre.
    plat::D3DXVECTOR3 center;
    center.x = 0.5f;
    center.y = 0.5f;
    batch->Draw(texture, &rect, &center, nullptr, PackColor(color));
}

void CSprite::SetDepth(int depth)
{
    // Each level below gets one more: children of a sprite at depth 3 sit at 4, theirs at 5.
    m_depth = depth;
    for (auto& child : m_children)
        child.second->SetDepth(depth + 1);
}

void CSprite::SetVisible(bool visible, bool recursive)
{
    // Recursion reaches every child screen unit, not only sprites.
    m_visible = visible;
    if (!recursive)
        return;
    for (auto& child : m_children)
        child.second->SetVisible(visible, true);
}

void CSprite::SetParent(IScreenUnit* parent)
{
    IScreenUnit::SetParent(parent);
    // Through SetOffset, so that children this sprite already has move with it: a tree built
    // from the leaves up draws where it is placed.
    if (const auto* sprite = dynamic_cast<const CSprite*>(parent))
        SetOffset(sprite->GetAbsoluteX(), sprite->GetAbsoluteY());
}

// ---- Further operations ----------------------------------------------------------------------------

void CSprite::ApplyTransform()
{
    // Worked: with pivot (16, 16) and absolute position (100, 50), the first two translations
    // combine to a move by (100, 50). The pivot goes to the origin, is scaled and turned there,
    // and lands at (100, 50).
    plat::ID3DXSprite* batch = GetSpriteBatch();
    if (!batch)
        return;
    const float cx = static_cast<float>(m_centerX);
    const float cy = static_cast<float>(m_centerY);
    math::Matrix4 scale;
    scale.SetScale(math::Vector3(m_scaleX, m_scaleY, m_scaleZ));
    const math::Matrix4 turn = math::Matrix4::RotationYawPitchRoll(m_yaw, m_pitch, m_roll);
    // About the pivot, then the pivot onto the absolute position (right operands act first).
    const math::Matrix4 transform =
        Translation(static_cast<float>(GetAbsoluteX()) - cx, static_cast<float>(GetAbsoluteY()) - cy) *
        Translation(cx, cy) * turn * scale * Translation(-cx, -cy);
    const plat::D3DXMATRIX matrix = ToD3DXMatrix(transform);
    batch->SetTransform(&matrix);
}

void CSprite::SetOffset(const plat::POINT& offset)
{
    SetOffset(offset.x, offset.y);
}

void CSprite::SetOffset(int x, int y)
{
    // Only sprite children move. Each takes this sprite's absolute position, worked out after the
    // new offset, as its own offset and passes it down the same way.
    m_offsetX = x;
    m_offsetY = y;
    for (auto& child : m_children)
        if (auto* sprite = dynamic_cast<CSprite*>(child.second.get()))
            sprite->SetOffset(GetAbsoluteX(), GetAbsoluteY());
}

void CSprite::GetColor(plat::D3DXCOLOR& color) const
{
    // Skin colours replace red, green and blue when enabled and present; the sprite's own alpha is
    // kept either way.
    if (m_useSkinColor && g_GuiSkinColors)
    {
        color = g_GuiSkinColors[SKIN_Sprite];
        color.a = m_alpha;
        return;
    }
    color = plat::D3DXCOLOR(m_red, m_green, m_blue, m_alpha);
}

float CSprite::GetWidth() const
{
    // One frame's size, scaled; 0 without a current animation.
    return m_pCurrentAnimation ? static_cast<float>(m_pCurrentAnimation->frameWidth) * m_scaleX : 0.0f;
}

float CSprite::GetHeight() const
{
    return m_pCurrentAnimation ? static_cast<float>(m_pCurrentAnimation->frameHeight) * m_scaleY : 0.0f;
}

void CSprite::SetPosition(const plat::POINT& position)
{
    SetPosition(position.x, position.y);
}

void CSprite::SetPosition(int x, int y)
{
    // Children are given the new absolute position as their offset, as in SetOffset.
    m_positionX = x;
    m_positionY = y;
    for (auto& child : m_children)
        if (auto* sprite = dynamic_cast<CSprite*>(child.second.get()))
            sprite->SetOffset(GetAbsoluteX(), GetAbsoluteY());
}

// ---- Texture and animations ------------------------------------------------------------------------

void CSprite::SetTexture(const std::string& textureFile)
{
    // The texture's size is kept for FrameRect, which needs the width to work out frames per row.
    m_pTexture->Load(textureFile);
    m_textureWidth = static_cast<int>(m_pTexture->GetWidth());
    m_textureHeight = static_cast<int>(m_pTexture->GetHeight());
}

bool CSprite::AddAnimation(const std::string& name, const SpriteAnimation& record, bool makeCurrent)
{
    // An existing name keeps its old record, and makeCurrent still switches to that name. The
    // result tells whether the record was new.
    const bool added = m_animations.emplace(name, record).second;
    if (makeCurrent)
        SetAnimation(name);
    return added;
}

void CSprite::AddGridAnimation(const std::string& name, int frameWidth, int frameHeight, int frameCount,
                               int sourceX, int sourceY, int frameTimeMs, const int center[2], bool loop)
{
    SpriteAnimation record;
    // A null center leaves the record's default pivot.
    if (center)
    {
        record.centerX = center[0];
        record.centerY = center[1];
    }
    record.frameWidth = frameWidth;
    record.frameHeight = frameHeight;
    record.frameCount = frameCount;
    record.sourceX = sourceX;
    record.sourceY = sourceY;
    record.frameTime = frameTimeMs;
    // Starts paused, so StepFrames leaves it on frame 0 until it is unpaused; it becomes current
    // at once.
    record.paused = true;
    record.loop = loop;
    record.name = name;
    AddAnimation(name, record, true);
}

void CSprite::SetAnimation(const std::string& name)
{
    // Asking for the current animation again keeps its frame and banked time.
    if (IsCurrentAnimation(name))
        return;
    auto found = m_animations.find(name);
    // The reserved null name clears the current animation. Any other unknown name is ignored, or,
    // with m_renameCurrent, given to the current animation.
    if (found == m_animations.end())
    {
        if (name == kNullAnimation)
            m_pCurrentAnimation = nullptr;
        else if (m_renameCurrent && m_pCurrentAnimation)
            m_pCurrentAnimation->name = name;
        return;
    }
    // The animation left behind restarts from frame 0 when it is chosen again.
    if (m_pCurrentAnimation)
    {
        m_pCurrentAnimation->currentFrame = 0;
        m_pCurrentAnimation->accumulatedTime = 0;
    }
    // The pointer refers to the map's own entry, so frame stepping changes the stored record.
    m_pCurrentAnimation = &found->second;
    m_centerX = m_pCurrentAnimation->centerX;
    m_centerY = m_pCurrentAnimation->centerY;
    if (m_renameCurrent && m_pCurrentAnimation->name != name)
        m_pCurrentAnimation->name = name;
}

bool CSprite::IsCurrentAnimation(const std::string& name) const
{
    // An animation with an empty name never counts as current.
    return m_pCurrentAnimation && !m_pCurrentAnimation->name.empty() && m_pCurrentAnimation->name == name;
}

void CSprite::GetSourceRect(plat::RECT& rect) const
{
    // Corners are inclusive: a 32-wide frame at x 64 spans 64 to 95, which Render turns into an
    // exclusive 96. Without an animation the rectangle stays all zero.
    rect = plat::RECT();
    if (!m_pCurrentAnimation)
        return;
    rect.left = m_pCurrentAnimation->sourceX;
    rect.top = m_pCurrentAnimation->sourceY;
    rect.right = m_pCurrentAnimation->sourceX + m_pCurrentAnimation->frameWidth - 1;
    rect.bottom = m_pCurrentAnimation->sourceY + m_pCurrentAnimation->frameHeight - 1;
}

// ---- Placement and look ---------------------------------------------------------------------------

void CSprite::SetScale(float x, float y, float z)
{
    m_scaleX = x;
    m_scaleY = y;
    m_scaleZ = z;
}

void CSprite::SetRotation(float pitch, float yaw, float roll)
{
    m_pitch = pitch;
    m_yaw = yaw;
    m_roll = roll;
}

void CSprite::SetColor(float red, float green, float blue)
{
    m_red = red;
    m_green = green;
    m_blue = blue;
}

void CSprite::SetAlpha(float alpha, bool recursive)
{
    // Recursion passes alpha only to sprite children.
    m_alpha = alpha;
    if (!recursive)
        return;
    for (auto& child : m_children)
        if (auto* sprite = dynamic_cast<CSprite*>(child.second.get()))
            sprite->SetAlpha(alpha, true);
}

void CSprite::SetInterpolation(EInterpolation which, int id)
{
    // The id is stored only when the assertion's check passes.
    if (DORVO_ASSERT(which < IP_Count, "CSprite::SetInterpolation - no such interpolation."))
        m_interpolations[which] = id;
}

int CSprite::GetInterpolation(EInterpolation which) const
{
    // An index out of range reads as no interpolation.
    return which < IP_Count ? m_interpolations[which] : kNoInterpolation;
}

plat::D3DCOLOR CSprite::PackColor(const plat::D3DXCOLOR& color)
{
    // The D3DX colour conversion packs the four float channels into one 32-bit ARGB value.
    return static_cast<plat::D3DCOLOR>(color);
}
} // namespace gfx
} // namespace dorvo

// The device model on the headless memory device: counting and pools, survivors of a reset,
// targets and viewports, clears and stretch-copies that really change memory, PNG, BMP and JPG files, and
// calls that are wrong.
#include "platform/d3dx9.h"
#include "platform/device_debug.h"
#include "platform/device_resources.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"
#include "platform/image_codec.h"

#include "LogCapture.h"
#include "PngPicture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace plat;
using devicedebug::ResourceInfo;
using devicedebug::ResourceKind;

namespace
{
// Each test starts from a freshly reset headless state and one device whose back buffer is 64 x
// 48. TearDown resets again, so the resource registry and the call log never carry over into the
// next test.
class HeadlessDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests count on creation numbers starting fresh. The back buffer is 1, its depth
        // surface 2, and the first resource a test makes is 3.
        headless::Reset();
        DXUTInit(false, false, false, true);
        // The 64 x 48 size is what later checks rely on: pixels indexed as y * 64 + x, a viewport
        // width of 64, and a 65-wide viewport being refused.
        ASSERT_TRUE(SUCCEEDED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 64, 48)));
        device = DXUTGetD3D9Device();
    }
    void TearDown() override { headless::Reset(); }

    // Makes an A8R8G8B8 texture and hands the caller its one reference. It uses EXPECT rather than
    // ASSERT because gtest's ASSERT macros only work in functions that return void.
    IDirect3DTexture9* Texture(UINT w, UINT h, UINT levels, DWORD usage, D3DPOOL pool)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_TRUE(
            SUCCEEDED(device->CreateTexture(w, h, levels, usage, D3DFMT_A8R8G8B8, pool, &t, nullptr)));
        return t;
    }

    IDirect3DDevice9* device = nullptr;
};

// Scans the registry linearly for a creation number. When no entry matches, it returns a default
// ResourceInfo, whose creation of 0 is how RegistryKeepsOnlyTheLastReleasedResources tells that an
// entry was dropped.
ResourceInfo Find(unsigned creation)
{
    for (const ResourceInfo& r : headless::Resources())
        if (r.creation == creation)
            return r;
    return ResourceInfo();
}

// Copies level 0 into a vector of Width * Height pixels in row order, row by row, because a row in
// memory may be longer than Width pixels. If the read-only lock fails, the vector comes back
// empty.
std::vector<std::uint32_t> ReadTexture(IDirect3DTexture9* texture)
{
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked;
    std::vector<std::uint32_t> out;
    if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return out;
    for (UINT y = 0; y < desc.Height; ++y)
    {
        // Pitch counts bytes, so it is added to a char pointer before the row is viewed as 32-bit
        // pixels.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(locked.pBits) + y * locked.Pitch);
        out.insert(out.end(), row, row + desc.Width);
    }
    texture->UnlockRect(0);
    return out;
}
} // namespace

TEST_F(HeadlessDeviceTest, RegistryKeepsEveryResourceWithItsPoolAndCount)
{
    // A level count of 0 asks for the whole chain. For 8 x 4 that is 8 x 4, 4 x 2, 2 x 1 and 1 x
    // 1, which is the 4 levels the table expects.
    IDirect3DTexture9* managed = Texture(8, 4, 0, 0, D3DPOOL_MANAGED);
    IDirect3DTexture9* target = Texture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_TRUE(SUCCEEDED(
        device->CreateDepthStencilSurface(32, 16, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, 1, &depth, nullptr)));
    IDirect3DVertexBuffer9* vb = nullptr;
    // The usage value is stored as given; the table reads the same 0x208 back from the registry.
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexBuffer(960, 0x208, 0, D3DPOOL_DEFAULT, &vb, nullptr)));
    IDirect3DIndexBuffer9* ib = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateIndexBuffer(60, 0, D3DFMT_INDEX16, D3DPOOL_SYSTEMMEM, &ib, nullptr)));

    // The back buffer and its depth surface come first and are the device's own.
    const std::vector<ResourceInfo> all = headless::Resources();
    // Seven entries: the two the device made for itself plus the five made above.
    ASSERT_EQ(all.size(), 7u);
    EXPECT_TRUE(all[0].implicit);
    EXPECT_EQ(all[0].width, 64u);
    EXPECT_EQ(all[1].kind, ResourceKind::DepthStencilSurface);
    // Width, height and levels are filled for textures and surfaces, and size only for buffers.
    // Every field the registry does not use for a kind is expected to be 0.
    struct Expect
    {
        unsigned creation;
        ResourceKind kind;
        D3DPOOL pool;
        DWORD usage;
        UINT width, height, levels, size;
    };
    // Creation numbers run 3 to 7, in the order of the create calls above.
    const Expect table[] = {
        {3, ResourceKind::Texture, D3DPOOL_MANAGED, 0, 8, 4, 4, 0},
        {4, ResourceKind::Texture, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, 32, 16, 1, 0},
        {5, ResourceKind::DepthStencilSurface, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, 32, 16, 0, 0},
        {6, ResourceKind::VertexBuffer, D3DPOOL_DEFAULT, 0x208, 0, 0, 0, 960},
        {7, ResourceKind::IndexBuffer, D3DPOOL_SYSTEMMEM, 0, 0, 0, 0, 60},
    };
    for (const Expect& e : table)
    {
        SCOPED_TRACE(e.creation);
        const ResourceInfo r = Find(e.creation);
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.pool, e.pool);
        EXPECT_EQ(r.usage, e.usage);
        EXPECT_EQ(r.width, e.width);
        EXPECT_EQ(r.height, e.height);
        EXPECT_EQ(r.levels, e.levels);
        EXPECT_EQ(r.size, e.size);
        EXPECT_TRUE(r.live);
        EXPECT_EQ(r.count, 1u);
    }
    // Three resources: the render-target texture, the depth surface and the vertex buffer. The
    // MANAGED texture and the SYSTEMMEM index buffer are not counted, and neither are the device's
    // own back buffer and depth surface.
    EXPECT_EQ(headless::LiveDefaultResources(), 3u);

    // A level's surface shares its texture's count; a bound resource is held by the device.
    IDirect3DSurface9* level = nullptr;
    // Taking a level's surface adds a reference to the texture's shared count, so it goes from 1
    // to 2.
    managed->GetSurfaceLevel(1, &level);
    EXPECT_EQ(Find(3).count, 2u);
    // AddRef and Release on the level report the texture's count: 2 becomes 3, then 2 again.
    EXPECT_EQ(level->AddRef(), 3u);
    EXPECT_EQ(level->Release(), 2u);
    // Binding to a stage gives the device its own reference, raising the count from 2 to 3.
    device->SetTexture(0, managed);
    EXPECT_EQ(Find(3).count, 3u);
    // Unbinding takes the count back to 2. Releasing the level then leaves 1, and releasing the
    // texture reaches 0.
    device->SetTexture(0, nullptr);
    EXPECT_EQ(level->Release(), 1u);
    EXPECT_EQ(managed->Release(), 0u);
    // A dead resource keeps its registry entry, marked as not live.
    EXPECT_FALSE(Find(3).live);

    // Each of these holds exactly one reference, so its single Release returns 0.
    for (IUnknown* u : std::initializer_list<IUnknown*>{target, depth, vb, ib})
        EXPECT_EQ(u->Release(), 0u);
    EXPECT_EQ(headless::LiveDefaultResources(), 0u);
}

// A game that makes and releases textures with every room it loads keeps a bounded registry:
// the resources alive and the last released ones, numbered on as before.
TEST_F(HeadlessDeviceTest, RegistryKeepsOnlyTheLastReleasedResources)
{
    // This texture, creation 3, stays alive for the whole test, so the cap on released entries
    // must never drop it.
    IDirect3DTexture9* kept = Texture(4, 4, 1, 0, D3DPOOL_MANAGED);
    // Making three times the cap guarantees that most of the released entries have to be dropped.
    const unsigned made = 3 * static_cast<unsigned>(detail::DeviceLink::kReleasedKept);
    for (unsigned i = 0; i < made; ++i)
        EXPECT_EQ(Texture(4, 4, 1, 0, D3DPOOL_MANAGED)->Release(), 0u);

    const std::vector<ResourceInfo> all = headless::Resources();
    // The back buffer, its depth surface and the texture alive, and the last released.
    ASSERT_EQ(all.size(), 3u + detail::DeviceLink::kReleasedKept);
    EXPECT_TRUE(Find(3).live);
    // Creation 4 was the first texture released, so it is among the first dropped.
    EXPECT_EQ(Find(4).creation, 0u) << "the oldest released are gone";
    // The newest entry is the last texture made in the loop: creation 3 + made, dead.
    EXPECT_EQ(all.back().creation, 3u + made);
    EXPECT_FALSE(all.back().live);
    // Dropping old entries keeps the rest in rising creation order.
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LT(all[i - 1].creation, all[i].creation);

    IDirect3DTexture9* next = Texture(4, 4, 1, 0, D3DPOOL_MANAGED);
    // Numbering goes on past the dropped entries and never reuses them: this texture is 4 + made.
    EXPECT_EQ(devicedebug::CreationNumber(next), 4u + made);
    next->Release();
    kept->Release();
}

TEST_F(HeadlessDeviceTest, ResetNamesEachDefaultSurvivorAndKeepsTheOthers)
{
    // Creation numbers here: target 3, managed 4, vertex buffer 5.
    IDirect3DTexture9* target = Texture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DTexture9* managed = Texture(8, 8, 1, 0, D3DPOOL_MANAGED);
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(96, 0x208, 0, D3DPOOL_DEFAULT, &vb, nullptr);
    // A target that stays bound is the device's to let go of.
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // The device holds its own reference to the bound surface, so releasing ours leaves the target
    // alive and bound while Reset runs.
    device->SetRenderTarget(0, surface);
    surface->Release();

    D3DPRESENT_PARAMETERS pp;
    pp.BackBufferWidth = 100;
    pp.BackBufferHeight = 50;
    // Collects every line logged from here on, so the Reset's report can be searched.
    testsupport::LogCapture logged;
    ASSERT_TRUE(SUCCEEDED(device->Reset(&pp)));
    const std::string lines = logged.Text();
    // Each DEFAULT-pool resource still alive at Reset gets one line naming its kind, size and
    // creation number. The bound target counts as alive.
    EXPECT_NE(lines.find("DEFAULT-pool texture of 32 x 16 (creation 3)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("DEFAULT-pool vertex buffer of 96 bytes (creation 5)"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("creation 4"), std::string::npos) << "MANAGED survives quietly: " << lines;
    // Exactly two lines are expected, one per DEFAULT survivor; the MANAGED texture adds none.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
    // Reset takes the new back buffer size and sets the viewport to cover all of it.
    EXPECT_EQ(device->GetBackBufferDesc().Width, 100u);
    D3DVIEWPORT9 v;
    device->GetViewport(&v);
    EXPECT_EQ(v.Width, 100u);

    // With the test's own references to the DEFAULT resources gone, a second Reset is expected to
    // find no survivor and log nothing.
    target->Release();
    vb->Release();
    logged.Clear();
    device->Reset(&pp);
    EXPECT_EQ(logged.Text(), "");
    managed->Release();
}

TEST_F(HeadlessDeviceTest, ClearFillsOnlyTheViewport)
{
    // The viewport still covers the whole back buffer here, so the whole frame becomes opaque
    // black.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    D3DVIEWPORT9 v;
    v.X = 10;
    v.Y = 5;
    v.Width = 20;
    v.Height = 10;
    ASSERT_TRUE(SUCCEEDED(device->SetViewport(&v)));
    // Each rectangle is clipped to the viewport (10, 5)-(30, 15). The first becomes (10, 5)-(15,
    // 8) and the second (25, 12)-(30, 15); the checks below probe just inside and just outside
    // those edges.
    const D3DRECT rects[2] = {{0, 0, 15, 8}, {25, 12, 64, 48}}; // both reach past the viewport
    // Logging starts after the black clear, so the log holds only the three entries checked at the
    // end.
    headless::SetCallLogging(true);
    device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0);
    // A depth-only clear must leave every colour as it was, so the green never shows.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0xFF00FF00u, 1.0f, 0); // no colour
    std::vector<D3DCOLOR> p;
    device->ReadBackBuffer(p);
    // Pixels are read row-major with a row length of 64.
    auto at = [&](int x, int y) { return p[static_cast<std::size_t>(y) * 64 + x]; };
    EXPECT_EQ(at(10, 5), 0xFFFF0000u);
    EXPECT_EQ(at(14, 7), 0xFFFF0000u);
    EXPECT_EQ(at(9, 5), 0xFF000000u);
    EXPECT_EQ(at(15, 5), 0xFF000000u);
    EXPECT_EQ(at(25, 12), 0xFFFF0000u);
    EXPECT_EQ(at(29, 14), 0xFFFF0000u);
    EXPECT_EQ(at(30, 14), 0xFF000000u);
    EXPECT_EQ(at(29, 15), 0xFF000000u);
    // The log names the rectangles actually filled.
    const auto& log = headless::CallLog();
    // The two-rectangle clear logs one entry per clipped rectangle, and the depth clear logs one
    // more.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rect.left, 10);
    EXPECT_EQ(log[0].rect.bottom, 8);
    EXPECT_EQ(log[1].rect.right, 30);
    // The target field holds the creation number of the cleared surface, here 1, the back buffer.
    EXPECT_EQ(log[1].target, 1u);
    EXPECT_EQ(log[2].flags, D3DCLEAR_ZBUFFER);
}

TEST_F(HeadlessDeviceTest, SettingATargetTakesItsWholeSurfaceAsViewport)
{
    IDirect3DTexture9* target = Texture(32, 16, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DSurface9 *surface = nullptr, *back = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // GetBackBuffer adds a reference, released at the end, so the back buffer can be bound again
    // later.
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    D3DVIEWPORT9 small;
    small.X = small.Y = 2;
    small.Width = small.Height = 4;
    device->SetViewport(&small);
    // Setting a target throws away the 4 x 4 viewport and replaces it with the target's whole 32 x
    // 16 surface.
    ASSERT_TRUE(SUCCEEDED(device->SetRenderTarget(0, surface)));
    D3DVIEWPORT9 v;
    device->GetViewport(&v);
    EXPECT_EQ(v.X, 0u);
    EXPECT_EQ(v.Width, 32u);
    EXPECT_EQ(v.Height, 16u);
    IDirect3DSurface9* current = nullptr;
    device->GetRenderTarget(0, &current);
    EXPECT_EQ(current, surface);
    // GetRenderTarget adds a reference, which this Release gives back.
    current->Release();
    // Clear writes to whichever surface is current, so the texture's first texel turns blue.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0); // the target, not the back buffer
    EXPECT_EQ(ReadTexture(target).front(), 0xFF0000FFu);
    // Going back to the back buffer restores a full 64 x 48 viewport.
    device->SetRenderTarget(0, back);
    device->GetViewport(&v);
    EXPECT_EQ(v.Width, 64u);
    EXPECT_EQ(v.Height, 48u);
    surface->Release();
    back->Release();
    target->Release();
}

TEST_F(HeadlessDeviceTest, StretchRectScalesTwoByTwoToFourByFour)
{
    // Green values 0, 100 / 200, 40; read back through a read-only lock of the target, green
    // being byte 1 of each pixel.
    IDirect3DTexture9* source = Texture(2, 2, 1, 0, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked;
    source->LockRect(0, &locked, nullptr, 0);
    // As 32-bit values in memory, green is bits 8 to 15, which is byte 1 of each pixel. Each
    // source row is written at its own pitch, since a row may be longer than 8 bytes.
    const std::uint32_t texels[4] = {0xFF000000u, 0xFF006400u, 0xFF00C800u, 0xFF002800u};
    std::memcpy(locked.pBits, texels, 8);
    std::memcpy(static_cast<char*>(locked.pBits) + locked.Pitch, texels + 2, 8);
    source->UnlockRect(0);
    IDirect3DTexture9* dest = Texture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DSurface9 *from = nullptr, *to = nullptr;
    source->GetSurfaceLevel(0, &from);
    dest->GetSurfaceLevel(0, &to);
    struct Case
    {
        D3DTEXTUREFILTERTYPE filter;
        int green[4][4];
    };
    // POINT and NONE both turn each source pixel into a 2 x 2 block. For LINEAR, destination
    // centre x maps to source (x + 0.5) / 2 - 0.5, giving -0.25, 0.25, 0.75 and 1.25, clamped to
    // 0, 0.25, 0.75 and 1. So row 0 reads 0, 25, 75, 100, and (1, 1) is 25 * 3/4 + 160 * 1/4 =
    // 58.75, which rounds to 59.
    const Case cases[] = {
        {D3DTEXF_POINT, {{0, 0, 100, 100}, {0, 0, 100, 100}, {200, 200, 40, 40}, {200, 200, 40, 40}}},
        {D3DTEXF_NONE, {{0, 0, 100, 100}, {0, 0, 100, 100}, {200, 200, 40, 40}, {200, 200, 40, 40}}},
        // Bilinear with the edges clamped: weights 1, 3/4, 1/4 along each axis.
        {D3DTEXF_LINEAR, {{0, 25, 75, 100}, {50, 59, 76, 85}, {150, 126, 79, 55}, {200, 160, 80, 40}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.filter);
        // Every case rewrites all 16 pixels of the target, so no earlier result can leak into the
        // next check.
        ASSERT_TRUE(SUCCEEDED(device->StretchRect(from, nullptr, to, nullptr, c.filter)));
        ASSERT_TRUE(SUCCEEDED(to->LockRect(&locked, nullptr, D3DLOCK_READONLY)));
        // 16 bytes is exactly 4 pixels of 4 bytes, so the indexing below needs no row padding.
        EXPECT_EQ(locked.Pitch, 16);
        const auto* bytes = static_cast<const std::uint8_t*>(locked.pBits);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(bytes[y * locked.Pitch + 4 * x + 1], c.green[y][x]) << x << ", " << y;
        to->UnlockRect();
    }
    // Only render targets receive a copy.
    EXPECT_EQ(device->StretchRect(to, nullptr, from, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    from->Release();
    to->Release();
    source->Release();
    dest->Release();
}

TEST_F(HeadlessDeviceTest, StretchRectOfEqualSizesCopiesTheRectangleExactly)
{
    // A 5 x 4 source of distinct pixels; its rectangle (1, 1)-(4, 3) lands at (2, 1) of a 6 x 4
    // target cleared to 0xFF0000FF, and nothing else of the target changes.
    IDirect3DTexture9* source = Texture(5, 4, 1, 0, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked;
    source->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            static_cast<std::uint32_t*>(locked.pBits)[y * 5 + x] = 0xFF000000u | (y << 8) | x;
    source->UnlockRect(0);
    IDirect3DTexture9* dest = Texture(6, 4, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DSurface9 *from = nullptr, *to = nullptr;
    source->GetSurfaceLevel(0, &from);
    dest->GetSurfaceLevel(0, &to);
    // Both rectangles are 3 x 2, so nothing is scaled, and LINEAR must give exactly what POINT
    // gives.
    const RECT sr = {1, 1, 4, 3}, dr = {2, 1, 5, 3};
    for (D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR})
    {
        SCOPED_TRACE(filter);
        // The clear is redone on every pass, so pixels the copy must not touch read blue again.
        device->SetRenderTarget(0, to);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
        ASSERT_TRUE(SUCCEEDED(device->StretchRect(from, &sr, to, &dr, filter)));
        const std::vector<std::uint32_t> pixels = ReadTexture(dest);
        ASSERT_EQ(pixels.size(), 24u);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
            {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                // Target (x, y) shows source (x - 1, y).
                const std::uint32_t expected = inside ? 0xFF000000u | (y << 8) | (x - 1) : 0xFF0000FFu;
                EXPECT_EQ(pixels[static_cast<std::size_t>(y * 6 + x)], expected) << x << ", " << y;
            }
    }
    from->Release();
    to->Release();
    source->Release();
    dest->Release();
}

TEST_F(HeadlessDeviceTest, SavedSurfaceReadsBackEqualAndOpaque)
{
    testsupport::TempWorkDir dir;
    // The clear's alpha of 0x80 does not survive into the file; the check below forces alpha to
    // 0xFF before comparing.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80102030u, 1.0f, 0);
    D3DVIEWPORT9 v;
    v.X = 4;
    // The square covers columns 4 to 11 and rows 40 to 47, so its bottom-right pixel (11, 47) sits
    // in the last row and shows whether the file's rows are stored upside down.
    v.Y = 40;
    v.Width = 8;
    v.Height = 8;
    device->SetViewport(&v);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFF00u, 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    ASSERT_TRUE(SUCCEEDED(D3DXSaveSurfaceToFileW(L"shot.png", D3DXIFF_PNG, back, nullptr, nullptr)));
    back->Release();
    std::vector<unsigned char> bytes;
    std::string reason;
    detail::DecodedImage image;
    ASSERT_TRUE(detail::ReadWholeFile("shot.png", bytes, reason)) << reason;
    ASSERT_TRUE(detail::DecodeImage(bytes.data(), bytes.size(), 1024, image, reason)) << reason;
    ASSERT_EQ(image.width, 64u);
    ASSERT_EQ(image.height, 48u);
    // The decoded PNG carries no alpha channel.
    EXPECT_FALSE(image.hasAlpha);
    std::vector<D3DCOLOR> pixels;
    device->ReadBackBuffer(pixels);
    for (D3DCOLOR& p : pixels)
        p |= 0xFF000000u; // the file is opaque
    // Apart from alpha, every file pixel equals the back buffer pixel at the same place.
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.pixels[0], 0xFF102030u);
    EXPECT_EQ(image.pixels[47 * 64 + 11], 0xFFFFFF00u); // the bottom row is the last
}

// A picture holds the format its name asks for: a BMP the same pixels as the surface, a JPG
// nearly them; a name without a picture's ending, a PNG. A name that asks for another format than
// the one given writes nothing and says so in one line.
TEST_F(HeadlessDeviceTest, SavedSurfaceHoldsTheFormatItsNameAsks)
{
    testsupport::TempWorkDir dir;
    // A background and a 16 x 16 square at (16, 16) give every file two colours with a sharp edge
    // between them.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3080C0u, 1.0f, 0);
    D3DVIEWPORT9 v;
    v.X = 16;
    v.Y = 16;
    v.Width = 16;
    v.Height = 16;
    device->SetViewport(&v);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFF0E010u, 1.0f, 0);
    IDirect3DSurface9* back = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    std::vector<D3DCOLOR> frame;
    device->ReadBackBuffer(frame);

    // The endings are matched without regard to case (.JPG, .Png). A name with an unknown ending
    // or none is written as a PNG when that format is asked for. The signature is compared with
    // the file's first bytes.
    const struct
    {
        const wchar_t* name;
        D3DXIMAGE_FILEFORMAT format;
        std::string signature;
        // JPEG loses detail, so each channel may be off by up to 12. BMP and PNG must match
        // exactly.
        int tolerance; // per channel
    } cases[] = {
        {L"shot.bmp", D3DXIFF_BMP, "BM", 0},
        {L"shot.JPG", D3DXIFF_JPG, "\xFF\xD8\xFF", 12},
        {L"shot.jpeg", D3DXIFF_JPG, "\xFF\xD8\xFF", 12},
        {L"shot.Png", D3DXIFF_PNG, "\x89PNG", 0},
        {L"level1.final", D3DXIFF_PNG, "\x89PNG", 0},
        {L"shot", D3DXIFF_PNG, "\x89PNG", 0},
    };
    for (const auto& c : cases)
    {
        const std::string name = ToNarrow(c.name);
        SCOPED_TRACE(name);
        ASSERT_TRUE(SUCCEEDED(D3DXSaveSurfaceToFileW(c.name, c.format, back, nullptr, nullptr)));
        std::ifstream in(name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.compare(0, c.signature.size(), c.signature), 0);
        // The same loader reads each file, whatever its format, so all three formats are checked
        // against the frame the same way.
        const testsupport::PngPicture picture = testsupport::LoadPng(name);
        ASSERT_EQ(picture.width, 64);
        ASSERT_EQ(picture.height, 48);
        int worst = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                for (int channel = 0; channel < 3; ++channel)
                {
                    // Channel 0 is red, from shift 16; channel 1 is green, from 8; channel 2 is
                    // blue, from 0.
                    const int expected = static_cast<int>(frame[y * 64 + x] >> (16 - 8 * channel) & 0xFF);
                    worst = std::max(worst, std::abs(picture.At(x, y, channel) - expected));
                }
        EXPECT_LE(worst, c.tolerance);
    }

    testsupport::LogCapture logged;
    // Three mismatches: a .jpg name asked to be PNG, a .png name asked to be BMP, and a name with
    // no ending asked to be JPG. Each call returns D3DERR_INVALIDCALL, logs one line and creates
    // no file.
    EXPECT_EQ(D3DXSaveSurfaceToFileW(L"wrong.jpg", D3DXIFF_PNG, back, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(L"wrong.png", D3DXIFF_BMP, back, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXSaveSurfaceToFileW(L"wrong", D3DXIFF_JPG, back, nullptr, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(logged.Lines(), (std::vector<std::string>{
                                  "D3DXSaveSurfaceToFileW: wrong.jpg: the name ends as another picture "
                                  "format's does; nothing is written",
                                  "D3DXSaveSurfaceToFileW: wrong.png: the name does not end in .bmp, as "
                                  "the picture's format asks; nothing is written",
                                  "D3DXSaveSurfaceToFileW: wrong: the name does not end in .jpg or .jpeg, "
                                  "as the picture's format asks; nothing is written"}));
    EXPECT_FALSE(std::filesystem::exists("wrong.jpg"));
    EXPECT_FALSE(std::filesystem::exists("wrong.png"));
    EXPECT_FALSE(std::filesystem::exists("wrong"));
    back->Release();
}

TEST_F(HeadlessDeviceTest, WrongCallsAreRefusedAndChangeNothing)
{
    IDirect3DTexture9* managed = Texture(8, 8, 1, 0, D3DPOOL_MANAGED);
    IDirect3DTexture9* target = Texture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT);
    IDirect3DSurface9 *plain = nullptr, *rt = nullptr;
    managed->GetSurfaceLevel(0, &plain);
    target->GetSurfaceLevel(0, &rt);
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &vb, nullptr);
    IDirect3DIndexBuffer9* ib = nullptr;
    device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr);
    // The registry size and viewport are recorded so it can be shown afterwards that no refused
    // call added a resource or changed the viewport.
    const std::size_t resourcesBefore = headless::Resources().size();
    D3DVIEWPORT9 viewportBefore;
    device->GetViewport(&viewportBefore);

    void* data = nullptr;
    D3DLOCKED_RECT locked;
    IDirect3DTexture9* t = nullptr;
    IDirect3DVertexBuffer9* noBuffer = nullptr;
    // Right edge 9 lies past the 8-wide level.
    const RECT outside{4, 4, 9, 8};
    D3DVIEWPORT9 tooWide;
    // One pixel wider than the 64-wide back buffer.
    tooWide.Width = 65;
    tooWide.Height = 10;
    const float plane[4] = {1, 0, 0, 0};
    // Two elements share the POSITION usage with index 0.
    const D3DVERTEXELEMENT9 twice[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                       D3DDECL_END()};
    IDirect3DVertexDeclaration9* decl = nullptr;
    const float vertex[4] = {};
    struct Case
    {
        const char* name;
        HRESULT result;
    };
    // Every call runs while the array is built, in list order, since a braced list is evaluated
    // left to right. For the 64-byte buffer, a lock of 8 bytes at 60 ends at 68, and a stream
    // offset of 64 leaves nothing. An 8 x 8 texture has 4 levels, so 5 is too many. The last case
    // drops the depth surface first, through the comma operator; being last, it cannot affect the
    // earlier cases.
    const Case cases[] = {
        {"lock past the end", vb->Lock(60, 8, &data, 0)},
        {"lock without an out pointer", vb->Lock(0, 0, nullptr, 0)},
        {"lock a rectangle outside the level", managed->LockRect(0, &locked, &outside, 0)},
        {"lock a level that does not exist", managed->LockRect(1, &locked, nullptr, 0)},
        {"write-lock a render target", target->LockRect(0, &locked, nullptr, 0)},
        {"unlock what is not locked", vb->Unlock()},
        {"unknown render state", device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(200), 1)},
        {"cull mode 7", device->SetRenderState(D3DRS_CULLMODE, 7)},
        {"fill mode 0", device->SetRenderState(D3DRS_FILLMODE, 0)},
        {"clip plane bit 6", device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0x40)},
        {"clip plane 6", device->SetClipPlane(6, plane)},
        {"clip plane from null", device->SetClipPlane(0, nullptr)},
        {"texture stage 16", device->SetTexture(16, managed)},
        {"render target 1", device->SetRenderTarget(1, rt)},
        {"no render target", device->SetRenderTarget(0, nullptr)},
        {"a texture that is no render target", device->SetRenderTarget(0, plain)},
        {"a viewport wider than the target", device->SetViewport(&tooWide)},
        {"a texture without size",
         device->CreateTexture(0, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr)},
        {"a texture past the largest",
         device->CreateTexture(8193, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr)},
        {"a depth format for a texture",
         device->CreateTexture(8, 8, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &t, nullptr)},
        {"a managed render target", device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                                          D3DPOOL_MANAGED, &t, nullptr)},
        {"more levels than the chain",
         device->CreateTexture(8, 8, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr)},
        {"an empty vertex buffer", device->CreateVertexBuffer(0, 0, 0, D3DPOOL_MANAGED, &noBuffer, nullptr)},
        {"an element used twice", device->CreateVertexDeclaration(twice, &decl)},
        {"a stream offset past the buffer", device->SetStreamSource(0, vb, 64, 12)},
        {"a draw outside a scene", device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertex, 12)},
        {"a copy into a texture that is no target",
         device->StretchRect(rt, nullptr, plain, nullptr, D3DTEXF_POINT)},
        {"a copy of a surface into itself", device->StretchRect(rt, nullptr, rt, nullptr, D3DTEXF_POINT)},
        {"a depth clear without depth",
         (device->SetDepthStencilSurface(nullptr), device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, D3DERR_INVALIDCALL) << c.name;
    // Refused creates leave the out pointers as nullptr.
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(decl, nullptr);
    // No refused create left an entry behind in the registry.
    EXPECT_EQ(headless::Resources().size(), resourcesBefore);
    DWORD value = 0;
    device->GetRenderState(D3DRS_CULLMODE, &value);
    // The refused render states left the defaults in place: CCW culling, solid fill and no clip
    // planes.
    EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CCW));
    device->GetRenderState(D3DRS_FILLMODE, &value);
    EXPECT_EQ(value, static_cast<DWORD>(D3DFILL_SOLID));
    device->GetRenderState(D3DRS_CLIPPLANEENABLE, &value);
    EXPECT_EQ(value, 0u);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, viewportBefore.Width);
    IDirect3DSurface9* current = nullptr;
    device->GetRenderTarget(0, &current);
    // The refused SetRenderTarget calls left the back buffer, creation 1, as the current target.
    EXPECT_EQ(devicedebug::CreationNumber(current), 1u);
    current->Release();
    IDirect3DBaseTexture9* bound = nullptr;
    device->GetTexture(0, &bound);
    // The refused stage-16 bind put nothing on stage 0.
    EXPECT_EQ(bound, nullptr);

    plain->Release();
    rt->Release();
    managed->Release();
    target->Release();
    vb->Release();
    ib->Release();
}

TEST_F(HeadlessDeviceTest, IndexedDrawsStayInsideTheirBuffers)
{
    // The engine's 60 bytes of attributes over 96-byte vertices.
    const D3DVERTEXELEMENT9 general[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                         {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                         {0, 24, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                         {0, 32, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                         {0, 44, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_BINORMAL, 0},
                                         {0, 56, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                         D3DDECL_END()};
    // The six elements end at byte 60: the colour at offset 56 takes 4 bytes.
    IDirect3DVertexDeclaration9* decl = nullptr;
    ASSERT_TRUE(SUCCEEDED(device->CreateVertexDeclaration(general, &decl)));
    UINT count = 0;
    // With a null array, GetDeclaration reports only the count, which includes the end marker: 6
    // elements plus 1 makes 7.
    decl->GetDeclaration(nullptr, &count);
    EXPECT_EQ(count, 7u);
    IDirect3DVertexBuffer9* vb = nullptr;
    // Room for 4 vertices of 96 bytes, and 6 16-bit indices of 2 bytes each.
    device->CreateVertexBuffer(4 * 96, 0x208, 0, D3DPOOL_DEFAULT, &vb, nullptr);
    IDirect3DIndexBuffer9* ib = nullptr;
    device->CreateIndexBuffer(6 * 2, 0x208, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &ib, nullptr);
    void* data = nullptr;
    ib->Lock(0, 0, &data, D3DLOCK_DISCARD);
    // Two triangles over vertices 0 to 3; the highest index is 3.
    const std::uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    ib->Unlock();
    device->SetVertexDeclaration(decl);
    device->SetStreamSource(0, vb, 0, 96);
    device->SetIndices(ib);
    headless::SetCallLogging(true);
    device->BeginScene();
    // Base vertex 0 and start index 0 with 2 triangles read 6 indices. The highest vertex they
    // reach is 3, inside the 4-vertex buffer.
    EXPECT_TRUE(SUCCEEDED(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2)));
    // A base vertex of 1 moves index 3 onto vertex 4, which lies past a buffer holding only
    // vertices 0 to 3.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3DERR_INVALIDCALL)
        << "vertex 4 lies past the buffer";
    // Starting at index 3 and reading 6 indices needs 9, but the buffer holds 6.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 3, 2), D3DERR_INVALIDCALL)
        << "indices past the index buffer";
    device->EndScene();
    const auto& log = headless::CallLog();
    // The accepted draw is expected at index 1, recording its 2 triangles over 4 vertices.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].kind, devicedebug::CallKind::Draw);
    EXPECT_EQ(log[1].primitiveCount, 2u);
    EXPECT_EQ(log[1].vertexCount, 4u);
    decl->Release();
    vb->Release();
    ib->Release();
}

TEST_F(HeadlessDeviceTest, AResourceOutlivingItsDeviceIsHarmless)
{
    IDirect3DTexture9* texture = Texture(4, 4, 1, 0, D3DPOOL_MANAGED);
    IDirect3DVertexBuffer9* vb = nullptr;
    device->CreateVertexBuffer(64, 0x208, 0, D3DPOOL_DEFAULT, &vb, nullptr);
    // The extra reference keeps the device object alive after DXUTShutdown, so calls made on it
    // afterwards can be checked.
    device->AddRef(); // someone keeps the device too
    DXUTShutdown();
    // After shutdown the device refuses its own calls, and a texture can no longer hand out its
    // device.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3DERR_INVALIDCALL);
    IDirect3DDevice9* owner = nullptr;
    EXPECT_EQ(texture->GetDevice(&owner), D3DERR_INVALIDCALL);
    void* data = nullptr;
    // A resource that outlives the device can still be locked, unlocked and released.
    EXPECT_TRUE(SUCCEEDED(vb->Lock(0, 0, &data, 0)));
    EXPECT_TRUE(SUCCEEDED(vb->Unlock()));
    EXPECT_EQ(vb->Release(), 0u);
    EXPECT_EQ(texture->Release(), 0u);
    // Releasing the extra reference taken above brings the device's count to 0.
    EXPECT_EQ(device->Release(), 0u);
}

TEST(D3DXColor, ChannelsRoundAsTheSpriteColoursDo)
{
    // Channels are clamped to 0 to 1 and rounded to the nearest byte. 1.5 gives 255 and -0.2 gives
    // 0. 0.5 * 255 = 127.5 rounds to 0x80, and 0.25 * 255 = 63.75 rounds to 0x40.
    EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f)), 0xFFFF0080u);
    EXPECT_EQ(static_cast<D3DCOLOR>(D3DXCOLOR(0.0f, 1.0f, 0.25f, 0.0f)), 0x0000FF40u);
    // 0.001 * 255 = 0.255 rounds down to 0, and 0.999 * 255 = 254.745 rounds up to 255.
    EXPECT_EQ(D3DXColorChannelToByte(0.001f), 0u);
    EXPECT_EQ(D3DXColorChannelToByte(0.999f), 255u);
}

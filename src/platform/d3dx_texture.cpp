// Texture files in and out: D3DXCreateTextureFromFileW and D3DXSaveSurfaceToFileW.
#include "platform/d3dx9.h"

#include "platform/device_base.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/log.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

namespace plat
{
namespace
{
void Report(const char* function, const std::string& file, const std::string& reason, const char* instead)
{
    DORVO_LOG("%s: %s: %s; %s", function, file.c_str(), reason.c_str(), instead);
}

// Process-wide; starts at the default constant and is changed only by SetTextureFileBudget.
std::uint64_t s_textureFileBudget = kTextureFileBudgetBytes;

// The bytes of a texture of this size with that many levels (0: its whole mip chain down to 1 x 1),
// four a pixel. The process holds them once: a texture filled from a file or with a font's glyphs
// drops its own copy where the device holds one (Texture::DropPixelCopy).
std::uint64_t TextureCost(UINT width, UINT height, UINT levels = 0)
{
    std::uint64_t bytes = 0;
    // Example: 4 x 2 with levels 0 costs 32 + 8 (2 x 1) + 4 (1 x 1) = 44 bytes; levels 1 costs 32.
    for (UINT level = 0; levels == 0 || level < levels; ++level)
    {
        bytes += std::uint64_t{width} * height * 4;
        // Stops at 1 x 1 even when levels asks for more.
        if (width == 1 && height == 1)
            break;
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return bytes;
}

// What the device's live textures made from files (and the fonts' glyph atlases) hold.
std::uint64_t FileTexturesHeld(const detail::DeviceBase& device)
{
    std::uint64_t held = 0;
    for (const auto& entry : device.Link()->registry)
    {
        const devicedebug::ResourceInfo& info = entry.second;
        // Only live textures that carry a file name count; D3DXCreateTextureFromFileW and font
        // atlases set one.
        if (info.live && info.kind == devicedebug::ResourceKind::Texture && !info.file.empty())
            held += TextureCost(info.width, info.height, info.levels);
    }
    return held;
}

std::string Megabytes(std::uint64_t bytes)
{
    // Under 1 MiB it reports KB rounded up, e.g. 1536 bytes as "2 KB"; above, tenths of a MiB
    // rounded to nearest, e.g. 1572864 bytes as "1.5 MB".
    if (bytes < (std::uint64_t{1} << 20))
        return std::to_string((bytes + 1023) / 1024) + " KB";
    const std::uint64_t tenths = (bytes * 10 + (std::uint64_t{1} << 19)) >> 20;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}
} // namespace

std::uint64_t TextureFileBudget()
{
    return s_textureFileBudget;
}

std::uint64_t SetTextureFileBudget(std::uint64_t bytes)
{
    const std::uint64_t previous = s_textureFileBudget;
    // Zero puts back the default; the old budget is returned so a caller can restore it.
    s_textureFileBudget = bytes != 0 ? bytes : kTextureFileBudgetBytes;
    return previous;
}

HRESULT D3DXCreateTextureFromFileW(IDirect3DDevice9* device, const wchar_t* fileName,
                                   IDirect3DTexture9** texture)
{
    if (texture)
        *texture = nullptr;
    detail::DeviceBase* d = detail::AsDevice(device);
    if (!d || !fileName || !texture)
        return D3DERR_INVALIDCALL;
    const std::string name = ToNarrow(fileName);
    std::vector<unsigned char> bytes;
    std::string reason;
    detail::ImageHeader header;
    // The smaller of the two caps bounds both sides.
    const UINT maxSide = std::min(d->Caps().MaxTextureWidth, d->Caps().MaxTextureHeight);
    // The header first: a texture past the side limit or the budget costs its file's bytes only.
    bool fits = false;
    std::error_code ec;
    // When the size cannot be read the file is still read, and ReadWholeFile then gives the
    // reason; only a known size over the limit stops reading.
    const std::uintmax_t fileBytes = std::filesystem::file_size(ResolvePath(name), ec);
    if (!ec && fileBytes > kMaxTextureFileBytes)
        reason = std::to_string(fileBytes >> 20) + " MB, more than the " +
                 std::to_string(kMaxTextureFileBytes >> 20) + " MB a texture file may hold";
    else if (detail::ReadWholeFile(name, bytes, reason) &&
             detail::ReadImageHeader(bytes.data(), bytes.size(), header, reason))
    {
        // The whole mip chain is counted because the texture is made with level count 0.
        const std::uint64_t cost = TextureCost(header.width, header.height);
        const std::uint64_t held = FileTexturesHeld(*d);
        // The side limit is tested before the budget, so an oversize image reports its sides.
        if (header.width > maxSide || header.height > maxSide)
            reason = "the image is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
                     " pixels, more than the " + std::to_string(maxSide) +
                     " a side the device's textures may have";
        else if (held + cost > s_textureFileBudget)
            reason = "its " + Megabytes(cost) + " with the " + Megabytes(held) +
                     " of the textures already loaded would pass the " + Megabytes(s_textureFileBudget) +
                     " all textures may take";
        else
            fits = true;
    }
    // Size, read, header, side and budget failures all log their reason and return
    // D3DXERR_INVALIDDATA.
    if (!fits)
    {
        Report("D3DXCreateTextureFromFileW", name, reason, "no texture is made");
        return D3DXERR_INVALIDDATA;
    }
    IDirect3DTexture9* made = nullptr;
    const HRESULT hr = device->CreateTexture(header.width, header.height, 0, 0,
                                             header.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8,
                                             D3DPOOL_MANAGED, &made, nullptr);
    if (FAILED(hr))
    {
        Report("D3DXCreateTextureFromFileW", name, "the device cannot make the texture",
               "no texture is made");
        return hr;
    }
    // The file is decoded straight into the first level and each further level is made from the
    // one above it, so no copy of the pixels is held beside the texture's own while it loads.
    D3DLOCKED_RECT top;
    bool decoded = SUCCEEDED(made->LockRect(0, &top, nullptr, 0));
    if (!decoded)
        reason = "the texture cannot be written";
    else
    {
        // Decoding needs rows packed exactly four bytes per pixel; any other pitch fails the load.
        decoded = static_cast<std::size_t>(top.Pitch) == std::size_t{header.width} * 4 &&
                  detail::DecodeImageInto(bytes.data(), bytes.size(), header,
                                          static_cast<std::uint32_t*>(top.pBits), reason);
        made->UnlockRect(0);
    }
    // The file's bytes are freed before the mip levels are made.
    std::vector<unsigned char>().swap(bytes);
    if (!decoded)
    {
        made->Release();
        Report("D3DXCreateTextureFromFileW", name, reason, "no texture is made");
        return D3DXERR_INVALIDDATA;
    }
    // Levels are filled in order because each one is halved from the level above it.
    for (UINT i = 1; i < made->GetLevelCount(); ++i)
    {
        D3DSURFACE_DESC above;
        D3DLOCKED_RECT from, to;
        made->GetLevelDesc(i - 1, &above);
        if (FAILED(made->LockRect(i - 1, &from, nullptr, D3DLOCK_READONLY)))
            break;
        if (SUCCEEDED(made->LockRect(i, &to, nullptr, 0)))
        {
            detail::HalveImage(static_cast<const std::uint32_t*>(from.pBits), above.Width, above.Height,
                               static_cast<std::uint32_t*>(to.pBits));
            made->UnlockRect(i);
        }
        made->UnlockRect(i - 1);
    }
    detail::Texture* filled = detail::AsTexture(made);
    filled->Info().file = name;
    // Every level is on the device now: where it holds its own copy, this one goes.
    filled->DropPixelCopy();
    *texture = made;
    return S_OK;
}

bool ImageFormatOfName(const std::string& fileName, D3DXIMAGE_FILEFORMAT& format)
{
    const std::size_t dot = fileName.rfind('.');
    // Only a dot after the last slash starts an ending, so "dir.v2/shot" has none; the match
    // ignores case.
    if (dot == std::string::npos || fileName.find_first_of("/\\", dot) != std::string::npos)
        return false;
    std::string ending = fileName.substr(dot);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ending == ".png")
        format = D3DXIFF_PNG;
    else if (ending == ".bmp")
        format = D3DXIFF_BMP;
    else if (ending == ".jpg" || ending == ".jpeg")
        format = D3DXIFF_JPG;
    else
        return false;
    return true;
}

HRESULT D3DXSaveSurfaceToFileW(const wchar_t* fileName, D3DXIMAGE_FILEFORMAT format,
                               IDirect3DSurface9* surface, const void* palette, const RECT* sourceRect)
{
    // Only surfaces of this platform's textures can be saved; a palette or source rect is refused.
    auto* s = dynamic_cast<detail::TextureSurface*>(surface);
    detail::DeviceBase* device = s ? s->GetTexture().Device() : nullptr;
    if (!fileName || !device || palette || sourceRect ||
        (format != D3DXIFF_PNG && format != D3DXIFF_BMP && format != D3DXIFF_JPG))
        return D3DERR_INVALIDCALL;
    const std::string name = ToNarrow(fileName);
    // A name without a picture's ending ("shot", "v1.2", "level1.final") holds a PNG.
    D3DXIMAGE_FILEFORMAT named = D3DXIFF_PNG;
    ImageFormatOfName(name, named);
    // Example: "shot.bmp" asked as PNG is refused, and so is "shot" asked as BMP.
    if (named != format)
    {
        const std::string why = format == D3DXIFF_PNG ? "the name ends as another picture format's does"
                                : format == D3DXIFF_BMP
                                    ? "the name does not end in .bmp, as the picture's format asks"
                                    : "the name does not end in .jpg or .jpeg, as the picture's format asks";
        Report("D3DXSaveSurfaceToFileW", name, why, "nothing is written");
        return D3DERR_INVALIDCALL;
    }
    // The call is logged before the surface is read, so a failed read is still recorded.
    if (device->IsLogging())
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::SaveSurface;
        call.name = name;
        call.target = s->GetTexture().Creation();
        device->Log(std::move(call));
    }
    std::vector<std::uint32_t> pixels;
    std::vector<unsigned char> picture;
    if (!device->ReadSurface(*s, pixels))
    {
        Report("D3DXSaveSurfaceToFileW", name, "the surface cannot be read", "nothing is written");
        return E_FAIL;
    }
    const bool encoded = format == D3DXIFF_PNG ? detail::EncodePng(pixels, s->Width(), s->Height(), picture)
                         : format == D3DXIFF_BMP
                             ? detail::EncodeBmp(pixels, s->Width(), s->Height(), picture)
                             : detail::EncodeJpg(pixels, s->Width(), s->Height(), picture);
    if (!encoded)
    {
        Report("D3DXSaveSurfaceToFileW", name, "the picture cannot be encoded", "nothing is written");
        return E_FAIL;
    }
    std::string error;
    // Written through SaveRunFile as an image; its error text is logged when it fails.
    if (!SaveRunFile(name, std::string(picture.begin(), picture.end()), SaveKind::Image, error))
    {
        DORVO_LOG("D3DXSaveSurfaceToFileW: %s; nothing is written", error.c_str());
        return E_FAIL;
    }
    return S_OK;
}
} // namespace plat

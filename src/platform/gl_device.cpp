/*
 * Implements a Direct3D 9 style device on an OpenGL 3.3 core context, by filling DeviceBase's
 * backend hooks with GL calls and acting as the gl::ProgramHost that effect programs use. Draws
 * first apply raster state and the per-program epilogue uniforms, then bind textures, samplers and
 * vertex arrays, then issue the GL draw. All GL state changes go through the gl::StateCache, which
 * must be told whenever a GL object is deleted. Framebuffer objects, sampler objects and
 * per-program uniform state are made on first use and kept in maps until their resources go or the
 * device shuts down. MakeGLDevice checks the context, builds the device, runs Setup and only then
 * Initialise.
 */
#include "platform/gl_device.h"

#include "platform/gl_effect.h"
#include "platform/gl_programs.h"
#include "platform/gl_state.h"
#include "platform/log.h"
#include "platform/presentation.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace plat::detail
{
namespace
{
// Any type not listed, D3DPT_TRIANGLELIST included, draws triangles.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    case D3DPT_TRIANGLELIST:
    default:
        return GL_TRIANGLES;
    }
}

// Any blend value not listed falls back to GL_ONE.
GLenum BlendFactor(DWORD blend)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_ONE:
    default:
        return GL_ONE;
    }
}

// The offset is the byte offset of the stream plus the element's own offset: for a stream bound at
// 64 with an element at 12, the attribute starts at byte 76. User vertices pass base 0, as they
// are always written to the start of the streaming buffer.
gl::AttributePointer PointerFor(const D3DVERTEXELEMENT9& e, GLuint buffer, std::uintptr_t base, UINT stride)
{
    gl::AttributePointer p;
    p.buffer = buffer;
    p.stride = static_cast<GLsizei>(stride);
    p.offset = base + e.Offset;
    if (e.Type == D3DDECLTYPE_D3DCOLOR)
    {
        // Bytes B, G, R, A read as r, g, b, a.
        p.size = GL_BGRA;
        p.type = GL_UNSIGNED_BYTE;
        p.normalized = GL_TRUE;
    }
    else
    {
        // Relies on D3DDECLTYPE_FLOAT1 to FLOAT4 being 0 to 3, so FLOAT3 (2) gives three
        // components.
        p.size = static_cast<GLint>(e.Type) + 1; // FLOAT1 .. FLOAT4
        p.type = GL_FLOAT;
        p.normalized = GL_FALSE;
    }
    return p;
}

// Only Linear filters linearly; every other value samples the nearest texel.
GLint FilterOf(FxFilter filter)
{
    return filter == FxFilter::Linear ? GL_LINEAR : GL_NEAREST;
}

// The mip filter picks the mipmap half of the GL mode and the min filter the texel half: min
// Linear with mip Point gives GL_LINEAR_MIPMAP_NEAREST, while mip None gives a mode that reads
// level 0 only.
GLint MinFilterOf(FxFilter min, FxFilter mip)
{
    const bool linear = min == FxFilter::Linear;
    switch (mip)
    {
    case FxFilter::Point:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case FxFilter::Linear:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    case FxFilter::None:
    default:
        return linear ? GL_LINEAR : GL_NEAREST;
    }
}

// Any address mode not listed repeats.
GLint WrapOf(FxAddress address)
{
    switch (address)
    {
    case FxAddress::Mirror:
        return GL_MIRRORED_REPEAT;
    case FxAddress::Clamp:
        return GL_CLAMP_TO_EDGE;
    case FxAddress::Wrap:
    default:
        return GL_REPEAT;
    }
}

// The device proper: DeviceBase calls the Backend hooks below, and effect programs reach the
// context through the private ProgramHost methods.
class GLDevice final : public DeviceBase, private gl::ProgramHost
{
public:
    // swap is called after each present and may be empty; drawableSize reports the window's size,
    // and without it the back buffer's size is used and the window picture cannot be read.
    GLDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, ComPtr<Direct3DObject> d3d,
             std::function<void()> swap, std::function<void(int&, int&)> drawableSize)
        : DeviceBase(params, caps, std::move(d3d)), m_swap(std::move(swap)),
          m_drawableSize(std::move(drawableSize))
    {
    }

    ~GLDevice() override { Shutdown(); }

    // Must run once, with the context current, before anything is drawn; it fails, filling error,
    // only when one of the two device programs does not build.
    bool Setup(std::string& error)
    {
        m_gl.Invalidate();
        glGenVertexArrays(1, &m_vao); // a core context draws nothing without one
        glBindVertexArray(m_vao);
        // Front faces stay counter-clockwise; ApplyRaster maps Direct3D's cull modes onto this.
        glFrontFace(GL_CCW);
        glDepthFunc(GL_LEQUAL);
        // Every pixel is a 32-bit texel, so rows are always a multiple of four bytes.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // What a draw reads for an input its declaration does not have.
        glVertexAttrib4f(kAttribPosition, 0, 0, 0, 1);
        glVertexAttrib4f(kAttribColor, 1, 1, 1, 1);
        glVertexAttrib4f(kAttribTexCoord0, 0, 0, 0, 0);
        glVertexAttrib4f(kAttribTexCoord1, 0, 0, 0, 0);
        glVertexAttrib4f(gl::kBatchSlotLocation, 0, 0, 0, 0);
        std::string why;
        // The device program serves one texture stage; why keeps the build error for the message
        // below.
        m_deviceProgram = gl::BuildDeviceProgram(1, false, why);
        // Mesa's llvmpipe runs every branch for every pixel: the batches index their textures
        // (DORVO_GL_SAMPLER_CHAIN=1 keeps the portable chain, for tests).
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const char* chain = std::getenv("DORVO_GL_SAMPLER_CHAIN");
        const bool keepChain = chain && std::strcmp(chain, "1") == 0;
        // The indexing variant is tried only on that renderer and only when the environment
        // variable is not exactly "1"; its error is dropped because the next step falls back to
        // the chain variant and reports that one.
        if (m_deviceProgram && renderer && std::strstr(renderer, "llvmpipe") && !keepChain)
        {
            std::string ignored;
            m_batchProgram = gl::BuildDeviceProgram(gl::kTextureUnits, true, ignored);
        }
        if (m_deviceProgram && !m_batchProgram)
            m_batchProgram = gl::BuildDeviceProgram(gl::kTextureUnits, false, why);
        // Both programs are needed: BackendDraw uses the device program and BackendDrawBatch the
        // batch one.
        if (!m_deviceProgram || !m_batchProgram)
        {
            error = "the device's own shaders do not build: " + why;
            return false;
        }
        // A 1x1 white texture bound at stage 0 whenever the device program draws with no texture,
        // so sampling it returns (1, 1, 1, 1).
        glGenTextures(1, &m_white);
        m_gl.BindTexture(0, m_white);
        // All four bytes are 0xFF, so the texel is white whatever the channel order.
        const std::uint32_t white = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // One sampler shared by every texture unit of a batch draw: linear, clamped at the edges.
        glGenSamplers(1, &m_batchSampler);
        glSamplerParameteri(m_batchSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(m_batchSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(m_batchSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(m_batchSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The buffer that user-pointer vertices are copied into on each such draw; its storage
        // size is m_streamSize.
        glGenBuffers(1, &m_stream);
        Check("setting up");
        return true;
    }

    // After shutdown no program is built; otherwise the effect's programs are built with this
    // device as their host.
    std::unique_ptr<EffectPrograms> BuildEffectPrograms(const FxEffectDesc& effect,
                                                        std::string& error) override
    {
        if (IsShutDown())
        {
            error = effect.file + ": the device is gone";
            return nullptr;
        }
        return gl::BuildEffectPrograms(effect, *this, error);
    }

protected:
    // Render-target textures keep no CPU copy of their pixels; BackendReadTexture reads them from
    // the GL texture instead.
    bool KeepsTexturePixels(DWORD usage) const override { return (usage & D3DUSAGE_RENDERTARGET) == 0; }

    // Dispatches on the resource's dynamic type; a resource of none of the three types gets no GL
    // object.
    void BackendCreate(ResourceCore& resource) override
    {
        if (auto* t = dynamic_cast<Texture*>(&resource))
        {
            glGenTextures(1, &t->handle.name);
            m_gl.BindTexture(0, t->handle.name);
            const UINT levels = t->LevelCount();
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            // The level range is limited to the levels allocated so that a mipmapped min filter
            // sees a complete texture: with one level MAX_LEVEL is 0 and the filter plain
            // GL_LINEAR.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels - 1));
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                            levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            // Textures without alpha read alpha as 1 whatever their stored alpha bytes hold.
            if (!t->HasAlpha())
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
            AllocateTexture(*t);
        }
        else if (auto* d = dynamic_cast<DepthSurface*>(&resource))
        {
            glGenRenderbuffers(1, &d->handle.name);
            AllocateDepth(*d);
        }
        else if (auto* b = dynamic_cast<BufferCore*>(&resource))
        {
            glGenBuffers(1, &b->handle.name);
            m_gl.ArrayBuffer(b->handle.name);
            // The whole CPU copy goes up at creation; dynamic buffers get a dynamic usage hint.
            glBufferData(GL_ARRAY_BUFFER, b->Size(), b->Data(),
                         (b->Info().usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        }
        Check("making a resource");
    }

    // Framebuffers using the object are deleted before it, and the state cache forgets its name so
    // a later object given the same name is still bound. The handle is reset afterwards.
    void BackendDestroy(ResourceCore& resource) override
    {
        if (auto* t = dynamic_cast<Texture*>(&resource))
        {
            // true matches the colour slot of the framebuffer key; the depth surface below matches
            // the depth slot.
            ForgetFramebuffers(t->handle.name, true);
            m_gl.ForgetTexture(t->handle.name);
            glDeleteTextures(1, &t->handle.name);
        }
        else if (auto* d = dynamic_cast<DepthSurface*>(&resource))
        {
            ForgetFramebuffers(d->handle.name, false);
            glDeleteRenderbuffers(1, &d->handle.name);
        }
        else if (auto* b = dynamic_cast<BufferCore*>(&resource))
        {
            m_gl.ForgetBuffer(b->handle.name);
            glDeleteBuffers(1, &b->handle.name);
        }
        resource.handle = BackendHandle();
        Check("releasing a resource");
    }

    // Uploads only the rectangle written. ROW_LENGTH set to the level's width makes GL step a full
    // level row between rectangle rows, and the pointer starts at the rectangle's top-left texel:
    // width 256, left 16, top 8 gives an offset of 8 * 256 + 16 = 2064 texels.
    void BackendTextureWritten(Texture& texture, UINT level, const RECT& r) override
    {
        const TextureLevel& l = texture.Level(level);
        m_gl.BindTexture(0, texture.handle.name);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
        glTexSubImage2D(GL_TEXTURE_2D, static_cast<GLint>(level), r.left, r.top, r.right - r.left,
                        r.bottom - r.top, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        l.LockedPixels() + static_cast<std::size_t>(r.top) * l.width +
                            static_cast<std::size_t>(r.left));
        // Reset so that later uploads read tightly packed rows.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        Check("filling a texture");
    }

    // Reads the whole level through a cached framebuffer with no depth attachment; the result is
    // the Check result, which is always true in release builds.
    bool BackendReadTexture(Texture& texture, UINT level, std::vector<std::uint32_t>& pixels) override
    {
        const TextureLevel& l = texture.Level(level);
        m_gl.ReadFramebuffer(Framebuffer(texture.handle.name, level, 0));
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        pixels.resize(static_cast<std::size_t>(l.width) * l.height);
        glReadPixels(0, 0, static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        return Check("reading pixels back");
    }

    void BackendBufferWritten(BufferCore& buffer, UINT offset, UINT size, bool discard) override
    {
        m_gl.ArrayBuffer(buffer.handle.name);
        // Discarding re-specifies the storage with no data before the range is written, so the GL
        // does not wait on draws still reading the old contents.
        if (discard)
            glBufferData(GL_ARRAY_BUFFER, buffer.Size(), nullptr,
                         (buffer.Info().usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, offset, size, buffer.Data() + offset);
        Check("filling a buffer");
    }

    // The scissor limits the clear to the rectangle; it stays enabled afterwards, and ApplyRaster
    // turns it off before each draw.
    void BackendClear(const D3DRECT& r, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override
    {
        m_gl.DrawFramebuffer(TargetFramebuffer());
        m_gl.Enable(GL_SCISSOR_TEST, true);
        m_gl.Scissor(r.x1, r.y1, r.x2 - r.x1, r.y2 - r.y1); // targets are top row first
        GLbitfield mask = 0;
        if (flags & D3DCLEAR_TARGET)
        {
            // D3DCOLOR packs A, R, G, B from the high byte down: 0x80FF0000 clears to red 1, green
            // 0, blue 0, alpha 128 / 255.
            glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                         (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER)
        {
            glClearDepth(z);
            // glClear honours the depth write mask, so it is opened for the clear.
            m_gl.DepthMask(true);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL)
        {
            // Only the low 8 bits, the size of the stencil part of the depth-stencil format.
            glClearStencil(static_cast<GLint>(stencil & 0xFF));
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(mask);
        Check("clearing");
    }

    // Copies between two texture levels through their cached framebuffers; the scissor is turned
    // off because a blit honours it too. Only D3DTEXF_LINEAR filters linearly.
    void BackendStretch(TextureSurface& source, const RECT& sr, TextureSurface& dest, const RECT& dr,
                        D3DTEXTUREFILTERTYPE filter) override
    {
        m_gl.ReadFramebuffer(Framebuffer(source.GetTexture().handle.name, source.Level(), 0));
        m_gl.DrawFramebuffer(Framebuffer(dest.GetTexture().handle.name, dest.Level(), 0));
        m_gl.Enable(GL_SCISSOR_TEST, false);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                          GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        Check("stretching a surface");
    }

    // Raster state and the target framebuffer are applied first, then the program is chosen: the
    // current effect pass's program if there is one, the device program otherwise. The declaration
    // must be set.
    void BackendDraw(const DrawCall& draw) override
    {
        ApplyRaster();
        const GLuint program = PassProgram() ? PassProgram() : m_deviceProgram;
        const VertexDeclaration& decl = *Declaration();
        m_gl.UseProgram(program);
        ApplyEpilogue(program, decl.IsPreTransformed());
        // The device program reads stage 0 alone, with the white texture standing in for none and
        // sampler 0 so the texture's own parameters apply; an effect program gets every stage and
        // a sampler object made from its sampler state.
        if (program == m_deviceProgram)
        {
            Texture* t = BoundTexture(0);
            m_gl.BindTexture(0, t ? t->handle.name : m_white);
            m_gl.BindSampler(0, 0);
        }
        else
        {
            for (unsigned stage = 0; stage < kMaxTextureStages; ++stage)
            {
                Texture* t = BoundTexture(stage);
                m_gl.BindTexture(stage, t ? t->handle.name : 0);
                m_gl.BindSampler(stage, SamplerObject(GetStageSampler(stage)));
            }
        }

        // The streaming buffer only grows: its storage is re-specified each draw at the largest
        // size seen, then the vertices go in at offset 0. 100 vertices of stride 24 need 2400
        // bytes; after an earlier 4000-byte draw the store stays at 4000.
        if (draw.userVertices)
        {
            const std::size_t bytes = static_cast<std::size_t>(draw.vertexCount) * draw.userStride;
            m_gl.ArrayBuffer(m_stream);
            m_streamSize = std::max(m_streamSize, bytes);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_streamSize), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), draw.userVertices);
        }
        // Locations the declaration does not name are disabled below, so they read the constant
        // values set in Setup rather than an array left from an earlier draw.
        std::array<bool, gl::kAttributeSlots> used{};
        for (const D3DVERTEXELEMENT9& e : decl.Elements())
        {
            const unsigned location = VertexDeclaration::LocationOf(e);
            // The stream's buffer is used only when the vertices are not user vertices.
            const StreamBinding& s = Stream(e.Stream);
            const gl::AttributePointer p = draw.userVertices
                                               ? PointerFor(e, m_stream, 0, draw.userStride)
                                               : PointerFor(e, s.buffer->handle.name, s.offset, s.stride);
            m_gl.AttributeArray(location, p);
            used[location] = true;
        }
        for (unsigned location = 0; location < gl::kAttributeSlots; ++location)
            if (!used[location])
                m_gl.DisableAttributeArray(location);

        const GLenum mode = PrimitiveMode(draw.type);
        // The index offset is in bytes: startIndex 30 with 16-bit indices starts at byte 60, and
        // baseVertex is added to every index fetched.
        if (draw.indexed)
        {
            IndexBuffer& indices = *Indices();
            m_gl.ElementBuffer(indices.handle.name);
            const bool wide = indices.IndexSize() == 4;
            glDrawElementsBaseVertex(
                mode, static_cast<GLsizei>(draw.indexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(std::uintptr_t{draw.startIndex} * indices.IndexSize()),
                draw.baseVertex);
        }
        else
            glDrawArrays(mode, 0, static_cast<GLsizei>(draw.vertexCount));
        Check("drawing");
    }

    // Batch draws always use the batch program and one fixed vertex layout, whatever the
    // declaration. Textures go to units 0 up to textureCount - 1, all with the shared batch
    // sampler.
    void BackendDrawBatch(const BatchDraw& draw) override
    {
        ApplyRaster();
        m_gl.UseProgram(m_batchProgram);
        ApplyEpilogue(m_batchProgram, draw.pixelSpace);
        for (UINT i = 0; i < draw.textureCount; ++i)
        {
            m_gl.BindTexture(i, draw.textures[i]->handle.name);
            m_gl.BindSampler(i, m_batchSampler);
        }
        const GLuint buffer = draw.vertices->handle.name;
        const GLsizei stride = sizeof(BatchVertex);
        // The BatchVertex layout: a 4-float position at byte 0, two texture coordinates at 16, a
        // BGRA colour at 24 and a float at 28 for the batch slot location.
        m_gl.AttributeArray(kAttribPosition, {buffer, 4, GL_FLOAT, GL_FALSE, stride, 0});
        m_gl.AttributeArray(kAttribTexCoord0, {buffer, 2, GL_FLOAT, GL_FALSE, stride, 16});
        m_gl.AttributeArray(kAttribColor, {buffer, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, 24});
        m_gl.AttributeArray(gl::kBatchSlotLocation, {buffer, 1, GL_FLOAT, GL_FALSE, stride, 28});
        // These inputs are not in a batch vertex, so they read their constant values instead of a
        // stale array.
        for (unsigned location : {kAttribNormal, kAttribTangent, kAttribBinormal, kAttribTexCoord1})
            m_gl.DisableAttributeArray(location);
        const GLenum mode = PrimitiveMode(draw.type);
        // firstVertex becomes the base vertex for indexed draws and the first vertex for the
        // others.
        if (draw.indices)
        {
            m_gl.ElementBuffer(draw.indices->handle.name);
            const bool wide = draw.indices->IndexSize() == 4;
            glDrawElementsBaseVertex(
                mode, static_cast<GLsizei>(draw.indexCount), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                reinterpret_cast<const void*>(std::uintptr_t{draw.firstIndex} * draw.indices->IndexSize()),
                static_cast<GLint>(draw.firstVertex));
        }
        else
            glDrawArrays(mode, static_cast<GLint>(draw.firstVertex), static_cast<GLsizei>(draw.vertexCount));
        Check("drawing a batch");
    }

    // Scales the back buffer into the default framebuffer at the window's size, then swaps if a
    // swap callback was given.
    void BackendPresent() override
    {
        int dw = 0, dh = 0;
        WindowSize(dw, dh);
        // The window's first row is its bottom one.
        ShowBackBuffer(0, dw, dh, true);
        Check("presenting");
        if (m_swap)
            m_swap();
    }

    // Draws the present picture into a temporary texture of the window's size, reads it back as
    // D3DCOLOR pixels and deletes the temporaries, unbinding them and telling the cache first.
    // Without a drawableSize callback it reports failure and touches nothing.
    bool BackendReadWindowPicture(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height) override
    {
        if (!m_drawableSize)
            return false;
        int dw = 0, dh = 0;
        WindowSize(dw, dh);
        // The same drawing as Present's, into a picture of the window's size kept top row first.
        GLuint texture = 0, fbo = 0;
        glGenTextures(1, &texture);
        m_gl.BindTexture(0, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dw, dh, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
        glGenFramebuffers(1, &fbo);
        m_gl.DrawFramebuffer(fbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // bottomUp is false, so row 0 of the read-back is the picture's top row.
        ShowBackBuffer(fbo, dw, dh, false);
        m_gl.ReadFramebuffer(fbo);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        pixels.resize(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
        glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        m_gl.ReadFramebuffer(0);
        m_gl.DrawFramebuffer(0);
        m_gl.ForgetFramebuffer(fbo);
        glDeleteFramebuffers(1, &fbo);
        m_gl.ForgetTexture(texture);
        glDeleteTextures(1, &texture);
        width = static_cast<UINT>(dw);
        height = static_cast<UINT>(dh);
        return Check("reading the window's picture");
    }

    // Re-specifies the back buffer and the automatic depth surface at their current sizes; the GL
    // names stay, so cached framebuffers that use them stay valid. A texture with no CPU pixels
    // gets storage with undefined contents.
    void BackendReset() override
    {
        AllocateTexture(BackBufferTexture());
        if (AutoDepth())
            AllocateDepth(*AutoDepth());
        Check("resetting");
    }

    void BackendShutdown() override
    {
        for (const auto& entry : m_fbos)
            glDeleteFramebuffers(1, &entry.second);
        m_fbos.clear();
        // std::exchange zeroes each program name as it is deleted.
        for (GLuint* name : {&m_deviceProgram, &m_batchProgram})
            if (*name)
                glDeleteProgram(std::exchange(*name, 0));
        if (m_white)
            glDeleteTextures(1, &m_white);
        if (m_batchSampler)
            glDeleteSamplers(1, &m_batchSampler);
        if (m_stream)
            glDeleteBuffers(1, &m_stream);
        for (const auto& entry : m_samplers)
            glDeleteSamplers(1, &entry.second);
        m_samplers.clear();
        if (m_vao)
            glDeleteVertexArrays(1, &m_vao);
        // Each name is zeroed and each map cleared, so a second shutdown deletes nothing.
        m_white = m_batchSampler = m_stream = m_vao = 0;
        m_programs.clear();
        m_gl.Invalidate();
    }

private:
    // Per-program cache of uniform locations and of the last values uploaded, so unchanged values
    // are not sent again. clipVersion 0 marks an entry whose locations are not looked up yet, and
    // pixelSpace -1 forces the first upload.
    struct ProgramState
    {
        gl::EpilogueUniforms uniforms;
        GLint pixelSpaceLocation = -1;
        unsigned clipVersion = 0;
        std::array<float, 4> pixelToClip{};
        int pixelSpace = -1;
    };

    // Specifies every level at its size, from the CPU pixels when the texture keeps them and with
    // no data otherwise.
    void AllocateTexture(Texture& t)
    {
        m_gl.BindTexture(0, t.handle.name);
        for (UINT i = 0; i < t.LevelCount(); ++i)
        {
            const TextureLevel& l = t.Level(i);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(l.width),
                         static_cast<GLsizei>(l.height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         l.pixels.empty() ? nullptr : l.pixels.data());
        }
    }

    // A combined 24-bit depth and 8-bit stencil store at the surface's size.
    void AllocateDepth(DepthSurface& d)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, d.handle.name);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(d.Width()),
                              static_cast<GLsizei>(d.Height()));
    }

    // The framebuffer object of a colour texture level and a depth renderbuffer (0: none),
    // made on first use and kept until one of them goes.
    GLuint Framebuffer(GLuint colour, UINT level, GLuint depth)
    {
        const auto key = std::make_tuple(colour, level, depth);
        auto found = m_fbos.find(key);
        if (found != m_fbos.end())
            return found->second;
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        // Making a framebuffer leaves it bound for drawing through the cache, so callers bind
        // their own framebuffer after looking one up.
        m_gl.DrawFramebuffer(fbo);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour,
                               static_cast<GLint>(level));
        if (depth)
            glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depth);
        const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
        // An incomplete framebuffer is still kept, so the warning is logged once per combination.
        if (status != GL_FRAMEBUFFER_COMPLETE)
            DORVO_LOG("GLDevice::Framebuffer: texture %u level %u: the render target is incomplete (status "
                      "0x%X); what is drawn into it is lost",
                      colour, level, status);
        m_fbos.emplace(key, fbo);
        return fbo;
    }

    // Deletes every cached framebuffer whose colour (colour true) or depth (colour false)
    // attachment is the given name; erase returns the next entry, which keeps the loop valid.
    void ForgetFramebuffers(GLuint name, bool colour)
    {
        for (auto it = m_fbos.begin(); it != m_fbos.end();)
        {
            const bool uses = colour ? std::get<0>(it->first) == name : std::get<2>(it->first) == name;
            if (uses)
            {
                m_gl.ForgetFramebuffer(it->second);
                glDeleteFramebuffers(1, &it->second);
                it = m_fbos.erase(it);
            }
            else
                ++it;
        }
    }

    // The current colour target's level, with the current depth target when there is one.
    GLuint TargetFramebuffer()
    {
        const TextureSurface& target = ColourTarget();
        const DepthSurface* depth = DepthTarget();
        return Framebuffer(target.GetTexture().handle.name, target.Level(), depth ? depth->handle.name : 0);
    }

    // Binds the target and sets the GL state that Direct3D keeps in render states and the
    // viewport, before every draw.
    void ApplyRaster()
    {
        m_gl.DrawFramebuffer(TargetFramebuffer());
        const D3DVIEWPORT9& v = CurrentViewport();
        m_gl.Viewport(static_cast<GLint>(v.X), static_cast<GLint>(v.Y), static_cast<GLsizei>(v.Width),
                      static_cast<GLsizei>(v.Height));
        m_gl.DepthRange(v.MinZ, v.MaxZ);
        m_gl.Enable(GL_SCISSOR_TEST, false);
        // Depth testing needs both a depth target and ZENABLE not false; the write mask follows
        // ZWRITEENABLE alone.
        m_gl.Enable(GL_DEPTH_TEST, DepthTarget() && RenderState(D3DRS_ZENABLE) != D3DZB_FALSE);
        m_gl.DepthMask(RenderState(D3DRS_ZWRITEENABLE) != 0);
        const bool blend = RenderState(D3DRS_ALPHABLENDENABLE) != 0;
        m_gl.Enable(GL_BLEND, blend);
        // Blend factors change only while blending is on; the last ones set stay in GL otherwise.
        if (blend)
            m_gl.BlendFunc(BlendFactor(RenderState(D3DRS_SRCBLEND)),
                           BlendFactor(RenderState(D3DRS_DESTBLEND)));
        // Front faces stay counter-clockwise in OpenGL's upward window: what Direct3D sees as
        // counter-clockwise on the screen is clockwise there, so culling CCW culls back faces.
        const DWORD cull = RenderState(D3DRS_CULLMODE);
        m_gl.Enable(GL_CULL_FACE, cull != D3DCULL_NONE);
        if (cull != D3DCULL_NONE)
            m_gl.CullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        const DWORD fill = RenderState(D3DRS_FILLMODE);
        m_gl.PolygonMode(fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
        // CLIPPLANEENABLE is a bit mask of planes, bit i for plane i.
        m_gl.ClipDistances(RenderState(D3DRS_CLIPPLANEENABLE));
    }

    // The program must already be current, as glUniform writes to the bound program; both callers
    // make it so. A location of -1 means the program lacks that uniform and the upload is skipped.
    void ApplyEpilogue(GLuint program, bool pixelSpace)
    {
        ProgramState& ps = m_programs[program];
        if (ps.clipVersion == 0)
        {
            ps.uniforms = gl::FindEpilogueUniforms(program);
            ps.pixelSpaceLocation = glGetUniformLocation(program, "u_PixelSpace");
        }
        // Planes are uploaded again only when the device's clip-plane version has moved since this
        // program last received them.
        if (ps.clipVersion != ClipPlaneVersion())
        {
            // A plane that is not enabled goes up as (0, 0, 0, 1), which keeps everything in front
            // of the eye: Mesa's llvmpipe was seen to clip by a written distance whose enable is
            // off, so a plane left from an earlier pass went on cutting the scene.
            const DWORD enabled = RenderState(D3DRS_CLIPPLANEENABLE);
            std::array<float, 4 * kMaxClipPlanes> planes{};
            for (DWORD i = 0; i < kMaxClipPlanes; ++i)
            {
                if ((enabled >> i) & 1u)
                    std::copy_n(ClipPlane(i), 4, planes.begin() + 4 * i);
                else
                    planes[4 * i + 3] = 1.0f;
            }
            if (ps.uniforms.clipPlanes >= 0)
                glUniform4fv(ps.uniforms.clipPlanes, kMaxClipPlanes, planes.data());
            ps.clipVersion = ClipPlaneVersion();
        }
        // Maps pixels to clip space for the viewport: x_clip = x * 2/w - 1 - 2X/w and y_clip = -y
        // * 2/h + 1 + 2Y/h. For an 800x600 viewport at (0, 0) this gives (0.0025, -0.00333, -1,
        // 1), taking pixel (0, 0) to (-1, 1) and pixel (400, 300) to (0, 0).
        const D3DVIEWPORT9& v = CurrentViewport();
        const float w = static_cast<float>(v.Width), h = static_cast<float>(v.Height);
        const std::array<float, 4> toClip = {2.0f / w, -2.0f / h, -1.0f - 2.0f * static_cast<float>(v.X) / w,
                                             1.0f + 2.0f * static_cast<float>(v.Y) / h};
        if (toClip != ps.pixelToClip)
        {
            if (ps.uniforms.pixelToClip >= 0)
                glUniform4fv(ps.uniforms.pixelToClip, 1, toClip.data());
            ps.pixelToClip = toClip;
        }
        // The flag is sent only when the program has the uniform and its value differs from the
        // one last sent.
        if (ps.pixelSpaceLocation >= 0 && ps.pixelSpace != (pixelSpace ? 1 : 0))
        {
            glUniform1i(ps.pixelSpaceLocation, pixelSpace ? 1 : 0);
            ps.pixelSpace = pixelSpace ? 1 : 0;
        }
    }

    // ---- gl::ProgramHost, for the effects' programs ----
    bool Alive() const override { return !IsShutDown(); }
    void UseProgram(unsigned program) override { m_gl.UseProgram(program); }
    // Dropping the ProgramState makes a later program given the same name look its locations up
    // afresh.
    void DeleteProgram(unsigned program) override
    {
        m_gl.ForgetProgram(program);
        m_programs.erase(program);
        glDeleteProgram(program);
    }
    bool CheckErrors(const char* what) override { return Check(what); }
    void CountPrograms(unsigned count) override { Statistics().effectPrograms += count; }
    void CountUploads(unsigned count) override { Statistics().uniformUploads += count; }

    // A sampler object for an effect's sampler state, made on first use and kept; 0 (the
    // texture's own parameters) when the stage has none.
    GLuint SamplerObject(const StageSampler& s)
    {
        if (!s.set)
            return 0;
        // Each field takes two bits (min at 0, mag at 2, mip at 4, U, V and W at 6, 8 and 10), so
        // two sampler states share a key only if they are equal while every value is below 4.
        const unsigned key = static_cast<unsigned>(s.minFilter) | static_cast<unsigned>(s.magFilter) << 2 |
                             static_cast<unsigned>(s.mipFilter) << 4 |
                             static_cast<unsigned>(s.addressU) << 6 | static_cast<unsigned>(s.addressV) << 8 |
                             static_cast<unsigned>(s.addressW) << 10;
        const auto found = m_samplers.find(key);
        if (found != m_samplers.end())
            return found->second;
        GLuint sampler = 0;
        glGenSamplers(1, &sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, MinFilterOf(s.minFilter, s.mipFilter));
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, FilterOf(s.magFilter));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, WrapOf(s.addressU));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, WrapOf(s.addressV));
        // Also sets the R wrap from addressW, which only a 3D texture reads.
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, WrapOf(s.addressW));
        m_samplers.emplace(key, sampler);
        return sampler;
    }

    // The window's size in pixels; the back buffer's when the window tells none.
    void WindowSize(int& width, int& height) const
    {
        const D3DPRESENT_PARAMETERS& pp = PresentParameters();
        width = static_cast<int>(pp.BackBufferWidth);
        height = static_cast<int>(pp.BackBufferHeight);
        int w = 0, h = 0;
        if (m_drawableSize)
            m_drawableSize(w, h);
        // A callback that reports a zero or negative size counts as none.
        if (w > 0 && h > 0)
        {
            width = w;
            height = h;
        }
    }

    // The back buffer scaled into a framebuffer of the window's size with its aspect kept, the
    // bars beside it black. bottomUp: the framebuffer's first row is the picture's bottom one.
    void ShowBackBuffer(GLuint framebuffer, int width, int height, bool bottomUp)
    {
        const D3DPRESENT_PARAMETERS& pp = PresentParameters();
        const RECT rect = PresentationRect(pp.BackBufferWidth, pp.BackBufferHeight, width, height);
        // Looked up first: making the back buffer's framebuffer binds it for drawing.
        const GLuint back = Framebuffer(BackBufferTexture().handle.name, 0, 0);
        m_gl.DrawFramebuffer(framebuffer);
        m_gl.Enable(GL_SCISSOR_TEST, false);
        // The window is cleared black only when the picture leaves bars, that is when its
        // rectangle does not cover the whole framebuffer.
        if (rect.left > 0 || rect.top > 0 || rect.right < width || rect.bottom < height)
        {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        m_gl.ReadFramebuffer(back);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        const auto w = static_cast<GLint>(pp.BackBufferWidth), h = static_cast<GLint>(pp.BackBufferHeight);
        // Nearest filtering when the picture is not scaled, so pixels are copied exactly.
        const bool same = rect.right - rect.left == w && rect.bottom - rect.top == h;
        // For a bottom-up framebuffer the destination rows are flipped: a 1000x600 window with the
        // picture at rows 0 to 600 blits to rows 600 down to 0, turning the top-row-first back
        // buffer upright.
        const GLint top = bottomUp ? height - rect.top : rect.top;
        const GLint bottom = bottomUp ? height - rect.bottom : rect.bottom;
        glBlitFramebuffer(0, 0, w, h, rect.left, top, rect.right, bottom, GL_COLOR_BUFFER_BIT,
                          same ? GL_NEAREST : GL_LINEAR);
    }

    // Debug builds (and so the tests) look for OpenGL errors after every step.
    bool Check(const char* what)
    {
#ifndef NDEBUG
        bool ok = true;
        // Drains every queued error, so each step reports only its own.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError())
        {
            ++Statistics().glErrors;
            DORVO_LOG("GLDevice::Check: OpenGL error 0x%X while %s; the device carries on", e, what);
            ok = false;
        }
        return ok;
#else
        (void)what;
        return true;
#endif
    }

    // Called after each present; may be empty.
    std::function<void()> m_swap;
    // Reports the window's drawable size; may be empty.
    std::function<void(int&, int&)> m_drawableSize;
    // All binds and enables go through this cache, which skips calls whose state is already set.
    gl::StateCache m_gl;
    GLuint m_vao = 0;
    GLuint m_deviceProgram = 0;
    GLuint m_batchProgram = 0;
    GLuint m_white = 0;
    GLuint m_batchSampler = 0;
    GLuint m_stream = 0;
    // The largest vertex upload seen, in bytes; the streaming buffer's storage never shrinks below
    // it.
    std::size_t m_streamSize = 0;
    // Keyed by colour texture, level and depth renderbuffer (0 for none).
    std::map<std::tuple<GLuint, UINT, GLuint>, GLuint> m_fbos;
    // Keyed by program name; entries are made by ApplyEpilogue and erased when the program is
    // deleted.
    std::unordered_map<GLuint, ProgramState> m_programs;
    std::unordered_map<unsigned, GLuint> m_samplers; // by packed sampler state
};
} // namespace

// The GL context must be current. It fails, returning an empty pointer with error filled, when the
// context is not desktop OpenGL 3.3 or later or when Setup fails; Initialise runs only on a device
// whose Setup succeeded.
ComPtr<DeviceBase> MakeGLDevice(const D3DPRESENT_PARAMETERS& params, std::function<void()> swap,
                                std::function<void(int&, int&)> drawableSize, std::string& error)
{
    const int version = epoxy_gl_version();
    const char* rendererText = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = rendererText ? rendererText : "an unknown renderer";
    // epoxy gives the version as major * 10 + minor, so a 2.1 context reads 21 and is reported as
    // "2.1" below.
    if (version < 33 || !epoxy_is_desktop_gl())
    {
        error = "OpenGL 3.3 core is not available (the context offers version " +
                std::to_string(version / 10) + "." + std::to_string(version % 10) + " on " + renderer + ")";
        return {};
    }
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The caps reflect the context's largest texture size, kept between 64 and 16384.
    const D3DCAPS9 caps = PassingCaps(static_cast<DWORD>(std::clamp(maxSize, 64, 16384)));
    auto d3d = ComPtr<Direct3DObject>::Adopt(new Direct3DObject({renderer}, caps, {}));
    auto* raw = new GLDevice(params, caps, std::move(d3d), std::move(swap), std::move(drawableSize));
    auto device = ComPtr<DeviceBase>::Adopt(raw);
    if (!raw->Setup(error))
        return {};
    device->Initialise();
    return device;
}
} // namespace plat::detail

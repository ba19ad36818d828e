// The device's draws: the public ones (indexed from the bound streams, or from vertices in memory)
// and the D3DX batches', each checked against the bound state before the backend draws it.
#include "platform/device_base.h"

namespace plat::detail
{
// Shared precondition of both public draws: a scene must be open, the type and primitive count
// must give a nonzero vertex count, and a declaration must be bound. Each caller still checks its
// own vertex source.
HRESULT DeviceBase::CheckDraw(D3DPRIMITIVETYPE type, UINT primitiveCount) const
{
    if (!m_inScene || VertexCountOf(type, primitiveCount) == 0 || !m_declaration)
        return D3DERR_INVALIDCALL;
    return S_OK;
}

HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertexIndex, UINT, UINT,
                                         UINT startIndex, UINT primitiveCount)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (FAILED(CheckDraw(type, primitiveCount)) || !m_indices)
        return D3DERR_INVALIDCALL;
    // The vertex count for the type serves as the index count here. The second comparison is
    // written as a subtraction so that start plus count cannot wrap: with 100 indices, start 90
    // and 12 needed, 12 > 10 rejects the draw.
    const UINT indexCount = VertexCountOf(type, primitiveCount);
    if (startIndex > m_indices->IndexCount() || indexCount > m_indices->IndexCount() - startIndex)
        return D3DERR_INVALIDCALL;
    // Every vertex the indices reach must lie inside every stream the declaration reads, so
    // nothing is read past a buffer.
    std::uint32_t smallest = 0, largest = 0;
    m_indices->IndexRange(startIndex, indexCount, smallest, largest);
    // Widened to 64 bits so a negative base or a large index cannot wrap. Example: base 10 with
    // indices spanning 2..7 gives first 12 and last 17, so six vertices are reported to the
    // backend.
    const std::int64_t first = std::int64_t{baseVertexIndex} + smallest;
    const std::int64_t last = std::int64_t{baseVertexIndex} + largest;
    if (first < 0)
        return D3DERR_INVALIDCALL;
    for (const D3DVERTEXELEMENT9& e : m_declaration->Elements())
    {
        const StreamBinding& s = m_streams[e.Stream];
        if (!s.buffer)
            return D3DERR_INVALIDCALL;
        // End byte of the last vertex's element. Stream offset 0, stride 32, last 17, element
        // offset 12 and FLOAT3 (12 bytes) give 0 + 544 + 12 + 12 = 568, which must not exceed the
        // buffer size.
        const std::int64_t end =
            std::int64_t{s.offset} + last * s.stride + e.Offset + VertexDeclaration::TypeSize(e.Type);
        if (end > s.buffer->Size())
            return D3DERR_INVALIDCALL;
    }
    DrawCall draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.vertexCount = static_cast<UINT>(last - first + 1);
    draw.indexed = true;
    draw.baseVertex = baseVertexIndex;
    draw.startIndex = startIndex;
    draw.indexCount = indexCount;
    return Draw(draw);
}

HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertices,
                                    UINT stride)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (FAILED(CheckDraw(type, primitiveCount)) || !vertices || stride == 0)
        return D3DERR_INVALIDCALL;
    // Vertices from memory are read through stream 0 only, so every element must sit in stream 0
    // and end within one stride: offset 12 with FLOAT2 (8 bytes) needs a stride of at least 20.
    for (const D3DVERTEXELEMENT9& e : m_declaration->Elements())
        if (e.Stream != 0 || e.Offset + VertexDeclaration::TypeSize(e.Type) > stride)
            return D3DERR_INVALIDCALL;
    DrawCall draw;
    draw.type = type;
    draw.primitiveCount = primitiveCount;
    draw.vertexCount = VertexCountOf(type, primitiveCount);
    draw.userVertices = vertices;
    draw.userStride = stride;
    const HRESULT hr = Draw(draw);
    // Stream 0 is left unbound afterwards, whatever Draw returned.
    m_streams[0] = StreamBinding();
    return hr;
}

// Common tail of both public draws. It counts the draw and, when logging is on, logs the pass tag,
// the current colour target, the fill mode and the number of bound texture stages. It then hands
// the draw to the backend and always reports success.
HRESULT DeviceBase::Draw(const DrawCall& draw)
{
    ++m_stats.draws;
    if (m_logging)
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::Draw;
        call.name = m_passTag;
        call.target = m_colourTarget->GetTexture().Creation();
        call.flags = m_states.values[D3DRS_FILLMODE];
        call.primitiveType = draw.type;
        call.primitiveCount = draw.primitiveCount;
        call.vertexCount = draw.vertexCount;
        for (const auto& t : m_textures)
            call.textureCount += t ? 1 : 0;
        Log(std::move(call));
    }
    BackendDraw(draw);
    return S_OK;
}

HRESULT DeviceBase::DrawBatch(const BatchDraw& draw)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!m_inScene || !draw.vertices || !Owns(draw.vertices) || draw.textureCount > kMaxTextureStages)
        return D3DERR_INVALIDCALL;
    // Computed in 64 bits so the first vertex plus the count cannot wrap before the byte size is
    // compared.
    const std::uint64_t vertexEnd =
        (std::uint64_t{draw.firstVertex} + draw.vertexCount) * sizeof(BatchVertex);
    if (vertexEnd > draw.vertices->Size())
        return D3DERR_INVALIDCALL;
    if (draw.indices)
    {
        if (!Owns(draw.indices) ||
            std::uint64_t{draw.firstIndex} + draw.indexCount > draw.indices->IndexCount())
            return D3DERR_INVALIDCALL;
        std::uint32_t smallest = 0, largest = 0;
        draw.indices->IndexRange(draw.firstIndex, draw.indexCount, smallest, largest);
        // Indices are checked against the batch's vertex count; any index at or past it rejects
        // the draw.
        if (largest >= draw.vertexCount)
            return D3DERR_INVALIDCALL;
    }
    // Each of the first textureCount slots must hold a texture this device owns.
    for (UINT i = 0; i < draw.textureCount; ++i)
        if (!draw.textures[i] || !Owns(draw.textures[i]))
            return D3DERR_INVALIDCALL;
    ++m_stats.draws;
    if (m_logging)
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::Draw;
        call.name = "batch";
        call.target = m_colourTarget->GetTexture().Creation();
        call.primitiveType = draw.type;
        call.primitiveCount = draw.primitiveCount;
        call.vertexCount = draw.vertexCount;
        call.textureCount = draw.textureCount;
        Log(std::move(call));
    }
    BackendDrawBatch(draw);
    return S_OK;
}
} // namespace plat::detail

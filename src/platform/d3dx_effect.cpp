// Effects: creation from a file, the effect's life (its handle block and nodes, lost and reset)
// and what the device reads of its values. The handles and descriptions are in
// d3dx_effect_handles.cpp, the techniques and passes in d3dx_effect_passes.cpp, the value setters
// and getters in d3dx_effect_values.cpp, the pool in d3dx_effect_pool.cpp.
#include "platform/d3dx_effect.h"

#include "platform/effect_debug.h"
#include "platform/fx_parser.h"
#include "platform/log.h"

#include <algorithm>

namespace plat
{
namespace detail
{
namespace
{
// A reference-counted, NUL-terminated copy of a message, handed out as an ID3DXBuffer; the count
// starts at 1 for the receiver, and the private destructor means the object is only ever freed by
// the Release that takes the count to zero.
class TextBuffer final : public ID3DXBuffer
{
public:
    explicit TextBuffer(const std::string& text) : m_data(text.begin(), text.end())
    {
        // The terminator lets the caller read GetBufferPointer as a C string, and GetBufferSize
        // counts it too, so the text "abc" reports 4 bytes.
        m_data.push_back('\0');
    }

    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override
    {
        // The count is copied into a local before a possible delete, because the member is gone
        // once the object frees itself.
        const ULONG count = --m_count;
        if (count == 0)
            delete this;
        return count;
    }
    void* GetBufferPointer() override { return m_data.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_data.size()); }

private:
    ~TextBuffer() override = default;

    std::vector<char> m_data;
    ULONG m_count = 1;
};

// Keeps what follows the last forward or back slash, so "fx/sub\\water.fx" gives "water.fx"; a
// path with no separator comes back whole.
std::string LastComponent(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Effect* AsEffect(ID3DXEffect* effect)
{
    // Null for any ID3DXEffect that is not this class, which is how every fxdebug query falls back
    // to its empty result.
    return dynamic_cast<Effect*>(effect);
}
} // namespace

std::unique_ptr<EffectPrograms> DeviceBase::BuildEffectPrograms(const FxEffectDesc&, std::string&)
{
    // The base device ignores the description and never writes the error text, so creation cannot
    // fail at this step on it.
    return std::make_unique<NullEffectPrograms>();
}

// ---- Effect: life -----------------------------------------------------------------------------

Effect::Effect(DeviceBase& device, EffectPool* pool, std::unique_ptr<FxEffectDesc> desc,
               std::unique_ptr<EffectPrograms> programs)
    : m_device(&device), m_pool(pool), m_desc(std::move(desc)), m_programs(std::move(programs)),
      m_fileName(LastComponent(m_desc->file))
{
    // Each top-level parameter gets a value slot: a shared one goes to the pool's store when there
    // is a pool, any other (or any parameter when there is no pool) to the effect's own store;
    // m_slots, m_cellTypes and m_topByName all use the top-level index i.
    const std::vector<FxParameterDesc>& parameters = m_desc->parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        const FxParameterDesc& p = parameters[i];
        if (p.shared && m_pool)
            m_slots.emplace_back(&m_pool->Values(), m_pool->SlotFor(p));
        else
            m_slots.emplace_back(&m_values, m_values.Add(p));
        m_cellTypes.emplace_back();
        FxCellTypes(p, m_cellTypes.back());
        // emplace leaves an existing key alone, so if two top-level parameters share a name,
        // lookups by that name find the first.
        m_topByName.emplace(p.name, static_cast<std::uint32_t>(i));
    }
    for (const FxSamplerDesc& sampler : m_desc->samplers)
    {
        std::uint32_t top = 0;
        // Finds the first top-level parameter whose name is the sampler's texture;
        // m_samplerTextures lines up with m_desc->samplers.
        while (top < parameters.size() && parameters[top].name != sampler.texture)
            ++top;
        m_samplerTextures.push_back(top); // the parser guarantees the texture exists
    }
    // Nodes must exist before the handle count below, which counts one handle per node.
    BuildNodes();

    for (const FxParameterDesc& p : parameters)
    {
        // Annotations go into one flat list: every parameter's, then every technique's, then every
        // pass's in m_passes order; each m_*Annotations entry is where that object's run begins,
        // and the pointers stay valid because m_desc owns the FxAnnotation objects and is never
        // replaced.
        m_parameterAnnotations.push_back(static_cast<std::uint32_t>(m_annotations.size()));
        for (const FxAnnotation& a : p.annotations)
            m_annotations.push_back(&a);
    }
    for (std::size_t t = 0; t < m_desc->techniques.size(); ++t)
    {
        const FxTechniqueDesc& technique = m_desc->techniques[t];
        m_techniqueAnnotations.push_back(static_cast<std::uint32_t>(m_annotations.size()));
        for (const FxAnnotation& a : technique.annotations)
            m_annotations.push_back(&a);
        // A technique's passes are consecutive in m_passes, so techniques of 2 and 3 passes give
        // m_firstPass {0, 2} and five entries in m_passes.
        m_firstPass.push_back(static_cast<std::uint32_t>(m_passes.size()));
        for (std::size_t p = 0; p < technique.passes.size(); ++p)
        {
            m_passes.push_back({static_cast<std::uint32_t>(t), static_cast<std::uint32_t>(p)});
            // For example "water.fx/Main/1" for the second pass of technique Main.
            m_passTags.push_back(m_fileName + "/" + technique.name + "/" + std::to_string(p));
        }
    }
    for (const PassRef& ref : m_passes)
    {
        m_passAnnotations.push_back(static_cast<std::uint32_t>(m_annotations.size()));
        for (const FxAnnotation& a : m_desc->techniques[ref.technique].passes[ref.pass].annotations)
            m_annotations.push_back(&a);
    }

    // One handle byte per node, technique, pass and annotation, in that order, which is the layout
    // Handle and Resolve both assume.
    m_handleCount = static_cast<std::uint32_t>(m_nodes.size() + m_desc->techniques.size() + m_passes.size() +
                                               m_annotations.size());
    // The () zero-fills the block; the byte past m_handleCount is never a handle, since Resolve
    // rejects any address at or beyond base + m_handleCount.
    m_handles.reset(new char[m_handleCount + 1]());
    // The first technique is current by default; -1 when the effect has none.
    m_technique = m_desc->techniques.empty() ? -1 : 0;
}

Effect::~Effect()
{
    // An effect released between Begin and End closes that Begin through End.
    if (m_inBegin)
        End();
}

ULONG Effect::Release()
{
    const ULONG count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

// Breadth first, so the top-level parameters come first and every node's children are
// consecutive.
void Effect::BuildNodes()
{
    const std::vector<FxParameterDesc>& parameters = m_desc->parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i)
    {
        FxNode node;
        node.desc = &parameters[i];
        node.top = static_cast<std::uint32_t>(i);
        node.cells = static_cast<std::uint32_t>(parameters[i].value.size());
        m_nodes.push_back(node);
    }
    // An index loop, because children are appended to m_nodes while it runs and must be visited
    // too; this is what makes the order breadth first.
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
    {
        // A copy, not a reference: push_back below may reallocate m_nodes.
        const FxNode parent = m_nodes[i];
        const auto first = static_cast<std::uint32_t>(m_nodes.size());
        if (parent.IsArray())
        {
            // Elements split the array's cells evenly: a float4 array of 4 has 16 cells, each
            // element 4, and element 2 starts at firstCell + 8.
            const std::uint32_t each = parent.cells / static_cast<std::uint32_t>(parent.desc->elements);
            for (int e = 0; e < parent.desc->elements; ++e)
            {
                // An element keeps its array's desc and top, but element = true makes IsArray
                // false, so an element of a struct array counts as a struct and its members are
                // expanded in a later iteration.
                FxNode child = parent;
                child.element = true;
                child.firstCell = parent.firstCell + static_cast<std::uint32_t>(e) * each;
                child.cells = each;
                m_nodes.push_back(child);
            }
        }
        else if (parent.IsStruct())
        {
            for (const FxParameterDesc& member : parent.desc->members)
            {
                FxNode child;
                child.desc = &member;
                child.top = parent.top;
                // Member offsets and sizes are in bytes and a cell is 4 bytes: a member at offset
                // 16 with 12 bytes starts 4 cells in and spans 3.
                child.firstCell = parent.firstCell + static_cast<std::uint32_t>(member.offset / 4);
                child.cells = static_cast<std::uint32_t>(member.bytes / 4);
                m_nodes.push_back(child);
            }
        }
        // Written by index after the appends; a leaf gets childCount 0.
        m_nodes[i].firstChild = first;
        m_nodes[i].childCount = static_cast<std::uint32_t>(m_nodes.size()) - first;
    }
}

// ---- Effect: life -----------------------------------------------------------------------------

HRESULT Effect::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it.
    m_device->AddRef();
    *device = m_device.Get();
    return S_OK;
}

HRESULT Effect::GetPool(ID3DXEffectPool** pool)
{
    // With no pool the output is null and the call still succeeds.
    if (!pool)
        return D3DERR_INVALIDCALL;
    *pool = m_pool.Get();
    if (*pool)
        (*pool)->AddRef();
    return S_OK;
}

HRESULT Effect::OnLostDevice()
{
    // Any open Begin is ended before the effect is marked lost, and the loss is written to the
    // device's call log under the file name.
    if (m_inBegin)
        End();
    m_lost = true;
    devicedebug::LoggedCall call;
    call.kind = devicedebug::CallKind::EffectLost;
    call.name = m_fileName;
    m_device->Log(std::move(call));
    return S_OK;
}

HRESULT Effect::OnResetDevice()
{
    // Reset only clears the lost flag and logs it; the programs built at creation are kept as they
    // are.
    m_lost = false;
    devicedebug::LoggedCall call;
    call.kind = devicedebug::CallKind::EffectReset;
    call.name = m_fileName;
    m_device->Log(std::move(call));
    return S_OK;
}

// ---- Effect: values for the device ------------------------------------------------------------

const FxCell* Effect::ParameterCells(std::size_t parameter) const
{
    // The parameter is a top-level index; m_slots sends a shared parameter to the pool's store, so
    // it reads the pool's cells and stamp.
    return StoreOf(static_cast<std::uint32_t>(parameter))
        .Cells(SlotOf(static_cast<std::uint32_t>(parameter)));
}

std::uint64_t Effect::ParameterStamp(std::size_t parameter) const
{
    return StoreOf(static_cast<std::uint32_t>(parameter))
        .Stamp(SlotOf(static_cast<std::uint32_t>(parameter)));
}

std::uint64_t Effect::LatestStamp() const
{
    // The newer of the two stores' stamps; without a pool only the effect's own store counts.
    return std::max(m_values.Latest(), m_pool ? m_pool->Values().Latest() : 0);
}

std::string Effect::PassTag(std::size_t technique, std::size_t pass) const
{
    // The flat pass position: with m_firstPass {0, 2}, technique 1 pass 1 is entry 3.
    return m_passTags[m_firstPass[technique] + pass];
}
} // namespace detail

// ---- Creation ---------------------------------------------------------------------------------

namespace
{
HRESULT Fail(ID3DXBuffer** errors, const std::string& text, HRESULT result)
{
    // When the caller asked for errors the text goes to a new TextBuffer it must release,
    // otherwise only to the log; the result is passed through unchanged.
    if (errors)
        *errors = new detail::TextBuffer(text);
    else
        DORVO_LOG("D3DXCreateEffectFromFileW: %s; no effect is made", text.c_str());
    return result;
}
} // namespace

HRESULT D3DXCreateEffectPool(ID3DXEffectPool** pool)
{
    if (!pool)
        return D3DERR_INVALIDCALL;
    *pool = new detail::EffectPool();
    return S_OK;
}

HRESULT D3DXCreateEffectFromFileW(IDirect3DDevice9* device, const wchar_t* fileName, const D3DXMACRO* defines,
                                  ID3DXInclude* include, DWORD, ID3DXEffectPool* pool, ID3DXEffect** effect,
                                  ID3DXBuffer** errors)
{
    // Outputs are cleared first, so every failing return leaves them null.
    if (effect)
        *effect = nullptr;
    if (errors)
        *errors = nullptr;
    detail::DeviceBase* d = detail::AsDevice(device);
    detail::EffectPool* p = pool ? detail::AsEffectPool(pool) : nullptr;
    // A pool that is given but is not this platform's pool is refused rather than ignored.
    if (!d || d->IsShutDown() || !fileName || !effect || (pool && !p))
        return D3DERR_INVALIDCALL;
    const std::string name = ToNarrow(fileName);
    // Only the first macro is examined: a defines array whose first entry has a null Name is
    // accepted.
    if ((defines && defines->Name) || include)
        return Fail(errors, name + ": macro definitions and include handlers are not supported",
                    D3DERR_INVALIDCALL);

    auto desc = std::make_unique<FxEffectDesc>();
    std::string error;
    if (!ParseFxFile(name, *desc, error))
        return Fail(errors, error, D3DXERR_INVALIDDATA);
    // samplers[kMaxTextureStages] is the first sampler that does not fit, so its line is the one
    // reported.
    if (desc->samplers.size() > kMaxTextureStages)
        return Fail(errors,
                    desc->file + ":" + std::to_string(desc->samplers[kMaxTextureStages].line) +
                        ": more samplers than the device's " + std::to_string(kMaxTextureStages) +
                        " texture stages",
                    D3DXERR_INVALIDDATA);
    // The pool takes the effect's shared parameters only once the effect is made.
    FxSharedPool merged = p ? p->Declarations() : FxSharedPool();
    // The merge goes into a copy, so a failure here, or in building the programs, leaves the
    // pool's declarations as they were.
    if (p && !merged.Merge(*desc, error))
        return Fail(errors, error, D3DXERR_INVALIDDATA);
    // On failure the device returns null and puts the reason in error.
    std::unique_ptr<detail::EffectPrograms> programs = d->BuildEffectPrograms(*desc, error);
    if (!programs)
        return Fail(errors, error, D3DXERR_INVALIDDATA);
    *effect = new detail::Effect(*d, p, std::move(desc), std::move(programs));
    // The merged declarations replace the pool's only after the effect exists.
    if (p)
        p->Declarations() = std::move(merged);
    return S_OK;
}

// ---- Debug ------------------------------------------------------------------------------------

namespace fxdebug
{
std::string File(ID3DXEffect* effect)
{
    // Each of these queries gives an empty or false result, or -1, for a null effect or one that
    // is not this class.
    const detail::Effect* e = detail::AsEffect(effect);
    return e ? e->Desc().file : std::string();
}

std::string CurrentTechnique(ID3DXEffect* effect)
{
    const detail::Effect* e = detail::AsEffect(effect);
    // A current technique index below zero means the effect has no techniques, which yields the
    // empty name.
    if (!e || e->CurrentTechniqueIndex() < 0)
        return std::string();
    return e->Desc().techniques[static_cast<std::size_t>(e->CurrentTechniqueIndex())].name;
}

int CurrentPass(ID3DXEffect* effect)
{
    const detail::Effect* e = detail::AsEffect(effect);
    return e ? e->CurrentPassIndex() : -1;
}

bool InBegin(ID3DXEffect* effect)
{
    const detail::Effect* e = detail::AsEffect(effect);
    return e && e->InBegin();
}

bool IsLost(ID3DXEffect* effect)
{
    const detail::Effect* e = detail::AsEffect(effect);
    return e && e->IsLost();
}
} // namespace fxdebug
} // namespace plat

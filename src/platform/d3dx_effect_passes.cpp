// The effect's techniques and passes: the current technique, Begin and End with the device state
// they save and give back, and each pass's program, render states and samplers set on the device.
#include "platform/d3dx_effect.h"

#include <algorithm>

namespace plat::detail
{
namespace
{
// Copies the declared filters and addressing into a stage sampler marked as set; BindSamplers
// applies sampler i of the effect to device stage i.
StageSampler SamplerOf(const FxSamplerDesc& s)
{
    StageSampler sampler;
    sampler.set = true;
    sampler.minFilter = s.minFilter;
    sampler.magFilter = s.magFilter;
    sampler.mipFilter = s.mipFilter;
    sampler.addressU = s.addressU;
    sampler.addressV = s.addressV;
    sampler.addressW = s.addressW;
    return sampler;
}
} // namespace

// ---- Effect: drawing --------------------------------------------------------------------------

HRESULT Effect::SetTechnique(D3DXHANDLE technique)
{
    // A handle that resolves to no technique is refused, and so is any change between Begin and
    // End, because Begin's pass count and saved states belong to the technique current then.
    const int t = ResolveTechnique(technique);
    if (t < 0 || m_inBegin)
        return D3DERR_INVALIDCALL;
    m_technique = t;
    return S_OK;
}

D3DXHANDLE Effect::GetCurrentTechnique()
{
    // Null until a technique has been set, since m_technique stays negative until then.
    return m_technique < 0 ? nullptr : Handle(Kind::Technique, static_cast<std::uint32_t>(m_technique));
}

HRESULT Effect::Begin(UINT* passes, DWORD flags)
{
    if (m_inBegin || m_technique < 0)
        return D3DERR_INVALIDCALL;
    const FxTechniqueDesc& technique = m_desc->techniques[m_technique];
    m_savedStates.clear();
    m_savedTextures.clear();
    m_savedSamplers.clear();
    m_savedStages = false;
    // Only render states that some pass of the technique assigns are saved, each at most once even
    // when several passes set it; a state the device cannot read is not saved, so End leaves it as
    // the passes set it.
    if (!(flags & D3DXFX_DONOTSAVESTATE))
    {
        for (const FxPassDesc& pass : technique.passes)
            for (const FxStateAssignment& a : pass.states)
            {
                const auto state = static_cast<D3DRENDERSTATETYPE>(a.state);
                const bool saved = std::any_of(m_savedStates.begin(), m_savedStates.end(),
                                               [&](const SavedState& s) { return s.state == state; });
                DWORD value = 0;
                if (!saved && SUCCEEDED(m_device->GetRenderState(state, &value)))
                    m_savedStates.push_back({state, value});
            }
        // This test sits inside the first one, so D3DXFX_DONOTSAVESTATE alone also skips saving
        // textures and samplers.
        if (!(flags & D3DXFX_DONOTSAVESAMPLERSTATE))
        {
            m_savedStages = true;
            // As many stages are saved as the effect declares samplers, from stage 0; the
            // reference GetTexture hands out is adopted so clearing the list releases it.
            for (DWORD stage = 0; stage < m_desc->samplers.size(); ++stage)
            {
                IDirect3DBaseTexture9* texture = nullptr;
                m_device->GetTexture(stage, &texture);
                m_savedTextures.push_back(ComPtr<IDirect3DBaseTexture9>::Adopt(texture));
                m_savedSamplers.push_back(m_device->GetStageSampler(stage));
            }
        }
    }
    m_inBegin = true;
    m_beginFlags = flags;
    // -1 marks no open pass; BeginPass needs it and EndPass and End put it back.
    m_pass = -1;
    if (passes)
        *passes = static_cast<UINT>(technique.passes.size());
    return S_OK;
}

// Each stage's texture is read from the value slot that m_samplerTextures names for it; in the
// onlyChanged mode, stages whose value is not newer than the last binding are skipped and the
// sampler states are not set again.
void Effect::BindSamplers(bool onlyChanged)
{
    for (DWORD stage = 0; stage < m_samplerTextures.size(); ++stage)
    {
        const std::uint32_t top = m_samplerTextures[stage];
        FxValueStore& store = StoreOf(top);
        // Example: bound at stamp 7, a texture set later with stamp 9 gives 9 > 7, so that stage
        // is bound again; an unchanged one at stamp 5 is skipped.
        if (onlyChanged && store.Stamp(SlotOf(top)) <= m_boundStamp)
            continue;
        // A texture of another device is refused; the stage is then left empty.
        if (FAILED(m_device->SetTexture(stage, store.Texture(SlotOf(top)))))
            m_device->SetTexture(stage, nullptr);
        if (!onlyChanged)
            m_device->SetStageSampler(stage, SamplerOf(m_desc->samplers[stage]));
    }
    // Taking the current stamp here means the next CommitChanges binds only textures written after
    // this call.
    m_boundStamp = CurrentFxStamp();
}

HRESULT Effect::BeginPass(UINT pass)
{
    // Refused outside Begin, while a pass is still open (EndPass not yet called), or for a pass
    // index past the technique's count.
    if (!m_inBegin || m_pass >= 0 || pass >= m_desc->techniques[m_technique].passes.size())
        return D3DERR_INVALIDCALL;
    const FxPassDesc& p = m_desc->techniques[m_technique].passes[pass];
    // Applied in declared order, so a later assignment of the same state wins.
    for (const FxStateAssignment& a : p.states)
        m_device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(a.state), a.value);
    const auto t = static_cast<std::size_t>(m_technique);
    // m_firstPass[t] is where technique t starts in one flat list of every technique's pass tags;
    // e.g. a first pass at 5 and pass 2 gives tag 7.
    m_device->SetPassProgram(m_programs->Program(t, pass), m_passTags[m_firstPass[t] + pass]);
    m_pass = static_cast<int>(pass);
    BindSamplers(false);
    // Parameter values go up after the program and samplers are bound for this pass.
    m_programs->Upload(t, pass, *this);
    return S_OK;
}

HRESULT Effect::CommitChanges()
{
    if (!m_inBegin || m_pass < 0)
        return D3DERR_INVALIDCALL;
    // Sets neither render states nor the program again; it only rebinds changed textures and
    // uploads the parameters.
    BindSamplers(true);
    m_programs->Upload(static_cast<std::size_t>(m_technique), static_cast<std::size_t>(m_pass), *this);
    return S_OK;
}

HRESULT Effect::EndPass()
{
    if (!m_inBegin || m_pass < 0)
        return D3DERR_INVALIDCALL;
    // States and program set by the pass stay on the device until End.
    m_pass = -1;
    return S_OK;
}

HRESULT Effect::End()
{
    if (!m_inBegin)
        return D3DERR_INVALIDCALL;
    m_pass = -1;
    // Saved states are written back newest first; with nothing saved (DONOTSAVESTATE) the passes'
    // states remain.
    for (auto it = m_savedStates.rbegin(); it != m_savedStates.rend(); ++it)
        m_device->SetRenderState(it->state, it->value);
    if (m_savedStages)
        for (DWORD stage = 0; stage < m_savedTextures.size(); ++stage)
        {
            m_device->SetTexture(stage, m_savedTextures[stage].Get());
            m_device->SetStageSampler(stage, m_savedSamplers[stage]);
        }
    m_savedStates.clear();
    m_savedTextures.clear();
    m_savedSamplers.clear();
    m_savedStages = false;
    // Program 0 with an empty tag takes the effect's program off the device, so draws after End do
    // not use it.
    m_device->SetPassProgram(0, std::string());
    m_inBegin = false;
    return S_OK;
}
} // namespace plat::detail

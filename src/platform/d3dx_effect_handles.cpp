// The effect's handles and what they describe: the block of handle bytes, resolving a handle or a
// name to a parameter, technique, pass or annotation, the lookups by index, name and semantic,
// and the descriptions of the effect, its parameters, techniques and passes.
#include "platform/d3dx_effect.h"

#include <cctype>
#include <cstring>

namespace plat::detail
{
namespace
{
bool SameIgnoringCase(const std::string& a, const char* b)
{
    // Equal only when the lengths match and every byte matches case-insensitively, so "Position"
    // equals "POSITION" but not "POSITION0".
    const std::size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

D3DXPARAMETER_CLASS ClassOf(FxClass c)
{
    switch (c)
    {
    case FxClass::Scalar:
        return D3DXPC_SCALAR;
    case FxClass::Vector:
        return D3DXPC_VECTOR;
    case FxClass::Matrix:
        // Matrices are always reported row-major; an unlisted class falls back to scalar below.
        return D3DXPC_MATRIX_ROWS;
    case FxClass::Object:
        return D3DXPC_OBJECT;
    case FxClass::Struct:
        return D3DXPC_STRUCT;
    }
    return D3DXPC_SCALAR;
}

D3DXPARAMETER_TYPE TypeOf(FxType t)
{
    switch (t)
    {
    case FxType::Void:
        return D3DXPT_VOID;
    case FxType::Bool:
        return D3DXPT_BOOL;
    case FxType::Int:
        return D3DXPT_INT;
    case FxType::Float:
        return D3DXPT_FLOAT;
    case FxType::String:
        return D3DXPT_STRING;
    case FxType::Texture:
        return D3DXPT_TEXTURE;
    }
    return D3DXPT_VOID;
}
} // namespace

// ---- Effect: handles --------------------------------------------------------------------------

D3DXHANDLE Effect::Handle(Kind kind, std::uint32_t index) const
{
    // The fallthrough adds the sizes of every section before the kind's own: with 10 nodes, 2
    // techniques and 3 passes, pass 1 is at 12 + 1 = 13 and annotation 0 at 15.
    std::size_t offset = 0;
    switch (kind)
    {
    case Kind::Annotation:
        offset += m_passes.size();
        [[fallthrough]];
    case Kind::Pass:
        offset += m_desc->techniques.size();
        [[fallthrough]];
    case Kind::Technique:
        offset += m_nodes.size();
        [[fallthrough]];
    case Kind::Parameter:
        break;
    case Kind::None:
        return nullptr;
    }
    return m_handles.get() + offset + index;
}

Effect::Target Effect::Resolve(D3DXHANDLE handle) const
{
    // std::less gives a total order even for pointers from unrelated objects, where a plain < is
    // unspecified, so a foreign pointer lands cleanly outside the block.
    const std::less<const char*> before;
    const char* base = m_handles.get();
    if (!handle || before(handle, base) || !before(handle, base + m_handleCount))
        return Target();
    std::size_t index = static_cast<std::size_t>(handle - base);
    Target target;
    // Peels off the sections in the same order Handle adds them: index 13 fails 13 < 10, becomes
    // 3, fails 3 < 2, becomes 1 < 3, so it is pass 1.
    if (index < m_nodes.size())
        target.kind = Kind::Parameter;
    else if ((index -= m_nodes.size()) < m_desc->techniques.size())
        target.kind = Kind::Technique;
    else if ((index -= m_desc->techniques.size()) < m_passes.size())
        target.kind = Kind::Pass;
    else
    {
        index -= m_passes.size();
        target.kind = Kind::Annotation;
    }
    target.index = static_cast<std::uint32_t>(index);
    return target;
}

int Effect::ResolveParameter(D3DXHANDLE handle) const
{
    // A null handle is none, not a name.
    if (!handle)
        return -1;
    const Target target = Resolve(handle);
    if (target.kind == Kind::Parameter)
        return static_cast<int>(target.index);
    // A handle of this effect that is not a parameter gives -1 instead of being read as a name.
    if (target.kind != Kind::None)
        return -1;
    // Any other pointer is a name, matched only against top-level parameters.
    const auto found = m_topByName.find(handle);
    return found == m_topByName.end() ? -1 : static_cast<int>(found->second);
}

int Effect::ResolveTechnique(D3DXHANDLE handle) const
{
    if (!handle)
        return -1;
    const Target target = Resolve(handle);
    if (target.kind == Kind::Technique)
        return static_cast<int>(target.index);
    if (target.kind != Kind::None)
        return -1;
    // By name, the first technique with that name wins.
    for (std::size_t t = 0; t < m_desc->techniques.size(); ++t)
        if (m_desc->techniques[t].name == handle)
            return static_cast<int>(t);
    return -1;
}

const std::vector<FxAnnotation>* Effect::AnnotationsOf(D3DXHANDLE object, std::uint32_t& first) const
{
    if (!object)
        return nullptr;
    // An object may be a handle, or a name that is tried as a top-level parameter first, then as a
    // technique; a name that is both resolves to the parameter, and passes are reachable only by
    // handle.
    Target target = Resolve(object);
    if (target.kind == Kind::None)
    {
        const int parameter = ResolveParameter(object);
        const int technique = parameter < 0 ? ResolveTechnique(object) : -1;
        if (parameter >= 0)
            target = {Kind::Parameter, static_cast<std::uint32_t>(parameter)};
        else if (technique >= 0)
            target = {Kind::Technique, static_cast<std::uint32_t>(technique)};
    }
    switch (target.kind)
    {
    case Kind::Parameter:
        // Top-level parameters occupy the first node indices, so any higher index is an element or
        // a member.
        if (target.index >= m_desc->parameters.size())
            return nullptr; // elements and members carry no annotations
        // first is where this object's run starts in m_annotations, which lets callers add an
        // index to it and pass the sum to Handle(Kind::Annotation, ...).
        first = m_parameterAnnotations[target.index];
        return &m_desc->parameters[target.index].annotations;
    case Kind::Technique:
        first = m_techniqueAnnotations[target.index];
        return &m_desc->techniques[target.index].annotations;
    case Kind::Pass:
    {
        const PassRef& ref = m_passes[target.index];
        first = m_passAnnotations[target.index];
        return &m_desc->techniques[ref.technique].passes[ref.pass].annotations;
    }
    default:
        // An annotation handle itself has no annotations.
        return nullptr;
    }
}

D3DXHANDLE Effect::GetParameter(D3DXHANDLE parent, UINT index)
{
    // A null parent indexes the top-level parameters; otherwise index counts the node's children,
    // which are array elements or struct members alike.
    if (!parent)
        return index < m_desc->parameters.size() ? Handle(Kind::Parameter, index) : nullptr;
    const int node = ResolveParameter(parent);
    if (node < 0 || index >= m_nodes[node].childCount)
        return nullptr;
    return Handle(Kind::Parameter, m_nodes[node].firstChild + index);
}

D3DXHANDLE Effect::GetParameterByName(D3DXHANDLE parent, const char* name)
{
    if (!name)
        return nullptr;
    if (!parent)
    {
        const auto found = m_topByName.find(name);
        return found == m_topByName.end() ? nullptr : Handle(Kind::Parameter, found->second);
    }
    const int node = ResolveParameter(parent);
    // Only structs are searched by name; an element of a struct array qualifies because it reports
    // IsStruct.
    if (node < 0 || !m_nodes[node].IsStruct())
        return nullptr;
    const FxNode& n = m_nodes[node];
    for (std::uint32_t i = 0; i < n.childCount; ++i)
        if (m_nodes[n.firstChild + i].desc->name == name)
            return Handle(Kind::Parameter, n.firstChild + i);
    return nullptr;
}

D3DXHANDLE Effect::GetParameterBySemantic(D3DXHANDLE parent, const char* semantic)
{
    if (!semantic)
        return nullptr;
    // With no parent the range is the top-level nodes, which come first in m_nodes.
    std::uint32_t first = 0, count = static_cast<std::uint32_t>(m_desc->parameters.size());
    if (parent)
    {
        const int node = ResolveParameter(parent);
        if (node < 0 || !m_nodes[node].IsStruct())
            return nullptr;
        first = m_nodes[node].firstChild;
        count = m_nodes[node].childCount;
    }
    for (std::uint32_t i = first; i < first + count; ++i)
        if (!m_nodes[i].desc->semantic.empty() && SameIgnoringCase(m_nodes[i].desc->semantic, semantic))
            return Handle(Kind::Parameter, i);
    return nullptr;
}

D3DXHANDLE Effect::GetParameterElement(D3DXHANDLE parent, UINT index)
{
    const int node = ResolveParameter(parent);
    // Only an array node has elements; an element of an array is not itself an array.
    if (node < 0 || !m_nodes[node].IsArray() || index >= m_nodes[node].childCount)
        return nullptr;
    return Handle(Kind::Parameter, m_nodes[node].firstChild + index);
}

D3DXHANDLE Effect::GetTechnique(UINT index)
{
    return index < m_desc->techniques.size() ? Handle(Kind::Technique, index) : nullptr;
}

D3DXHANDLE Effect::GetTechniqueByName(const char* name)
{
    if (!name)
        return nullptr;
    // The first technique with the name wins.
    for (std::size_t t = 0; t < m_desc->techniques.size(); ++t)
        if (m_desc->techniques[t].name == name)
            return Handle(Kind::Technique, static_cast<std::uint32_t>(t));
    return nullptr;
}

D3DXHANDLE Effect::GetPass(D3DXHANDLE technique, UINT index)
{
    const int t = ResolveTechnique(technique);
    if (t < 0 || index >= m_desc->techniques[t].passes.size())
        return nullptr;
    // Passes of technique t start at m_firstPass[t] in the pass section.
    return Handle(Kind::Pass, m_firstPass[t] + index);
}

D3DXHANDLE Effect::GetPassByName(D3DXHANDLE technique, const char* name)
{
    const int t = ResolveTechnique(technique);
    if (t < 0 || !name)
        return nullptr;
    const std::vector<FxPassDesc>& passes = m_desc->techniques[t].passes;
    for (std::size_t p = 0; p < passes.size(); ++p)
        if (!passes[p].name.empty() && passes[p].name == name)
            return Handle(Kind::Pass, m_firstPass[t] + static_cast<std::uint32_t>(p));
    return nullptr;
}

D3DXHANDLE Effect::GetAnnotation(D3DXHANDLE object, UINT index)
{
    std::uint32_t first = 0;
    const std::vector<FxAnnotation>* list = AnnotationsOf(object, first);
    // Out-of-range indices and objects without annotations both give null.
    if (!list || index >= list->size())
        return nullptr;
    return Handle(Kind::Annotation, first + index);
}

D3DXHANDLE Effect::GetAnnotationByName(D3DXHANDLE object, const char* name)
{
    std::uint32_t first = 0;
    const std::vector<FxAnnotation>* list = AnnotationsOf(object, first);
    if (!list || !name)
        return nullptr;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].name == name)
            return Handle(Kind::Annotation, first + static_cast<std::uint32_t>(i));
    return nullptr;
}

// ---- Effect: descriptions ---------------------------------------------------------------------

HRESULT Effect::GetDesc(D3DXEFFECT_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    // Counts top-level parameters only, not elements or members.
    desc->Parameters = static_cast<UINT>(m_desc->parameters.size());
    desc->Techniques = static_cast<UINT>(m_desc->techniques.size());
    return S_OK;
}

HRESULT Effect::GetParameterDesc(D3DXHANDLE parameter, D3DXPARAMETER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    const Target target = Resolve(parameter);
    // Annotation handles are described here because ResolveParameter would reject them; a string
    // is an object with 0 rows and columns, and every other annotation is one row of its columns
    // with 4 bytes per value cell.
    if (target.kind == Kind::Annotation)
    {
        const FxAnnotation& a = *m_annotations[target.index];
        *desc = D3DXPARAMETER_DESC();
        desc->Name = a.name.c_str();
        desc->Type = TypeOf(a.type);
        desc->Class = a.type == FxType::String ? D3DXPC_OBJECT
                      : a.columns > 1          ? D3DXPC_VECTOR
                                               : D3DXPC_SCALAR;
        desc->Rows = a.type == FxType::String ? 0 : 1;
        desc->Columns = a.type == FxType::String ? 0 : static_cast<UINT>(a.columns);
        desc->Bytes = static_cast<UINT>(a.value.size() * 4);
        return S_OK;
    }
    // Accepts a handle or a top-level name; technique and pass handles give -1 and an invalid
    // call.
    const int index = ResolveParameter(parameter);
    if (index < 0)
        return D3DERR_INVALIDCALL;
    const FxNode& node = m_nodes[index];
    const FxParameterDesc& p = *node.desc;
    // True for the first parameters.size() nodes, which are the top-level ones.
    const bool top = static_cast<std::size_t>(index) < m_desc->parameters.size();
    *desc = D3DXPARAMETER_DESC();
    desc->Name = p.name.c_str();
    desc->Semantic = p.semantic.empty() ? nullptr : p.semantic.c_str();
    desc->Class = ClassOf(p.parameterClass);
    desc->Type = TypeOf(p.type);
    desc->Rows = static_cast<UINT>(p.rows);
    desc->Columns = static_cast<UINT>(p.columns);
    // An element shares its array's desc but reports no elements of its own.
    desc->Elements = node.element ? 0 : static_cast<UINT>(p.elements);
    // Only top-level parameters report annotations, the same rule AnnotationsOf keeps.
    desc->Annotations = top ? static_cast<UINT>(p.annotations.size()) : 0;
    desc->StructMembers = p.parameterClass == FxClass::Struct ? static_cast<UINT>(p.members.size()) : 0;
    desc->Flags = top && p.shared ? D3DX_PARAMETER_SHARED : 0;
    // Size comes from the node's cells, so an element of a float4 array reports 16 bytes.
    desc->Bytes = node.cells * 4;
    return S_OK;
}

HRESULT Effect::GetTechniqueDesc(D3DXHANDLE technique, D3DXTECHNIQUE_DESC* desc)
{
    // A technique may be named by handle or by name.
    const int t = ResolveTechnique(technique);
    if (t < 0 || !desc)
        return D3DERR_INVALIDCALL;
    const FxTechniqueDesc& td = m_desc->techniques[t];
    desc->Name = td.name.c_str();
    desc->Passes = static_cast<UINT>(td.passes.size());
    desc->Annotations = static_cast<UINT>(td.annotations.size());
    return S_OK;
}

HRESULT Effect::GetPassDesc(D3DXHANDLE pass, D3DXPASS_DESC* desc)
{
    const Target target = Resolve(pass);
    // Passes are accepted by handle only; a name or any other kind is an invalid call.
    if (target.kind != Kind::Pass || !desc)
        return D3DERR_INVALIDCALL;
    const PassRef& ref = m_passes[target.index];
    const FxPassDesc& pd = m_desc->techniques[ref.technique].passes[ref.pass];
    desc->Name = pd.name.c_str();
    desc->Annotations = static_cast<UINT>(pd.annotations.size());
    return S_OK;
}
} // namespace plat::detail

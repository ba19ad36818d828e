/*
 * Turns the text of an effect file into an FxEffectDesc by recursive descent over FxLexer tokens,
 * one token of lookahead in m_tok. ParseFile dispatches on each top-level word to the parsers for
 * structs, samplers, techniques, GLSL blocks and parameters, each appending to the effect as it
 * completes. The Parser keeps name tables and running byte and member totals across declarations,
 * so structs must come before their use and textures before the samplers that name them. Pass
 * references to GLSL blocks are only collected, then resolved after the whole file. Any error
 * throws FxSyntaxError, which ParseFxText turns into a "file:line: message" string and an emptied
 * effect.
 */
#include "platform/fx_parser.h"

#include "platform/files.h"
#include "platform/fx_lexer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace plat
{
namespace
{
// One built-in type name with the class, element type and shape that MakeTyped copies into a
// parameter; rows and columns are both 0 for texture.
struct BuiltinType
{
    const char* name;
    FxClass parameterClass;
    FxType type;
    int rows;
    int columns;
};

// Looked up by exact, case-sensitive name, so "Float" is not a built-in and falls through to the
// struct table or an error.
constexpr BuiltinType kBuiltinTypes[] = {
    {"float", FxClass::Scalar, FxType::Float, 1, 1},    {"float2", FxClass::Vector, FxType::Float, 1, 2},
    {"float3", FxClass::Vector, FxType::Float, 1, 3},   {"float4", FxClass::Vector, FxType::Float, 1, 4},
    {"float4x4", FxClass::Matrix, FxType::Float, 4, 4}, {"int", FxClass::Scalar, FxType::Int, 1, 1},
    {"bool", FxClass::Scalar, FxType::Bool, 1, 1},      {"texture", FxClass::Object, FxType::Texture, 0, 0},
};

// Linear scan of the eight entries; the pointer returned points into the static table and stays
// valid for the program's life.
const BuiltinType* FindBuiltin(const std::string& name)
{
    for (const BuiltinType& type : kBuiltinTypes)
        if (name == type.name)
            return &type;
    return nullptr;
}

// Names a parameter, struct, member or sampler may not take: they become GLSL names beside the
// generated ones, so GLSL keywords and reserved words, our own keywords and what the generated
// prelude declares are refused here rather than by a compiler message later.
const std::set<std::string>& ReservedNames()
{
    // Built once on first call and shared by every parse; the set is consulted for parameter,
    // sampler, struct and member names, not for technique, pass, block or annotation names.
    static const std::set<std::string> names = {
        // GLSL 3.30 keywords
        "attribute", "const", "uniform", "varying", "layout", "centroid", "flat", "smooth", "noperspective",
        "break", "continue", "do", "for", "while", "switch", "case", "default", "if", "else", "in", "out",
        "inout", "float", "int", "void", "bool", "true", "false", "invariant", "discard", "return", "mat2",
        "mat3", "mat4", "mat2x2", "mat2x3", "mat2x4", "mat3x2", "mat3x3", "mat3x4", "mat4x2", "mat4x3",
        "mat4x4", "vec2", "vec3", "vec4", "ivec2", "ivec3", "ivec4", "bvec2", "bvec3", "bvec4", "uint",
        "uvec2", "uvec3", "uvec4", "lowp", "mediump", "highp", "precision", "sampler1D", "sampler2D",
        "sampler3D", "samplerCube", "sampler1DShadow", "sampler2DShadow", "samplerCubeShadow",
        "sampler1DArray", "sampler2DArray", "sampler1DArrayShadow", "sampler2DArrayShadow", "isampler1D",
        "isampler2D", "isampler3D", "isamplerCube", "isampler1DArray", "isampler2DArray", "usampler1D",
        "usampler2D", "usampler3D", "usamplerCube", "usampler1DArray", "usampler2DArray", "sampler2DRect",
        "sampler2DRectShadow", "isampler2DRect", "usampler2DRect", "samplerBuffer", "isamplerBuffer",
        "usamplerBuffer", "sampler2DMS", "isampler2DMS", "usampler2DMS", "sampler2DMSArray",
        "isampler2DMSArray", "usampler2DMSArray", "struct",
        // GLSL 3.30 reserved words
        "common", "partition", "active", "asm", "class", "union", "enum", "typedef", "template", "this",
        "packed", "goto", "inline", "noinline", "volatile", "public", "static", "extern", "external",
        "interface", "long", "short", "double", "half", "fixed", "unsigned", "superp", "input", "output",
        "hvec2", "hvec3", "hvec4", "dvec2", "dvec3", "dvec4", "fvec2", "fvec3", "fvec4", "sampler3DRect",
        "filter", "sizeof", "cast", "namespace", "using", "row_major", "texture",
        // ours: format keywords and what the generated prelude defines
        "shared", "technique", "pass", "glsl", "sampler", "samplerCUBE", "sampler_state", "string", "float2",
        "float3", "float4", "float4x4", "main", "mul", "tex2D", "texCUBE", "in_Position", "in_Normal",
        "in_TexCoord0", "in_TexCoord0Full", "in_Tangent", "in_Binormal", "in_Color", "in_TexCoord1"};
    return names;
}

// Besides the listed words, refuses any name starting "gl_" or "plat_" or holding "__" anywhere:
// "gl_Color", "plat_tint" and "my__value" are all reserved.
bool IsReservedName(const std::string& name)
{
    return ReservedNames().count(name) != 0 || name.compare(0, 3, "gl_") == 0 ||
           name.compare(0, 5, "plat_") == 0 || name.find("__") != std::string::npos;
}

// Case folding for sampler state, pass state and enumerated value names; the cast to unsigned char
// keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Names and tokens as messages quote them; a hostile file's megabyte-long word stays one
// readable line.
std::string Quote(const std::string& text)
{
    // A 100-character name is shown as its first 64 characters followed by "..." inside the
    // quotes; 64 characters or fewer are quoted whole.
    constexpr std::size_t kLongest = 64;
    if (text.size() > kLongest)
        return "\"" + text.substr(0, kLongest) + "...\"";
    return "\"" + text + "\"";
}

std::string Describe(const FxToken& token)
{
    // The end token and string tokens are named by kind rather than by text, so a string's
    // contents never appear in a message.
    switch (token.kind)
    {
    case FxToken::End:
        return "the end of the file";
    case FxToken::String:
        return "a string";
    default:
        return Quote(token.text);
    }
}

// One value of an initialiser, before it is matched with the cell it fills.
struct RawValue
{
    // The sign, when present, is a separate token before the number, so the token itself holds
    // only the unsigned text.
    FxToken token; // a Number, or the identifier true or false
    // Set by a leading '-'; ToCell applies it after parsing, and a bool refuses any value that
    // carries it.
    bool negative = false;
};

// Names seen so far in one scope, with the line of each.
using NameLines = std::map<std::string, int>;

// A pass's reference to a GLSL block, checked once every block is known.
struct BlockReference
{
    std::string block;
    FxStage stage;
    std::string pass; // for messages
    // The line of the block name in the pass, where ResolveBlocks reports a missing or wrong-stage
    // block.
    int line;
};

// Lives for one parse: it writes straight into the FxEffectDesc it was given, so on failure that
// effect is half filled and the caller must discard it.
class Parser
{
public:
    // Reads the first token at once, so every parse method can inspect m_tok without fetching it
    // first.
    Parser(const std::string& text, FxEffectDesc& effect) : m_lexer(text), m_effect(effect) { Advance(); }

    // The loop stops only at the end token; each branch consumes at least one token or throws, so
    // it cannot spin. An identifier that is no keyword is taken as the type of a parameter.
    void ParseFile()
    {
        while (m_tok.kind != FxToken::End)
        {
            if (m_tok.IsWord("struct"))
                ParseStruct();
            else if (m_tok.IsWord("sampler") || m_tok.IsWord("sampler2D") || m_tok.IsWord("samplerCUBE"))
                ParseSampler();
            else if (m_tok.IsWord("technique"))
                ParseTechnique();
            else if (m_tok.IsWord("glsl"))
                ParseBlock();
            else if (m_tok.IsWord("shared"))
            {
                // Skips "shared" so ParseParameter sees the type token, exactly as for an unshared
                // parameter.
                Advance();
                ParseParameter(true);
            }
            else if (m_tok.kind == FxToken::Identifier)
                ParseParameter(false);
            else
                Fail(m_tok.line, "expected a declaration, found " + Describe(m_tok));
        }
        // Runs only after every declaration, so a pass may name a GLSL block declared further down
        // the file.
        ResolveBlocks();
    }

private:
    // Every syntax error leaves through this throw; ParseFxText catches it, so no parse method
    // returns a failure value.
    [[noreturn]] void Fail(int line, const std::string& what) { throw FxSyntaxError{line, what}; }

    // Keeps the line of the token being left, which ExpectSemicolon needs to report a missing ';'
    // on the line the statement ended.
    void Advance()
    {
        m_previousLine = m_tok.line;
        m_tok = m_lexer.Next();
    }

    // Reports at the line of the offending token and consumes the symbol on success.
    void Expect(char symbol, const std::string& where)
    {
        if (!m_tok.Is(symbol))
            Fail(m_tok.line,
                 "expected \"" + std::string(1, symbol) + "\" " + where + ", found " + Describe(m_tok));
        Advance();
    }

    // A missing ';' is reported where the statement ended, not where the next one begins.
    void ExpectSemicolon(const std::string& after)
    {
        if (!m_tok.Is(';'))
            Fail(m_previousLine, "expected \";\" after " + after + ", found " + Describe(m_tok));
        Advance();
    }

    // Returns the identifier's text and moves past it; keywords are identifiers here, so callers
    // check reserved names themselves.
    std::string ExpectName(const std::string& what)
    {
        if (m_tok.kind != FxToken::Identifier)
            Fail(m_tok.line, "expected " + what + ", found " + Describe(m_tok));
        std::string name = m_tok.text;
        Advance();
        return name;
    }

    // Parameters, samplers and struct types share one name space: they all become GLSL names.
    void DeclareGlobal(const std::string& name, int line)
    {
        // Reserved names are refused before duplicates are looked for, so a second "main" reports
        // as reserved rather than as declared twice.
        if (IsReservedName(name))
            Fail(line, Quote(name) + " is a reserved name");
        const auto found = m_globals.find(name);
        if (found != m_globals.end())
            Fail(line,
                 Quote(name) + " is declared twice (first at line " + std::to_string(found->second) + ")");
        m_globals.emplace(name, line);
    }

    static void CheckUnique(NameLines& seen, const std::string& name, int line, const std::string& what)
    {
        const auto found = seen.find(name);
        if (found != seen.end())
            throw FxSyntaxError{line, what + " " + Quote(name) + " is declared twice (first at line " +
                                          std::to_string(found->second) + ")"};
        seen.emplace(name, line);
    }

    // --- types and sizes ---

    // A parameter of the named type, one element; members are copied from the struct type.
    FxParameterDesc MakeTyped(const FxToken& typeToken, int structDepthLimit)
    {
        // Leaves name, elements, semantic and value for the caller; the line is the type's and is
        // overwritten with the name's line by ParseParameter and ParseStruct.
        FxParameterDesc p;
        p.typeName = typeToken.text;
        p.line = typeToken.line;
        if (const BuiltinType* builtin = FindBuiltin(typeToken.text))
        {
            p.parameterClass = builtin->parameterClass;
            p.type = builtin->type;
            p.rows = builtin->rows;
            p.columns = builtin->columns;
            // Four bytes per cell: float3 is 4*1*3 = 12 bytes, float4x4 4*4*4 = 64, texture 0.
            p.bytes = builtin->type == FxType::Texture ? 0 : 4 * builtin->rows * builtin->columns;
            return p;
        }
        const auto found = m_structIndex.find(typeToken.text);
        if (found == m_structIndex.end())
            Fail(typeToken.line, "unknown type " + Quote(typeToken.text));
        const FxStructDesc& type = m_effect.structs[found->second];
        // A parameter may use a struct of depth up to kFxMaxStructDepth; a member gets the limit
        // minus one, because the struct holding it adds one more level.
        if (m_structDepth[type.name] > structDepthLimit)
            Fail(typeToken.line, "structs nest deeper than " + std::to_string(kFxMaxStructDepth));
        p.parameterClass = FxClass::Struct;
        p.type = FxType::Void;
        p.rows = 0;
        p.columns = 0;
        // The members are copied, so a parameter holds the struct's layout as it stood when
        // declared, offsets included.
        p.members = type.members;
        p.bytes = type.bytes;
        return p;
    }

    // Reads "[N]" when present and multiplies the size by N.
    void ParseArraySuffix(FxParameterDesc& p)
    {
        // Without '[' the parameter keeps its single-element shape; the array count is checked,
        // then the total size, before anything is changed.
        if (!m_tok.Is('['))
            return;
        Advance();
        const int line = m_tok.line;
        long long count = 0;
        // ParseWholeNumber refuses fractions and signs the lexer leaves in the text; the count is
        // capped at kFxMaxParameterBytes because even a one-byte element could not exceed that.
        if (m_tok.kind != FxToken::Number || !ParseWholeNumber(m_tok.text, count) || count < 1 ||
            count > kFxMaxParameterBytes)
            Fail(line, "an array length is a whole number from 1 to " + std::to_string(kFxMaxParameterBytes) +
                           ", not " + Describe(m_tok));
        Advance();
        Expect(']', "after the array length");
        if (m_tok.Is('['))
            Fail(m_tok.line, "arrays have one dimension");
        // Checked after the brackets are read so the length's own errors come first.
        if (p.type == FxType::Texture)
            Fail(line, "textures cannot be arrays; declare one texture parameter each");
        p.elements = static_cast<int>(count);
        // Multiplied as long long before the check, so int overflow cannot slip past it; float4
        // a[3] gives 16*3 = 48 bytes and 3 elements.
        CheckSize(static_cast<long long>(p.bytes) * count, p.name, line);
        p.bytes = static_cast<int>(p.bytes * count);
    }

    void CheckSize(long long bytes, const std::string& name, int line)
    {
        if (bytes > kFxMaxParameterBytes)
            Fail(line, Quote(name) + " needs more than " + std::to_string(kFxMaxParameterBytes) + " bytes");
    }

    // Counts every member declaration at every depth, whatever its array length: struct B {A a;
    // float f;} with A {float x; float y;} gives (1+2)+1 = 4.
    static int CountMembers(const std::vector<FxParameterDesc>& members)
    {
        int count = 0;
        for (const FxParameterDesc& member : members)
            count += 1 + CountMembers(member.members);
        return count;
    }

    // --- values ---

    static bool ParseWholeNumber(const std::string& text, long long& value)
    {
        // The whole text must be consumed and fit a long long: "42" passes, "0x10" stops at the x
        // and fails, "3.0" fails.
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        return result.ec == std::errc() && result.ptr == end;
    }

    void ParseValueItem(std::vector<RawValue>& out, int depth)
    {
        // Bounds the recursion between ParseValueItem and ParseValueList, so deeply nested braces
        // give an error instead of exhausting the stack.
        if (depth > 32)
            Fail(m_tok.line, "the value is nested too deep");
        if (m_tok.Is('{'))
        {
            Advance();
            ParseValueList(out, '}', depth);
            return;
        }
        // true and false stay raw values; any other identifier must name a non-texture built-in
        // used as a constructor.
        if (m_tok.kind == FxToken::Identifier && m_tok.text != "true" && m_tok.text != "false")
        {
            // A constructor such as float4(0, 0, 1, 1): its count must fit its type.
            const BuiltinType* type = FindBuiltin(m_tok.text);
            if (!type || type->type == FxType::Texture)
                Fail(m_tok.line, "expected a value, found " + Describe(m_tok));
            const FxToken typeToken = m_tok;
            Advance();
            Expect('(', "after " + Quote(typeToken.text));
            const std::size_t before = out.size();
            ParseValueList(out, ')', depth);
            // The constructor's count is checked against its own shape, but its values then join
            // the flat list, so only the total is matched against the parameter: float4(0, 0, 1,
            // 1) may fill any four cells.
            const std::size_t wanted = static_cast<std::size_t>(type->rows) * type->columns;
            if (out.size() - before != wanted)
                Fail(typeToken.line, Quote(typeToken.text) + " takes " + std::to_string(wanted) +
                                         " values, not " + std::to_string(out.size() - before));
            return;
        }
        RawValue value;
        // A sign must be followed by a number, so "-true" or "- -1" is refused here; "+" is
        // accepted and changes nothing.
        if (m_tok.Is('-') || m_tok.Is('+'))
        {
            value.negative = m_tok.Is('-');
            Advance();
            if (m_tok.kind != FxToken::Number)
                Fail(m_tok.line, "expected a number after the sign, found " + Describe(m_tok));
        }
        if (m_tok.kind != FxToken::Number && m_tok.kind != FxToken::Identifier)
            Fail(m_tok.line, "expected a value, found " + Describe(m_tok));
        value.token = m_tok;
        out.push_back(value);
        Advance();
    }

    // After the opening '{' or '(': items separated by commas (a trailing one allowed) up to `close`.
    void ParseValueList(std::vector<RawValue>& out, char close, int depth)
    {
        // "{}" and "float4()" are refused, so every list adds at least one value.
        if (m_tok.Is(close))
            Fail(m_tok.line, "empty value list");
        while (true)
        {
            ParseValueItem(out, depth + 1);
            if (m_tok.Is(','))
            {
                Advance();
                // A comma directly before the closing symbol ends the list: {1, 2,} gives two
                // values.
                if (m_tok.Is(close))
                    break;
                continue;
            }
            if (m_tok.Is(close))
                break;
            Fail(m_tok.line, "expected \",\" or \"" + std::string(1, close) + "\" in the value, found " +
                                 Describe(m_tok));
        }
        // Consumes the closing brace or parenthesis, leaving m_tok on what follows the value.
        Advance();
    }

    // Converts one raw value to a cell of the type its position demands; the value's own token
    // kind decides only whether it can.
    FxCell ToCell(const RawValue& value, FxType type)
    {
        const FxToken& token = value.token;
        // A bool takes true, false, 1 or 0 without a sign; "2" or "-1" fails.
        if (type == FxType::Bool)
        {
            if (!value.negative && (token.text == "true" || token.text == "1"))
                return FxCell::FromInt(1);
            if (!value.negative && (token.text == "false" || token.text == "0"))
                return FxCell::FromInt(0);
            Fail(token.line, "a bool takes true or false, not " + Describe(token));
        }
        if (token.kind != FxToken::Number)
            Fail(token.line, "expected a number, found " + Describe(token));
        if (type == FxType::Int)
        {
            long long whole = 0;
            if (!ParseWholeNumber(token.text, whole))
                Fail(token.line, "an int takes a whole number, not " + Describe(token));
            // Negated before the range check, so -2147483648 parses as 2147483648, becomes
            // -2147483648 and is accepted, while 2147483648 unsigned is refused.
            if (value.negative)
                whole = -whole;
            if (whole < std::numeric_limits<std::int32_t>::min() ||
                whole > std::numeric_limits<std::int32_t>::max())
                Fail(token.line, "the number " + token.text + " is out of range for an int");
            return FxCell::FromInt(static_cast<std::int32_t>(whole));
        }
        // One trailing f or F is dropped before parsing: "1.5f" becomes "1.5".
        std::string text = token.text;
        if (text.back() == 'f' || text.back() == 'F')
            text.pop_back();
        double number = 0.0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, number);
        // The whole text must parse, so "1.5.2" fails; "1e39" parses as a double but exceeds the
        // largest float and is refused rather than becoming infinity.
        if (result.ec != std::errc() || result.ptr != end || !std::isfinite(number) ||
            std::fabs(number) > std::numeric_limits<float>::max())
            Fail(token.line, "the number " + token.text + " is out of range for a float");
        // The sign is applied after the range check; the range is symmetric, so the negated value
        // fits as well.
        return FxCell::FromFloat(static_cast<float>(value.negative ? -number : number));
    }

    // The cell types of one parameter in value order: elements, then members, matrices by rows.
    static void AppendCellTypes(const FxParameterDesc& p, std::vector<FxType>& out)
    {
        // An elements count of 0 or less counts as one: struct {float2 uv; int n;} with two
        // elements yields Float, Float, Int, Float, Float, Int.
        const int elements = p.elements > 0 ? p.elements : 1;
        for (int e = 0; e < elements; ++e)
        {
            if (p.parameterClass == FxClass::Struct)
                for (const FxParameterDesc& member : p.members)
                    AppendCellTypes(member, out);
            else
                out.insert(out.end(), static_cast<std::size_t>(p.rows) * p.columns, p.type);
        }
    }

    std::vector<FxCell> ParseValue(const FxParameterDesc& p, const std::string& what)
    {
        std::vector<FxType> types;
        // The parameter's cell types and the parsed values are both flat lists; pairing them by
        // position is what types each value.
        AppendCellTypes(p, types);
        const int line = m_tok.line;
        std::vector<RawValue> values;
        ParseValueItem(values, 0);
        // Reported at the line where the value began: float3 c = {1, 2} fails with "takes 3
        // values, not 2".
        if (values.size() != types.size())
            Fail(line, what + " takes " + std::to_string(types.size()) +
                           (types.size() == 1 ? " value" : " values") + ", not " +
                           std::to_string(values.size()));
        std::vector<FxCell> cells;
        cells.reserve(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            cells.push_back(ToCell(values[i], types[i]));
        return cells;
    }

    // --- declarations ---

    void ParseAnnotations(std::vector<FxAnnotation>& annotations)
    {
        // Optional; annotation names are unique within this one list only, and the same name may
        // recur on another parameter, technique or pass.
        if (!m_tok.Is('<'))
            return;
        Advance();
        NameLines seen;
        while (!m_tok.Is('>'))
        {
            if (m_tok.kind == FxToken::End)
                Fail(m_tok.line, "expected \">\" to close the annotations, found the end of the file");
            FxAnnotation annotation;
            const FxToken typeToken = m_tok;
            const std::string typeName = ExpectName("an annotation type");
            annotation.line = typeToken.line;
            annotation.name = ExpectName("an annotation name");
            CheckUnique(seen, annotation.name, annotation.line, "annotation");
            Expect('=', "after the annotation " + Quote(annotation.name));
            // "string" is no built-in type, so it is handled before FindBuiltin and keeps its text
            // instead of cells.
            if (typeName == "string")
            {
                annotation.type = FxType::String;
                annotation.columns = 1;
                if (m_tok.kind != FxToken::String)
                    Fail(m_tok.line,
                         "expected a string for " + Quote(annotation.name) + ", found " + Describe(m_tok));
                annotation.text = m_tok.text;
                Advance();
            }
            else
            {
                const BuiltinType* type = FindBuiltin(typeName);
                // Rows must be 1, which rules out float4x4 and texture; any columns are allowed
                // for float, only 1 for int and bool, so int2 is never accepted.
                if (!type || type->rows != 1 || (type->type != FxType::Float && type->columns != 1))
                    Fail(typeToken.line,
                         "an annotation is bool, int, float, float2, float3, float4 or string, not " +
                             Quote(typeName));
                // A built-in shape, so the struct depth limit passed here is never reached; it
                // only gives ParseValue the cell count and types.
                FxParameterDesc shape = MakeTyped(typeToken, kFxMaxStructDepth);
                annotation.type = type->type;
                annotation.columns = type->columns;
                annotation.value = ParseValue(shape, "the annotation " + Quote(annotation.name));
            }
            ExpectSemicolon("the annotation " + Quote(annotation.name));
            annotations.push_back(std::move(annotation));
        }
        Advance();
    }

    // Grammar: type name [N] [: semantic] [<annotations>] [= value] ';', each part in that order.
    void ParseParameter(bool shared)
    {
        const FxToken typeToken = m_tok;
        if (typeToken.kind != FxToken::Identifier)
            Fail(typeToken.line, "expected a type after \"shared\", found " + Describe(typeToken));
        // Checked before MakeTyped so a stray top-level word, such as a misspelt keyword, gets
        // "unknown type or keyword" rather than "unknown type".
        if (!FindBuiltin(typeToken.text) && m_structIndex.count(typeToken.text) == 0)
            Fail(typeToken.line, "unknown type or keyword " + Quote(typeToken.text));
        FxParameterDesc p = MakeTyped(typeToken, kFxMaxStructDepth);
        Advance();
        // The parameter's line is its name's, not its type's, so later messages point at the name.
        p.line = m_tok.line;
        p.name = ExpectName("a parameter name after " + Quote(typeToken.text));
        // Declared before the array suffix, so a duplicate or reserved name is reported before any
        // error in its brackets.
        DeclareGlobal(p.name, p.line);
        p.shared = shared;
        ParseArraySuffix(p);
        if (m_tok.Is(':'))
        {
            Advance();
            p.semantic = ExpectName("a semantic after \":\"");
        }
        ParseAnnotations(p.annotations);
        if (m_tok.Is('='))
        {
            Advance();
            // Reported on the '=' line, which m_previousLine holds after the Advance.
            if (p.type == FxType::Texture)
                Fail(m_previousLine, "a texture takes no default value");
            p.value = ParseValue(p, Quote(p.name));
            p.hasDefault = true;
        }
        else
        {
            // Without a default every cell is zero: bytes / 4 cells, so a float4x4 gets 16 and a
            // texture none.
            p.value.assign(static_cast<std::size_t>(p.bytes / 4), FxCell());
        }
        ExpectSemicolon("the declaration of " + Quote(p.name));

        // Totals run across all parameters in file order; the parameter that first pushes either
        // over its limit is the one reported.
        m_totalBytes += p.bytes;
        if (m_totalBytes > kFxMaxEffectBytes)
            Fail(p.line,
                 "the parameters need more than " + std::to_string(kFxMaxEffectBytes) + " bytes in all");
        // Only the struct members of this parameter count toward kFxMaxMembers; built-in
        // parameters add nothing.
        m_totalMembers += CountMembers(p.members);
        if (m_totalMembers > kFxMaxMembers)
            Fail(p.line,
                 "the parameters have more than " + std::to_string(kFxMaxMembers) + " struct members in all");
        m_effect.parameters.push_back(std::move(p));
    }

    // Grammar: struct Name { type member [N] [: semantic]; ... };. The struct becomes usable as a
    // type only after its closing ';', so a struct cannot contain itself.
    void ParseStruct()
    {
        Advance();
        FxStructDesc type;
        type.line = m_tok.line;
        type.name = ExpectName("a struct name");
        DeclareGlobal(type.name, type.line);
        Expect('{', "to open the struct " + Quote(type.name));
        NameLines seen;
        // Depth 1 for a struct of built-in members; raised below for each struct member.
        int depth = 1;
        long long bytes = 0;
        while (!m_tok.Is('}'))
        {
            const FxToken typeToken = m_tok;
            if (typeToken.kind != FxToken::Identifier)
                Fail(typeToken.line, "expected a member type or \"}\", found " + Describe(typeToken));
            if (!FindBuiltin(typeToken.text) && m_structIndex.count(typeToken.text) == 0)
                Fail(typeToken.line, "unknown type " + Quote(typeToken.text));
            // A member may itself be a struct of at most kFxMaxStructDepth - 1 levels, keeping
            // this one within the limit.
            FxParameterDesc member = MakeTyped(typeToken, kFxMaxStructDepth - 1);
            if (member.type == FxType::Texture)
                Fail(typeToken.line, "a struct cannot hold a texture");
            // struct A {float x;} has depth 1; struct B {A a;} gets 1 + 1 = 2.
            if (member.parameterClass == FxClass::Struct)
                depth = std::max(depth, 1 + m_structDepth[typeToken.text]);
            Advance();
            member.line = m_tok.line;
            member.name = ExpectName("a member name");
            // Member names skip DeclareGlobal, so they may repeat a global name but not a reserved
            // one.
            if (IsReservedName(member.name))
                Fail(member.line, Quote(member.name) + " is a reserved name");
            CheckUnique(seen, member.name, member.line, "member");
            ParseArraySuffix(member);
            if (m_tok.Is(':'))
            {
                Advance();
                member.semantic = ExpectName("a semantic after \":\"");
            }
            ExpectSemicolon("the member " + Quote(member.name));
            // Members are packed with no padding: float3 a; float b; gives offsets 0 and 12 and a
            // struct of 16 bytes.
            member.offset = static_cast<int>(bytes);
            bytes += member.bytes;
            CheckSize(bytes, type.name, member.line);
            type.members.push_back(std::move(member));
        }
        // Checked once '}' is reached, so "struct S {};" fails on the brace's line.
        if (type.members.empty())
            Fail(m_tok.line, "the struct " + Quote(type.name) + " has no members");
        Advance();
        ExpectSemicolon("the struct " + Quote(type.name));
        type.bytes = static_cast<int>(bytes);
        if (CountMembers(type.members) > kFxMaxMembers)
            Fail(type.line, "the struct " + Quote(type.name) + " has more than " +
                                std::to_string(kFxMaxMembers) + " members in all");
        // Recorded only at the end, so MakeTyped can look the depth up for any struct that can be
        // named as a type.
        m_structDepth[type.name] = depth;
        // The index stays valid because structs are only ever appended to m_effect.structs.
        m_structIndex[type.name] = m_effect.structs.size();
        m_effect.structs.push_back(std::move(type));
    }

    // Matches case-insensitively without consuming the token; the caller advances. Only mipfilter
    // passes allowNone.
    FxFilter ParseFilter(const std::string& state, const FxToken& value, bool allowNone)
    {
        const std::string word = value.kind == FxToken::Identifier ? Lower(value.text) : std::string();
        if (word == "point")
            return FxFilter::Point;
        if (word == "linear")
            return FxFilter::Linear;
        if (word == "none" && allowNone)
            return FxFilter::None;
        Fail(value.line, state + (allowNone ? " takes None, Point or Linear" : " takes Point or Linear") +
                             ", not " + Describe(value));
    }

    // Like ParseFilter, case-insensitive and leaves the token for the caller to consume.
    FxAddress ParseAddress(const std::string& state, const FxToken& value)
    {
        const std::string word = value.kind == FxToken::Identifier ? Lower(value.text) : std::string();
        if (word == "wrap")
            return FxAddress::Wrap;
        if (word == "mirror")
            return FxAddress::Mirror;
        if (word == "clamp")
            return FxAddress::Clamp;
        Fail(value.line, state + " takes Wrap, Mirror or Clamp, not " + Describe(value));
    }

    void ParseSampler()
    {
        FxSamplerDesc sampler;
        // "sampler" and "sampler2D" both make a 2D sampler; only "samplerCUBE" makes a cube one.
        sampler.kind = m_tok.IsWord("samplerCUBE") ? FxSamplerKind::Cube : FxSamplerKind::Texture2D;
        Advance();
        sampler.line = m_tok.line;
        sampler.name = ExpectName("a sampler name");
        DeclareGlobal(sampler.name, sampler.line);
        Expect('=', "after the sampler " + Quote(sampler.name));
        if (!m_tok.IsWord("sampler_state"))
            Fail(m_tok.line, "expected \"sampler_state\", found " + Describe(m_tok));
        Advance();
        Expect('{', "to open the sampler state");
        NameLines seen;
        while (!m_tok.Is('}'))
        {
            const FxToken key = m_tok;
            const std::string state = ExpectName("a sampler state or \"}\"");
            const std::string lower = Lower(state);
            static const std::set<std::string> kSamplerStates = {
                "texture", "minfilter", "magfilter", "mipfilter", "addressu", "addressv", "addressw"};
            // State names are matched case-insensitively, so "MinFilter" and "MINFILTER" are the
            // same state.
            if (kSamplerStates.count(lower) == 0)
                Fail(key.line, "unknown sampler state " + Quote(state));
            // Uniqueness is by the lower-case name, so "MinFilter" after "minfilter" is a
            // duplicate.
            CheckUnique(seen, lower, key.line, "sampler state");
            Expect('=', "after " + Quote(state));
            if (lower == "texture")
            {
                // Both "Texture = tex;" and "Texture = <tex>;" are accepted; the angle brackets
                // must then be closed.
                const bool bracketed = m_tok.Is('<');
                if (bracketed)
                    Advance();
                const FxToken nameToken = m_tok;
                sampler.texture = ExpectName("a texture parameter name");
                if (bracketed)
                    Expect('>', "after the texture name");
                // Looked up among the parameters parsed so far, so the texture must be declared
                // above the sampler and be of type texture.
                const FxParameterDesc* texture = m_effect.FindParameter(sampler.texture);
                if (!texture || texture->type != FxType::Texture)
                    Fail(nameToken.line,
                         Quote(sampler.texture) + " is not a texture parameter declared above");
            }
            else
            {
                const FxToken value = m_tok;
                if (lower == "minfilter")
                    sampler.minFilter = ParseFilter(state, value, false);
                else if (lower == "magfilter")
                    sampler.magFilter = ParseFilter(state, value, false);
                else if (lower == "mipfilter")
                    sampler.mipFilter = ParseFilter(state, value, true);
                else if (lower == "addressu")
                    sampler.addressU = ParseAddress(state, value);
                else if (lower == "addressv")
                    sampler.addressV = ParseAddress(state, value);
                else
                    sampler.addressW = ParseAddress(state, value);
                // The texture branch moves on through ExpectName; this branch has only inspected
                // the value, so it consumes it here.
                Advance();
            }
            ExpectSemicolon(Quote(state));
        }
        // Every other state may be omitted and keeps the descriptor's default, but a texture is
        // required.
        if (sampler.texture.empty())
            Fail(sampler.line, "the sampler " + Quote(sampler.name) + " names no Texture");
        Advance();
        ExpectSemicolon("the sampler " + Quote(sampler.name));
        m_effect.samplers.push_back(std::move(sampler));
    }

    // A boolean, enumerated or block-name value of a pass state.
    struct Choice
    {
        // Compared with the lower-cased value the file gives, so matching is case-insensitive.
        const char* word; // lower case
        std::uint32_t value;
    };

    struct StateInfo
    {
        // `count` must equal the length of the array `choices` points to; `expected` is the
        // wording of the error for an unmatched value.
        const char* name; // lower case
        FxRenderState state;
        const Choice* choices;
        std::size_t count;
        const char* expected;
    };

    // Returns a pointer into a static table, valid for the program's life, or null for an unknown
    // state.
    static const StateInfo* FindState(const std::string& lower)
    {
        static const Choice kBool[] = {{"false", 0}, {"true", 1}};
        static const Choice kCull[] = {{"none", 1}, {"cw", 2}, {"ccw", 3}};
        static const Choice kFill[] = {{"point", 1}, {"wireframe", 2}, {"solid", 3}};
        static const Choice kBlend[] = {{"zero", 1},          {"one", 2},          {"srccolor", 3},
                                        {"invsrccolor", 4},   {"srcalpha", 5},     {"invsrcalpha", 6},
                                        {"destalpha", 7},     {"invdestalpha", 8}, {"destcolor", 9},
                                        {"invdestcolor", 10}, {"srcalphasat", 11}};
        static const char* kBlendNames =
            "a blend factor (Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, "
            "DestAlpha, InvDestAlpha, DestColor, InvDestColor or SrcAlphaSat)";
        // The counts 3, 2 and 11 are the lengths of kCull, kBool, kFill and kBlend as declared
        // above.
        static const StateInfo kStates[] = {
            {"cullmode", FxRenderState::CullMode, kCull, 3, "None, CW or CCW"},
            {"zenable", FxRenderState::ZEnable, kBool, 2, "true or false"},
            {"zwriteenable", FxRenderState::ZWriteEnable, kBool, 2, "true or false"},
            {"alphablendenable", FxRenderState::AlphaBlendEnable, kBool, 2, "true or false"},
            {"srcblend", FxRenderState::SrcBlend, kBlend, 11, kBlendNames},
            {"destblend", FxRenderState::DestBlend, kBlend, 11, kBlendNames},
            {"fillmode", FxRenderState::FillMode, kFill, 3, "Point, Wireframe or Solid"},
        };
        for (const StateInfo& info : kStates)
            if (lower == info.name)
                return &info;
        return nullptr;
    }

    // "State = Value;": a render state, or the block of a stage.
    void ParseState(FxPassDesc& pass, const std::string& passName, NameLines& seen)
    {
        const FxToken key = m_tok;
        const std::string state = ExpectName("a pass state or \"}\"");
        const std::string lower = Lower(state);
        // The two stage keys name blocks, not render states, and are handled apart from the table.
        const bool isStage = lower == "vertexshader" || lower == "fragmentshader";
        const StateInfo* info = isStage ? nullptr : FindState(lower);
        if (!isStage && !info)
        {
            std::string what = "unknown pass state " + Quote(state);
            if (lower == "pixelshader")
                what += " (a pass names its fragment block with FragmentShader)";
            Fail(key.line, what);
        }
        // One assignment per state per pass, compared in lower case.
        CheckUnique(seen, lower, key.line, "the state");
        Expect('=', "after " + Quote(state));
        const FxToken value = m_tok;
        if (isStage)
        {
            ExpectName("a GLSL block name for " + Quote(state));
            const FxStage stage = lower == "vertexshader" ? FxStage::Vertex : FxStage::Fragment;
            (stage == FxStage::Vertex ? pass.vertexBlock : pass.fragmentBlock) = value.text;
            // Only the name is recorded now; ResolveBlocks checks later that the block exists and
            // matches the stage.
            m_blockReferences.push_back({value.text, stage, passName, value.line});
        }
        else
        {
            const std::string word = Lower(value.text);
            const Choice* choice = nullptr;
            // Only identifiers can match, so "ZEnable = 1;" is refused even though kBool maps true
            // to 1.
            for (std::size_t i = 0; value.kind == FxToken::Identifier && i < info->count; ++i)
                if (word == info->choices[i].word)
                    choice = &info->choices[i];
            if (!choice)
                Fail(value.line, state + " takes " + info->expected + ", not " + Describe(value));
            Advance();
            pass.states.push_back({info->state, choice->value, key.line});
        }
        ExpectSemicolon(Quote(state));
    }

    // Grammar: technique Name [<annotations>] { pass [Name] [<annotations>] { states } ... }, with
    // no ';' after either closing brace.
    void ParseTechnique()
    {
        Advance();
        FxTechniqueDesc technique;
        technique.line = m_tok.line;
        technique.name = ExpectName("a technique name");
        // Technique names are checked only against each other, not m_globals, so a technique may
        // share a parameter's name.
        CheckUnique(m_techniqueNames, technique.name, technique.line, "technique");
        ParseAnnotations(technique.annotations);
        Expect('{', "to open the technique " + Quote(technique.name));
        NameLines passNames;
        while (!m_tok.Is('}'))
        {
            if (!m_tok.IsWord("pass"))
                Fail(m_tok.line, "expected \"pass\" or \"}\" in the technique " + Quote(technique.name) +
                                     ", found " + Describe(m_tok));
            FxPassDesc pass;
            pass.line = m_tok.line;
            Advance();
            // A pass name is optional; when given it must be unique within this technique only.
            if (m_tok.kind == FxToken::Identifier)
            {
                pass.name = m_tok.text;
                CheckUnique(passNames, pass.name, m_tok.line, "pass");
                Advance();
            }
            // An unnamed pass is described by its index: the second pass of "T", unnamed, is "pass
            // 1 of \"T\"".
            const std::string passName =
                "pass " + (pass.name.empty() ? std::to_string(technique.passes.size()) : Quote(pass.name)) +
                " of " + Quote(technique.name);
            ParseAnnotations(pass.annotations);
            Expect('{', "to open the " + passName);
            NameLines seen;
            while (!m_tok.Is('}'))
                ParseState(pass, passName, seen);
            Advance();
            // A vertex block is optional, but each pass must name a fragment block.
            if (pass.fragmentBlock.empty())
                Fail(pass.line, "the " + passName + " names no FragmentShader block");
            technique.passes.push_back(std::move(pass));
        }
        // Checked on reaching '}', so "technique T {}" fails with no pass.
        if (technique.passes.empty())
            Fail(technique.line, "the technique " + Quote(technique.name) + " has no pass");
        Advance();
        m_effect.techniques.push_back(std::move(technique));
    }

    void ParseBlock()
    {
        Advance();
        FxGlslBlock block;
        // Grammar: glsl vertex|fragment Name { code }; the code is not tokenised.
        if (m_tok.IsWord("vertex"))
            block.stage = FxStage::Vertex;
        else if (m_tok.IsWord("fragment"))
            block.stage = FxStage::Fragment;
        else
            Fail(m_tok.line, "expected \"vertex\" or \"fragment\" after \"glsl\", found " + Describe(m_tok));
        Advance();
        const int nameLine = m_tok.line;
        block.name = ExpectName("a GLSL block name");
        // Block names are unique among blocks only and do not enter m_globals.
        CheckUnique(m_blockNames, block.name, nameLine, "the GLSL block");
        if (!m_tok.Is('{'))
            Fail(m_tok.line,
                 "expected \"{\" to open the GLSL block " + Quote(block.name) + ", found " + Describe(m_tok));
        // The lexer stands right after the brace: the code is read raw from there.
        block.firstLine = m_tok.line;
        // block.firstLine passes the brace's line to ReadBlock; the quoted name goes into its
        // messages.
        block.code = m_lexer.ReadBlock(block.firstLine, "the GLSL block " + Quote(block.name));
        // Fetches the first token after what ReadBlock consumed, restoring the one-token
        // lookahead.
        Advance();
        m_effect.blocks.push_back(std::move(block));
    }

    // References are checked in the order passes named them, so the first bad reference in the
    // file is the one reported.
    void ResolveBlocks()
    {
        for (const BlockReference& reference : m_blockReferences)
        {
            const FxGlslBlock* block = m_effect.FindBlock(reference.block);
            const char* wanted = reference.stage == FxStage::Vertex ? "vertex" : "fragment";
            if (!block)
                Fail(reference.line, "the " + reference.pass + " names the GLSL block " +
                                         Quote(reference.block) + ", which is not declared");
            if (block->stage != reference.stage)
                Fail(reference.line, "the " + reference.pass + " names " + Quote(reference.block) +
                                         " as its " + wanted + " stage, but it is a " +
                                         (block->stage == FxStage::Vertex ? "vertex" : "fragment") +
                                         " block");
        }
    }

    // Declared first so it is constructed before the constructor's Advance reads from it.
    FxLexer m_lexer;
    // Not owned: ParseFxText's caller owns the effect, and the Parser must not outlive it.
    FxEffectDesc& m_effect;
    FxToken m_tok;
    int m_previousLine = 1;
    // Parameters, samplers and structs together; their names must not clash.
    std::map<std::string, int> m_globals;             // name -> line
    std::map<std::string, std::size_t> m_structIndex; // into m_effect.structs
    // Read by MakeTyped and ParseStruct through operator[] only for names already in
    // m_structIndex.
    std::map<std::string, int> m_structDepth;         // 1 for a struct of plain members
    NameLines m_techniqueNames;
    NameLines m_blockNames;
    std::vector<BlockReference> m_blockReferences;
    // long long so summing many parameters cannot overflow before the limit check catches it.
    long long m_totalBytes = 0;
    long long m_totalMembers = 0;
};
} // namespace

// Returns true with `effect` filled, or false with `error` set and `effect` emptied; on success
// `error` is left as it was.
bool ParseFxText(const std::string& text, const std::string& file, FxEffectDesc& effect, std::string& error)
{
    // Reset first so a reused descriptor keeps nothing from a previous file; `file` is set before
    // parsing so it survives into the result.
    effect = FxEffectDesc();
    effect.file = file;
    try
    {
        Parser parser(text, effect);
        parser.ParseFile();
        return true;
    }
    catch (const FxSyntaxError& failure)
    {
        // The Parser wrote into `effect` as it went, so a failure resets it instead of leaving
        // part of an effect.
        effect = FxEffectDesc();
        // Messages take the form "shaders/a.fx:12: expected \";\" after ...".
        error = file + ":" + std::to_string(failure.line) + ": " + failure.what;
        return false;
    }
}

// Reads the file as text through ReadDataFile, then parses it with the path as the effect's file
// name.
bool ParseFxFile(const std::string& path, FxEffectDesc& effect, std::string& error)
{
    effect = FxEffectDesc();
    std::string text;
    OpenFailure failure = OpenFailure::None;
    if (!ReadDataFile(path, DataKind::Text, text, error, &failure))
    {
        // A file that cannot be opened gets this short message; any other read failure keeps the
        // error ReadDataFile wrote.
        if (failure == OpenFailure::CannotOpen)
            error = path + ": cannot be read";
        return false;
    }
    return ParseFxText(text, path, effect, error);
}
} // namespace plat

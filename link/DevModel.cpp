/*
 * Keeps typed values under "group/name" paths and converts them to and from text and raw bytes. A
 * caller sets a DevVariant's type first, fills it through one of the SetVariant overloads, then
 * hands it to DevModel::setVar, which stores a copy under the path from _buildPath and calls the
 * listeners with it. The type codes 0 to 9 index both tables below, so the enum, the names and the
 * sizes have to stay in the same order.
 */
#include "DevModel.h"

#include <cstring>
#include <cwchar>
#include <sstream>

namespace uvo {

namespace {
const wchar_t *const kTypeNames[] = {L"quint8", L"quint16", L"quint32", L"int64u", L"int8s",
                                      L"int16s", L"int32s", L"int64s", L"float32", L"float64"};
const int kTypeSizes[] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8};

template <class T>
void store(DevVariant &v, T x)
{
    // Clears all 8 bytes before copying, so nothing of a wider earlier value stays behind: a
    // quint16 leaves bytes 2 to 7 zero.
    memset(v.value, 0, sizeof v.value);
    memcpy(v.value, &x, sizeof x);
}

template <class T>
T load(const DevVariant &v)
{
    T x;
    // memcpy instead of a pointer cast: the byte array promises no alignment for T, and a cast
    // would break the aliasing rules.
    memcpy(&x, v.value, sizeof x);
    return x;
}
} // namespace

// Typed as int32s with zero bytes, so it prints as "0", while a default DevVariant is VT_UNKNOWN
// and prints as "Unknown".
const DevVariant NULL_Variant = [] {
    DevVariant v;
    v.type = VT_INT32S;
    return v;
}();

const wchar_t DevModel::_mPathDelimiter = L'/';

void VarTypeToString(VarType type, std::wstring &out)
{
    out = (type >= 0 && type <= 9) ? kTypeNames[type] : L"unknown";
}

VarType IsVarType(const std::wstring &name)
{
    // Indexes 0 to 7 are the integer names; the two floating types are recognised below by "float"
    // and "double".
    for (int t = 0; t < 8; ++t)
        if (name == kTypeNames[t])
            return t;
    if (name == L"float")
        return VT_FLOAT32;
    if (name == L"double")
        return VT_FLOAT64;
    return VT_UNKNOWN;
}

int VarTypeSize(VarType type)
{
    return (type >= 0 && type <= 9) ? kTypeSizes[type] : 0;
}

int VarTypeSize(const std::wstring &name, VarType &type)
{
    type = IsVarType(name);
    return VarTypeSize(type);
}

std::wstring DevVariant::ToStringW() const
{
    std::wostringstream s;
    switch (type) {
    case VT_QUINT8: s << unsigned(load<uint8_t>(*this)); break;
    case VT_QUINT16: s << load<uint16_t>(*this); break;
    case VT_QUINT32: s << load<uint32_t>(*this); break;
    case VT_INT64U: s << load<uint64_t>(*this); break;
    case VT_INT8S: s << int(load<int8_t>(*this)); break;
    case VT_INT16S: s << load<int16_t>(*this); break;
    case VT_INT32S: s << load<int32_t>(*this); break;
    case VT_INT64S: s << load<int64_t>(*this); break;
    case VT_FLOAT32: s << load<float>(*this); break;
    case VT_FLOAT64: s << load<double>(*this); break;
    default: return L"Unknown";
    }
    return s.str();
}

bool SetVariant(const std::wstring &text, DevVariant &variant)
{
    // The type must be set beforehand, as it picks how the text is read; with an unknown type the
    // variant stays as it was and the result is false. An empty text counts as 0 and returns true.
    const wchar_t *t = text.c_str();
    switch (variant.type) {
    case VT_QUINT8: case VT_QUINT16: case VT_QUINT32: case VT_INT64U:
    case VT_INT8S: case VT_INT16S: case VT_INT32S: case VT_INT64S: {
        // Decimal first; a zero result is read again as hexadecimal so that
        // "0x1F" gives 31.
        long long n = wcstoll(t, nullptr, 10);
        if (n == 0)
            n = (long long)wcstoull(t, nullptr, 16);
        // The casts keep the low bits with no range check: "300" into a quint8 gives 300 - 256 =
        // 44.
        switch (variant.type) {
        case VT_QUINT8: store(variant, uint8_t(n)); break;
        case VT_QUINT16: store(variant, uint16_t(n)); break;
        case VT_QUINT32: store(variant, uint32_t(n)); break;
        case VT_INT64U: store(variant, uint64_t(n)); break;
        case VT_INT8S: store(variant, int8_t(n)); break;
        case VT_INT16S: store(variant, int16_t(n)); break;
        case VT_INT32S: store(variant, int32_t(n)); break;
        default: store(variant, int64_t(n)); break;
        }
        return true;
    }
    case VT_FLOAT32:
        store(variant, float(wcstod(t, nullptr)));
        return true;
    case VT_FLOAT64:
        store(variant, wcstod(t, nullptr));
        return true;
    default:
        return false;
    }
}

int SetVariant(const void *raw, DevVariant &variant)
{
    // Returns the number of bytes taken from raw, so a caller can step through packed data; a null
    // pointer or an unknown type gives 0 and leaves the variant alone. The bytes are copied in the
    // machine's own order.
    const int n = VarTypeSize(variant.type);
    if (n > 0 && raw) {
        memset(variant.value, 0, sizeof variant.value);
        memcpy(variant.value, raw, size_t(n));
    }
    return raw ? n : 0;
}

void DevModel::_buildPath(const std::wstring &group, const std::wstring &name, std::wstring &out)
{
    out = group + _mPathDelimiter + name;
}

void DevModel::_split(const std::wstring &path, std::wstring &group, std::wstring &name)
{
    // Splits at the first delimiter: "a/b/c" gives group "a" and name "b/c", so this undoes
    // _buildPath only for groups without a "/". A path with no delimiter becomes both group and
    // name.
    const size_t pos = path.find(_mPathDelimiter);
    if (pos == std::wstring::npos) {
        group = name = path;
        return;
    }
    group = path.substr(0, pos);
    name = path.substr(pos + 1);
}

void DevModel::setVar(const std::wstring &group, const std::wstring &name, const DevVariant &value)
{
    if (group.empty() || name.empty())
        return;
    std::wstring path;
    _buildPath(group, name, path);
    // Stored before the calls, so a listener that looks the value up gets the new one. Listeners
    // are told even when the value equals the old one.
    vars[path] = value;
    // Copy: a listener may add another listener while being notified.
    const std::set<DevModelListener *> snapshot = listeners;
    for (DevModelListener *l : snapshot)
        l->fireValueChanged(path, value);
}

DevVariant *DevModel::findVar(const std::wstring &group, const std::wstring &name)
{
    if (group.empty() || name.empty())
        return nullptr;
    std::wstring path;
    _buildPath(group, name, path);
    auto it = vars.find(path);
    // The pointer leads into the map: it holds until the entry is erased, and writing through it
    // changes the value without telling any listener.
    return it == vars.end() ? nullptr : &it->second;
}

void DevModel::getVar(const std::wstring &group, const std::wstring &name, DevVariant &out) const
{
    std::wstring path;
    _buildPath(group, name, path);
    auto it = vars.find(path);
    if (group.empty() || name.empty() || it == vars.end()) {
        // A value that is not there resets out to VT_UNKNOWN, so none of its former content is
        // left.
        out = DevVariant();
        return;
    }
    out = it->second;
}

void DevModel::delVar(const std::wstring &group, const std::wstring &name)
{
    if (group.empty() || name.empty())
        return;
    std::wstring path;
    _buildPath(group, name, path);
    // Removal is silent: no listener is told, and erasing an absent path does nothing.
    vars.erase(path);
}

void DevModel::addListener(DevModelListener *listener)
{
    if (listener)
        listeners.insert(listener);
}

void DevModel::removeListener(DevModelListener *listener)
{
    listeners.erase(listener);
}

DevModelListener::~DevModelListener()
{
    // With no model there is no list to leave.
    if (DevModel *model = Singleton<DevModel>::_instance)
        model->removeListener(this);
}

} // namespace uvo

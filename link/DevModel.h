#pragma once

// A process-wide store of named, typed device values ("group/name" paths),
// announcing every change to its listeners.

#include "Singleton.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace uvo {

typedef int VarType;
enum : int {
    VT_UNKNOWN = -1,
    VT_QUINT8 = 0,
    VT_QUINT16 = 1,
    VT_QUINT32 = 2,
    VT_INT64U = 3,
    VT_INT8S = 4,
    VT_INT16S = 5,
    VT_INT32S = 6,
    VT_INT64S = 7,
    VT_FLOAT32 = 8,
    VT_FLOAT64 = 9,
};

void VarTypeToString(VarType type, std::wstring &out);
VarType IsVarType(const std::wstring &name);
// Width in bytes of a type (0 for an unknown one).
int VarTypeSize(VarType type);
// Width of the type with this name; 'type' receives the type (-1 if unknown).
int VarTypeSize(const std::wstring &name, VarType &type);

struct DevVariant {
    uint8_t value[8] = {};
    std::vector<uint8_t> bytes;
    VarType type = VT_UNKNOWN;

    std::wstring ToStringW() const;
};

extern const DevVariant NULL_Variant;

bool SetVariant(const std::wstring &text, DevVariant &variant);
int SetVariant(const void *raw, DevVariant &variant);

class DevModelListener {
public:
    // Leaves the model's list: the model lives for the whole process and
    // must never notify a listener that is gone.
    virtual ~DevModelListener();
    virtual void fireValueChanged(const std::wstring &path, const DevVariant &value) = 0;
};

class DevModel : public Singleton<DevModel> {
public:
    static const wchar_t _mPathDelimiter;

    void setVar(const std::wstring &group, const std::wstring &name, const DevVariant &value);
    DevVariant *findVar(const std::wstring &group, const std::wstring &name);
    void getVar(const std::wstring &group, const std::wstring &name, DevVariant &out) const;
    void delVar(const std::wstring &group, const std::wstring &name);
    void addListener(DevModelListener *listener);
    void removeListener(DevModelListener *listener);

    static void _buildPath(const std::wstring &group, const std::wstring &name, std::wstring &out);
    static void _split(const std::wstring &path, std::wstring &group, std::wstring &name);

    std::map<std::wstring, DevVariant> vars;
    std::set<DevModelListener *> listeners;
};

} // namespace uvo

KELUM_SINGLETON_INSTANCE(uvo::DevModel)

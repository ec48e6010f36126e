#pragma once

// Counts the parameter-load replies that came back whole.

#include "DevIo.h"

#include <cstdint>
#include <set>

class LoadReplies : public uvo::DevListener {
public:
    void fireNotify(const uvo::DevNotify &notify) override;
    int count() const { return int(seen.size()); }
    void clear() { seen.clear(); }

private:
    std::set<uint16_t> seen;
};

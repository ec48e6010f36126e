#pragma once

// Counts the parameter-load replies that came back whole, as the record
// store takes them.

#include <QMetaObject>

#include <cstdint>
#include <set>

class LoadReplies {
public:
    LoadReplies();
    ~LoadReplies();
    LoadReplies(const LoadReplies &) = delete;
    LoadReplies &operator=(const LoadReplies &) = delete;

    int count() const { return int(seen.size()); }
    void clear() { seen.clear(); }

private:
    void take(uint16_t replyId);

    std::set<uint16_t> seen;
    QMetaObject::Connection link;
};

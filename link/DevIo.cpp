#include "DevIo.h"

#include "CmdTable.h"
#include "Log.h"

#include <algorithm>
#include <string>

namespace uvo {

NullDevIo &nullDevIo()
{
    // Built on first use, so it exists whichever static initialiser asks first.
    static NullDevIo device;
    return device;
}

DevIo *DevIo::devIoPtr = &nullDevIo();

DevListener::DevListener() : m_devIo(DevIo::devIoPtr) {}

DevListener::~DevListener()
{
    // Devices keep plain pointers: never leave one behind.
    if (m_devIo)
        m_devIo->removeListener(this);
}

DevIo *DevListener::devIo()
{
    return m_devIo;
}

bool ListenerList::add(DevListener *listener)
{
    if (!listener || contains(listener))
        return false;
    items.push_back({listener, joins++});
    return true;
}

bool ListenerList::remove(DevListener *listener)
{
    const auto it = std::find_if(items.begin(), items.end(),
                                 [listener](const Member &m) { return m.listener == listener; });
    if (it == items.end())
        return false;
    items.erase(it);
    return true;
}

bool ListenerList::contains(const DevListener *listener) const
{
    return std::any_of(items.begin(), items.end(),
                       [listener](const Member &m) { return m.listener == listener; });
}

bool ListenerList::stillIn(const Member &member) const
{
    // A listener made where a removed one was has its address, not its join.
    return std::any_of(items.begin(), items.end(), [&member](const Member &m) {
        return m.listener == member.listener && m.joined == member.joined;
    });
}

void ListenerList::notify(const DevNotify &notify, const std::function<bool()> &current)
{
    Pass pass{&notify, &current, items};
    passes.push_back(&pass);
    // Passes nest (a listener's event loop makes the next one), so they end
    // in the opposite order they started.
    struct Finish {
        std::vector<Pass *> &passes;
        ~Finish() { passes.pop_back(); }
    } finish{passes};
    // Oldest first; a pass run here to its end leaves nothing for the call
    // that started it.
    for (size_t i = 0; i < passes.size(); ++i)
        run(*passes[i]);
}

void ListenerList::run(Pass &pass)
{
    while (pass.next < pass.due.size()) {
        if (*pass.current && !(*pass.current)()) {
            pass.next = pass.due.size();
            return;
        }
        // Counted as called before the call, so that a pass resumed from
        // within it goes on with the next listener.
        const Member due = pass.due[pass.next++];
        if (!stillIn(due))
            continue;
        // Whatever a listener throws costs it this notice alone (a frame,
        // the opening or the loss of the port): the others still get it and
        // the program goes on.
        try {
            due.listener->fireNotify(*pass.notify);
        } catch (...) {
            addLog(3, "Device", "Exception catched when Read Serial port");
        }
    }
}

void ListenerList::detachAll(DevIo *device)
{
    for (const Member &m : items)
        if (m.listener->m_devIo == device)
            m.listener->m_devIo = nullptr;
    items.clear();
}

DevIo::DevIo(QObject *parent) : QObject(parent) {}
DevIo::~DevIo() = default;

void DevIo::dumpWrite() {}

DevAckID::DevAckID()
{
    SingletonEx<DevAckID>::_instance = this;
}

void DevAckID::fireNotify(const DevNotify &notify)
{
    if (notify.type != DEV_NOTIFY_FRAME || !notify.header)
        return;
    const cmd_header *h = notify.header;
    const uint8_t *bytes = frameBytes(h);
    const int length = h->length;
    const int result = replyResult(h);
    if (h->cmdId == cmd_mc_log) {
        // The text runs from header offset 28 to its terminator, and never
        // into the trailer and CRC.
        std::string text;
        for (int i = 28; i < length - kTrailerSize && bytes[i]; ++i)
            text.push_back(char(bytes[i]));
        addLog(2, "MC Log", "[%d] %s", result, text.c_str());
        return;
    }
    if (verbose)
        addLog(2, "RECV", "ID : 0x%.4X  result 0x%.2X ,body_len = %d", unsigned(h->cmdId),
               unsigned(result), length);
}

} // namespace uvo

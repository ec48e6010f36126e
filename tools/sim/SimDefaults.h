// What the simulated controller holds when it starts, kept in one place: the
// simulator starts from it, and the web stand-in (tools/websim) offers
// firmware by it, so that a new user of the two together is offered what
// the devices on the bus already run, and a newer main controller. The
// stand-in offers firmware only to these hardware IDs: its images are made
// up, for the simulator alone, and the IDs begin with "SIM" so that no
// real unit carries one of them.
#pragma once

#include <QtGlobal>

namespace kelumsim {

// The controller's firmware version bytes in every reply header (the
// assistant shows bytes 1 and 3: "1.05").
constexpr quint8 kDefaultControllerFirmware[4] = {0, 1, 0, 5};

// The controller's hardware ID in every reply header (ten characters).
constexpr char kDefaultControllerHwId[] = "SIMMC00001";

// A CAN device on the bus at start. `band` is record byte 20 (the receiver's
// frequency code: 1 = 2.4 GHz); 0 for the others.
struct DefaultDevice {
    quint8 type;
    const char *hwId;
    quint32 firmware;
    quint32 loader;
    quint8 band;
};

constexpr DefaultDevice kDefaultDevices[] = {
    {2, "SIMIMU0001", 0x01000300, 0x01000001, 0},
    {3, "SIMGPS0001", 0x01020000, 0x01000001, 0},
    {4, "SIMLED0001", 0x01000100, 0x01000001, 0},
    {7, "SIMPMU0001", 0x01000200, 0x01000001, 0},
    {8, "SIMRC00001", 0x01000000, 0x01000001, 0},
    {9, "SIMRX00001", 0x01000400, 0x01000001, 1},
};

} // namespace kelumsim

#pragma once

// The name under which the service keeps a device's firmware: the service
// client's firmware check and the upgrade dialog's requests send it.

#include <QString>

namespace updater {

// The update flag string of a device type, sent as "series" by every
// firmware query: the model's "series" with the device's suffix (the
// receiver's also with its band, dots removed), fixed strings for the
// gimbal units, "" for a number that names no device.
QString updateFlagString(int deviceType);

} // namespace updater

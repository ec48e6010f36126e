#pragma once

// How the Tools page shows the IMU record and judges it.

#include <QString>
#include <QStringList>

namespace imu {

// Gyro axis in degrees per second, one decimal.
QString gyroText(float value);
// Acceleration axis in g, two decimals; beyond +-6 g the error text.
QString accText(float value, const QString &errorText);
// sqrt(x^2 + y^2 + z^2): squares summed in single precision, x and y
// first, the root in double precision.
double magnitude(float x, float y, float z);

enum class Verdict { NoNeed, Abnormal, Needed };
// Judged on the texts as shown (gx, gy, gz, ax, ay, az); a text that is no
// number counts as 0.
Verdict check(const QStringList &shown);

} // namespace imu

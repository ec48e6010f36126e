/*
 * Turns gyro and acceleration values into display texts and reaches its verdict from such texts,
 * so the rounding of the display counts in the verdict.
 */
#include "ImuRules.h"

#include <cmath>

namespace imu {

QString gyroText(float value)
{
    return QString::number(double(value), 'f', 1);
}

QString accText(float value, const QString &errorText)
{
    if (value > 6.0f || value < -6.0f)
        return errorText;
    return QString::number(double(value), 'f', 2);
}

double magnitude(float x, float y, float z)
{
    float sum = x * x + y * y;
    sum += z * z;
    return std::sqrt(double(sum));
}

Verdict check(const QStringList &shown)
{
    float v[6] = {};
    for (int i = 0; i < 6 && i < shown.size(); ++i)
        v[i] = shown[i].toFloat(); // 0 for a text that is no number
    const float m = std::sqrt(v[3] * v[3] + v[4] * v[4] + v[5] * v[5]);
    // How far the total acceleration lies from 1 g: 0.90 on one axis and 0 on the others gives
    // 0.10. As m is not negative, d exceeds 1 only when m is above 2.
    const double d = std::fabs(1.0 - double(m));
    if (d <= 0.15 && std::fabs(v[0]) <= 1.0f && std::fabs(v[1]) <= 1.0f && std::fabs(v[2]) <= 1.0f)
        return Verdict::NoNeed;
    if (d > 1.0)
        return Verdict::Abnormal;
    return Verdict::Needed;
}

} // namespace imu

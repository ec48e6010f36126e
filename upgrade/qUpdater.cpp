#include "qUpdater.h"

#include "qAppModel.h"

#include <QLabel>
#include <QVBoxLayout>

qUpdater::qUpdater(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Firmware upgrade"));
    auto *layout = new QVBoxLayout(this);
    versions = new QLabel(this);
    layout->addWidget(versions);
}

void qUpdater::fireNotify(const uvo::DevNotify &) {}

void qUpdater::refreshVersionInfo()
{
    static const char *const keys[] = {"fw_mc", "fw_imu", "fw_gps", "fw_led", "fw_pmu",
                                       "fw_receiver", "fw_nv08c", "fw_glonass", "fw_bluetooth",
                                       "fw_gcu", "fw_gimbal_cmu", "fw_gimbal_imu"};
    QStringList lines;
    for (const char *key : keys)
        lines << QString::fromLatin1(key) + QStringLiteral(": ") + qAppModel::_instance->valueAt(key);
    versions->setText(lines.join(QLatin1Char('\n')));
    ++nRefreshes;
}

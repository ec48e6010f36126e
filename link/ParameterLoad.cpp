#include "ParameterLoad.h"

#include "CmdTable.h"
#include "qCmdQueue.h"

namespace uvo {

const BlockRead kParameterLoad[16] = {
    {cmd_mc_version_read, cmd_mc_version_ack},
    {cmd_rc_read, cmd_rc_ack},
    {cmd_mounting_read, cmd_mounting_ack},
    {cmd_swash_read, cmd_swash_ack},
    {cmd_idle_speed_read, cmd_idle_speed_ack},
    {cmd_fbl_read, cmd_fbl_ack},
    {cmd_autopilot_read, cmd_autopilot_ack},
    {cmd_hfknob_read, cmd_hfknob_ack},
    {cmd_gimbal_read, cmd_gimbal_ack},
    {cmd_failsafe_read, cmd_failsafe_ack},
    {cmd_voltage_read, cmd_voltage_ack},
    {cmd_live_voltage_read, cmd_live_voltage_ack},
    {cmd_receiver_read, cmd_receiver_ack},
    {cmd_can_flag_read, cmd_can_flag_ack},
    {cmd_fly_limit_read, cmd_fly_limit_ack},
    {cmd_imu_read, cmd_imu_ack},
};

bool queueParameterLoad(qCmdQueue &queue)
{
    for (const BlockRead &b : kParameterLoad)
        if (!queue.AddCommand(new cmd_t<qox::tagNoneParm>(b.read), b.ack))
            return false;
    return true;
}

} // namespace uvo

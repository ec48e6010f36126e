<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>Artwork</name>
    <message>
        <source>FRONT</source>
        <translation>机头</translation>
    </message>
    <message>
        <source>CW</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>CCW</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>dashed: lower</source>
        <translation>虚线：下层</translation>
    </message>
    <message>
        <source>Motors M1-M8 as set in the mixing table</source>
        <translation>电机 M1-M8 按混控表设置</translation>
    </message>
    <message>
        <source>MC at C.G.</source>
        <translation>主控位于重心</translation>
    </message>
    <message>
        <source>X front</source>
        <translation>X 向前</translation>
    </message>
    <message>
        <source>Z down</source>
        <translation>Z 向下</translation>
    </message>
    <message>
        <source>Signal lost: the aircraft holds its position in the air.</source>
        <translation>信号丢失：飞行器原地悬停。</translation>
    </message>
    <message>
        <source>Signal lost: the aircraft descends and lands where it is.</source>
        <translation>信号丢失：飞行器原地降落。</translation>
    </message>
    <message>
        <source>Signal lost: the aircraft flies back and lands at the home point.</source>
        <translation>信号丢失：飞行器飞回返航点并降落。</translation>
    </message>
    <message>
        <source>Signal lost: the aircraft climbs to a safe altitude, then flies home.</source>
        <translation>信号丢失：飞行器升至安全高度，然后返航。</translation>
    </message>
    <message>
        <source>Signal lost: the aircraft returns home, then lands.</source>
        <translation>信号丢失：飞行器返航，然后降落。</translation>
    </message>
    <message>
        <source>Flight Controller Assistant</source>
        <translation>飞控调参助手</translation>
    </message>
    <message>
        <source>Connect the main controller by USB.
Waiting for the controller...</source>
        <translation>请用 USB 连接主控。
正在等待主控……</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Skip</source>
        <translation>跳过</translation>
    </message>
</context>
<context>
    <name>GlobalCfg</name>
    <message>
        <source>:/Utility/res/splash_background_kelu_rivu.png</source>
        <translation>:/zh_CN/Utility/res/splash_background_kelu_rivu.png</translation>
    </message>
</context>
<context>
    <name>ExportProgressDialog</name>
    <message>
        <source>Export EEPROM</source>
        <translation>导出参数存储</translation>
    </message>
</context>
<context>
    <name>ImportProgressDialog</name>
    <message>
        <source>Import EEPROM</source>
        <translation>导入参数存储</translation>
    </message>
</context>
<context>
    <name>DlgVoltageCalibration</name>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation>当前电压</translation>
    </message>
    <message>
        <source> V</source>
        <translation> V</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MainPage</name>
    <message>
        <source>qMainPage</source>
        <translation>qMainPage</translation>
    </message>
    <message>
        <source>Channel Monitor</source>
        <translation>通道监视</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Mounting</source>
        <translation>安装位置</translation>
    </message>
    <message>
        <source>IMU Orientation:</source>
        <translation>IMU 朝向：</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>IMU Location</source>
        <translation>IMU 位置</translation>
    </message>
    <message>
        <source>GPS Location</source>
        <translation>GPS 位置</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>0 cm</source>
        <translation>0 cm</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation>basic_pitch</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>INH</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation>basic_roll</translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation>basic_yaw</translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation>basic_vertical</translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation>atti_pitch</translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation>atti_roll</translation>
    </message>
    <message>
        <source>Aircraft</source>
        <translation>机型</translation>
    </message>
    <message>
        <source>Mixer Type:</source>
        <translation>混控类型：</translation>
    </message>
    <message>
        <source>RC</source>
        <translation>遥控器</translation>
    </message>
    <message>
        <source>Receiver Type:</source>
        <translation>接收机类型：</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Motor Idle Speed:</source>
        <translation>电机怠速：</translation>
    </message>
    <message>
        <source>Cut Off Type:</source>
        <translation>停机方式：</translation>
    </message>
    <message>
        <source>F/S</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Failsafe Methods:</source>
        <translation>失控保护方式：</translation>
    </message>
    <message>
        <source>Go-Home Switch:</source>
        <translation>返航开关：</translation>
    </message>
    <message>
        <source>IOC</source>
        <translation>IOC</translation>
    </message>
    <message>
        <source>Intelligent Orientation Control:</source>
        <translation>智能航向控制：</translation>
    </message>
    <message>
        <source>Gimbal</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>Gimbal Switch:</source>
        <translation>云台开关：</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>Protection Switch:</source>
        <translation>保护开关：</translation>
    </message>
    <message>
        <source>Current Voltage:</source>
        <translation>当前电压：</translation>
    </message>
    <message>
        <source>Battery Type:</source>
        <translation>电池类型：</translation>
    </message>
    <message>
        <source>First Level Protection:</source>
        <translation>一级保护：</translation>
    </message>
    <message>
        <source>Second Level Protection:</source>
        <translation>二级保护：</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>QoxExportProgressDialog</name>
    <message>
        <source>Export Complete</source>
        <translation>导出完成</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Export Failure</source>
        <translation>导出失败</translation>
    </message>
</context>
<context>
    <name>QoxImportProgressDialog</name>
    <message>
        <source>Import Complete</source>
        <translation>导入完成</translation>
    </message>
    <message>
        <source>Please re-power the controller.</source>
        <translation>请重新给主控上电。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Import Failure</source>
        <translation>导入失败</translation>
    </message>
</context>
<context>
    <name>QoxPushButton</name>
    <message>
        <source>NORM</source>
        <translation>正向</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No web browser opened this address. Copy it into a browser to open it:</source>
        <translation>未能用网页浏览器打开此地址。请把它复制到浏览器中打开：</translation>
    </message>
</context>
<context>
    <name>newsletter</name>
    <message>
        <source>Announcements</source>
        <translation>公告</translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Refreshing, please wait...</source>
        <translation>正在刷新，请稍候……</translation>
    </message>
</context>
<context>
    <name>qAircraft</name>
    <message>
        <source>Mixer</source>
        <translation>混控</translation>
    </message>
    <message>
        <source>Aircraft_QuadRotorI</source>
        <translation>Aircraft_QuadRotorI</translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation>四旋翼 I</translation>
    </message>
    <message>
        <source>Aircraft_QuadRotorX</source>
        <translation>Aircraft_QuadRotorX</translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation>四旋翼 X</translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorIY</source>
        <translation>Aircraft_HexaRotorIY</translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation>六旋翼 IY</translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorY</source>
        <translation>Aircraft_HexaRotorY</translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation>六旋翼 Y</translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorI</source>
        <translation>Aircraft_HexaRotorI</translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation>六旋翼 I</translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorV</source>
        <translation>Aircraft_HexaRotorV</translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation>六旋翼 V</translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorI</source>
        <translation>Aircraft_OctoRotorI</translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation>八旋翼 I</translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorV</source>
        <translation>Aircraft_OctoRotorV</translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation>八旋翼 V</translation>
    </message>
    <message>
        <source>Aircraft_8mud</source>
        <translation>Aircraft_8mud</translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation>共轴八旋翼 I</translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorX</source>
        <translation>Aircraft_OctoRotorX</translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation>八旋翼 X</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Motor Test</source>
        <translation>电机测试</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation>油门</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Aircraft_Customize</source>
        <translation>Aircraft_Customize</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Aircraft</source>
        <translation>机型</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>The gimbal function has been closed in order to prevent the motor from rotating!</source>
        <translation>为防止电机转动，云台功能已关闭！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接主控！</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Agree</source>
        <translation>同意</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>不同意</translation>
    </message>
</context>
<context>
    <name>qDebugModeCheckDlg</name>
    <message>
        <source>qDebugModeCheckDlg</source>
        <translation>qDebugModeCheckDlg</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>User name can not be null</source>
        <translation>用户名不能为空</translation>
    </message>
    <message>
        <source>Password can not be null</source>
        <translation>密码不能为空</translation>
    </message>
</context>
<context>
    <name>qFailSafe</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>FailSafe_EnhancedFailedSafeMethods</source>
        <translation>FailSafe_EnhancedFailedSafeMethods</translation>
    </message>
    <message>
        <source>Enhanced Failsafe Methods</source>
        <translation>增强失控保护方式</translation>
    </message>
    <message>
        <source>Intelligent Go-Home</source>
        <translation>智能返航</translation>
    </message>
    <message>
        <source>FailSafe_Hover</source>
        <translation>FailSafe_Hover</translation>
    </message>
    <message>
        <source>Hover</source>
        <translation>悬停</translation>
    </message>
    <message>
        <source>FailSafe_GoH</source>
        <translation>FailSafe_GoH</translation>
    </message>
    <message>
        <source>Go-Home</source>
        <translation>返航</translation>
    </message>
    <message>
        <source>FailSafe_AltGoH</source>
        <translation>FailSafe_AltGoH</translation>
    </message>
    <message>
        <source>Alt Go-Home</source>
        <translation>升高返航</translation>
    </message>
    <message>
        <source>m</source>
        <translation>m</translation>
    </message>
    <message>
        <source>Landing</source>
        <translation>降落</translation>
    </message>
    <message>
        <source>Go-Home and Landing</source>
        <translation>返航并降落</translation>
    </message>
    <message>
        <source>FailSafe_GoHomeSwitch</source>
        <translation>FailSafe_GoHomeSwitch</translation>
    </message>
    <message>
        <source>Go-Home Switch</source>
        <translation>返航开关</translation>
    </message>
    <message>
        <source>Standby</source>
        <translation>待命</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>FailSafe_pic</source>
        <translation>FailSafe_pic</translation>
    </message>
    <message>
        <source>F/S</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>GPS needed.</source>
        <translation>需要 GPS。</translation>
    </message>
</context>
<context>
    <name>qFlyLimit</name>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Height Limit</source>
        <translation>高度限制</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Max Height:</source>
        <translation>最大高度：</translation>
    </message>
    <message>
        <source> m</source>
        <translation> m</translation>
    </message>
    <message>
        <source>Distance Limit</source>
        <translation>距离限制</translation>
    </message>
    <message>
        <source>Max Radius:</source>
        <translation>最大半径：</translation>
    </message>
    <message>
        <source>AutoLanding</source>
        <translation>自动降落</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Limits</source>
        <translation>限制</translation>
    </message>
</context>
<context>
    <name>qGain</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation>basic_pitch</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>INH</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation>basic_roll</translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation>basic_yaw</translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation>basic_vertical</translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation>atti_pitch</translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation>atti_roll</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>I</source>
        <translation>积分</translation>
    </message>
    <message>
        <source>V.Damping</source>
        <translation>速度阻尼</translation>
    </message>
    <message>
        <source>Disturbed Gain</source>
        <translation>抗扰感度</translation>
    </message>
    <message>
        <source>Pitch&amp;Roll</source>
        <translation>俯仰/横滚</translation>
    </message>
    <message>
        <source>pitch_i</source>
        <translation>pitch_i</translation>
    </message>
    <message>
        <source>pitch_v</source>
        <translation>pitch_v</translation>
    </message>
    <message>
        <source>pitch_d</source>
        <translation>pitch_d</translation>
    </message>
    <message>
        <source>vertical_i</source>
        <translation>vertical_i</translation>
    </message>
    <message>
        <source>vertical_v</source>
        <translation>vertical_v</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
    <message>
        <source>X3</source>
        <translation>X3</translation>
    </message>
</context>
<context>
    <name>qGainKelu</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation>航向</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>垂直</translation>
    </message>
    <message>
        <source>Basic Gain</source>
        <translation>基础感度</translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation>basic_pitch</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation>basic_roll</translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation>basic_yaw</translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation>basic_vertical</translation>
    </message>
    <message>
        <source>Remote Adjust</source>
        <translation>遥控调节</translation>
    </message>
    <message>
        <source>INH</source>
        <translation>禁用</translation>
    </message>
    <message>
        <source>Attitude Gain</source>
        <translation>姿态感度</translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation>atti_pitch</translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation>atti_roll</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>I</source>
        <translation>积分</translation>
    </message>
    <message>
        <source>V.Damping</source>
        <translation>速度阻尼</translation>
    </message>
    <message>
        <source>Disturbed Gain</source>
        <translation>抗扰感度</translation>
    </message>
    <message>
        <source>Pitch&amp;Roll</source>
        <translation>俯仰/横滚</translation>
    </message>
    <message>
        <source>pitch_i</source>
        <translation>pitch_i</translation>
    </message>
    <message>
        <source>pitch_v</source>
        <translation>pitch_v</translation>
    </message>
    <message>
        <source>pitch_d</source>
        <translation>pitch_d</translation>
    </message>
    <message>
        <source>vertical_i</source>
        <translation>vertical_i</translation>
    </message>
    <message>
        <source>vertical_v</source>
        <translation>vertical_v</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>qGain_kelu</name>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>X1</source>
        <translation>X1</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
</context>
<context>
    <name>qGimbal</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Gimbal Switch</source>
        <translation>云台开关</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Output Frequency:</source>
        <translation>输出频率：</translation>
    </message>
    <message>
        <source>Servo Travel Limit</source>
        <translation>舵机行程限制</translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation>俯仰</translation>
    </message>
    <message>
        <source>Roll</source>
        <translation>横滚</translation>
    </message>
    <message>
        <source>MAX</source>
        <translation>最大</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中位</translation>
    </message>
    <message>
        <source>MIN</source>
        <translation>最小</translation>
    </message>
    <message>
        <source>Automatic Control Gain</source>
        <translation>自动控制感度</translation>
    </message>
    <message>
        <source>Gain</source>
        <translation>感度</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>方向</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>Manual Control Speed</source>
        <translation>手动控制速度</translation>
    </message>
    <message>
        <source>Gimbal</source>
        <translation>云台</translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation>按钮</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>NORM</source>
        <translation>正向</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Gimbal function open failed, Octo-rotor not support Gimbal!</source>
        <translation>云台功能开启失败，八旋翼不支持云台！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>There is output from F1 and F2 ports while opening the gimbal control. Now you should not connect these ports to ESCs which are wired with propellers equipped motors. Confirm to open?
</source>
        <translation>开启云台控制后 F1 和 F2 端口将有输出。此时请勿将这些端口连接到带螺旋桨电机的电调。确认开启吗？
</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>qIOC</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>IOC_IntelligentOrientationControl</source>
        <translation>IOC_IntelligentOrientationControl</translation>
    </message>
    <message>
        <source>Intelligent Orientation Control</source>
        <translation>智能航向控制</translation>
    </message>
    <message>
        <source>control_1</source>
        <translation>control_1</translation>
    </message>
    <message>
        <source>Control 1</source>
        <translation>控制 1</translation>
    </message>
    <message>
        <source>control_2</source>
        <translation>control_2</translation>
    </message>
    <message>
        <source>Control 2</source>
        <translation>控制 2</translation>
    </message>
    <message>
        <source>control_3</source>
        <translation>control_3</translation>
    </message>
    <message>
        <source>Control 3</source>
        <translation>控制 3</translation>
    </message>
    <message>
        <source>Home Lock</source>
        <translation>返航点锁定</translation>
    </message>
    <message>
        <source>Course Lock</source>
        <translation>航向锁定</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>IOC</source>
        <translation>IOC</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/home_lock_normal.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/home_lock_normal.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/home_lock_focus.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/home_lock_focus.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/curse_lock_normal.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/curse_lock_normal.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/curse_lock_focus.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/curse_lock_focus.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/poi_normal.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/poi_normal.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/poi_focus.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/poi_focus.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/normal_fly_normal.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/normal_fly_normal.png);</translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/normal_fly_focus.png);</source>
        <translation>image: url(:/zh_CN/Utility/res/ioc/normal_fly_focus.png);</translation>
    </message>
    <message>
        <source>GPS needed.</source>
        <translation>需要 GPS。</translation>
    </message>
    <message>
        <source>POI</source>
        <translation>兴趣点环绕</translation>
    </message>
</context>
<context>
    <name>qInternalPage</name>
    <message>
        <source>qinternalPage</source>
        <translation>内部页面</translation>
    </message>
    <message>
        <source>Upgrade (Gimbal)</source>
        <translation>升级（云台）</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>写入成功</source>
        <translation>写入成功</translation>
    </message>
    <message>
        <source>bit </source>
        <translation>位 </translation>
    </message>
    <message>
        <source>Bit7</source>
        <translation>Bit7</translation>
    </message>
    <message>
        <source>Bit6</source>
        <translation>Bit6</translation>
    </message>
    <message>
        <source>Bit5</source>
        <translation>Bit5</translation>
    </message>
    <message>
        <source>Bit4</source>
        <translation>Bit4</translation>
    </message>
    <message>
        <source>Bit3</source>
        <translation>Bit3</translation>
    </message>
    <message>
        <source>Bit2</source>
        <translation>Bit2</translation>
    </message>
    <message>
        <source>Bit1</source>
        <translation>Bit1</translation>
    </message>
    <message>
        <source>Bit0</source>
        <translation>Bit0</translation>
    </message>
    <message>
        <source>bit value</source>
        <translation>位值</translation>
    </message>
    <message>
        <source>CAN / GPS</source>
        <translation>CAN / GPS</translation>
    </message>
    <message>
        <source>CAN</source>
        <translation>CAN</translation>
    </message>
    <message>
        <source>Product</source>
        <translation>产品</translation>
    </message>
    <message>
        <source>KELUM</source>
        <translation>KELUM</translation>
    </message>
    <message>
        <source>Sorvane</source>
        <translation>Sorvane</translation>
    </message>
    <message>
        <source>SORVANE Vision</source>
        <translation>SORVANE Vision</translation>
    </message>
    <message>
        <source>use iodump.txt</source>
        <translation>使用 iodump.txt</translation>
    </message>
    <message>
        <source>Device info Set</source>
        <translation>设备信息设置</translation>
    </message>
    <message>
        <source>Device ID(HEX):</source>
        <translation>设备 ID（十六进制）：</translation>
    </message>
    <message>
        <source>Hardware ID:</source>
        <translation>硬件 ID：</translation>
    </message>
    <message>
        <source>Input hardware id</source>
        <translation>输入硬件 ID</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>Result:</source>
        <translation>结果：</translation>
    </message>
    <message>
        <source>--------</source>
        <translation>--------</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>MC</source>
        <translation>MC</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>GCU</source>
        <translation>GCU</translation>
    </message>
    <message>
        <source>Write Entry Upgrade CMD</source>
        <translation>发送进入升级命令</translation>
    </message>
    <message>
        <source>BTU</source>
        <translation>BTU</translation>
    </message>
    <message>
        <source>PMU</source>
        <translation>PMU</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>GimbalIMU</source>
        <translation>云台 IMU</translation>
    </message>
    <message>
        <source>CMU</source>
        <translation>CMU</translation>
    </message>
    <message>
        <source>Hex Number</source>
        <translation>十六进制数</translation>
    </message>
    <message>
        <source>Ping</source>
        <translation>Ping</translation>
    </message>
    <message>
        <source>Entry</source>
        <translation>进入</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Connect to the specified COM port</source>
        <translation>连接指定的串口</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Write Can Flag[0] = 0x03</source>
        <translation>写入 Can Flag[0] = 0x03</translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation>NV08C</translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation>Glonass</translation>
    </message>
    <message>
        <source>Radio</source>
        <translation>电台</translation>
    </message>
    <message>
        <source>Successful</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>reading the flags, write again</source>
        <translation>正在读取标志，请再次写入</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Hardware ID invalid!</source>
        <translation>硬件 ID 无效！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Connection type not support!</source>
        <translation>不支持该连接类型！</translation>
    </message>
    <message>
        <source>Firmware (*.bin *.enc)</source>
        <translation>固件 (*.bin *.enc)</translation>
    </message>
    <message>
        <source>The firmware file %1 cannot be read.</source>
        <translation>无法读取固件文件 %1。</translation>
    </message>
</context>
<context>
    <name>qInfoPage</name>
    <message>
        <source>Latest Version</source>
        <translation>最新版本</translation>
    </message>
    <message>
        <source>User Info</source>
        <translation>用户信息</translation>
    </message>
    <message>
        <source>Current Login User:</source>
        <translation>当前登录用户：</translation>
    </message>
    <message>
        <source>Change User</source>
        <translation>切换用户</translation>
    </message>
    <message>
        <source>newsletter</source>
        <translation>公告</translation>
    </message>
    <message>
        <source>Software Info</source>
        <translation>软件信息</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Check Update</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Copyright (C) Kelum. All rights reserved.</source>
        <translation>版权所有 (C) Kelum。保留所有权利。</translation>
    </message>
    <message>
        <source>https://www.kelum.example/</source>
        <translation>https://www.kelum.example/</translation>
    </message>
    <message>
        <source>No updates</source>
        <translation>没有更新</translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation>请先登录！ </translation>
    </message>
    <message>
        <source>New version:</source>
        <translation>新版本：</translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>Latest Firmware:</source>
        <translation>最新固件：</translation>
    </message>
    <message>
        <source>Matching software:</source>
        <translation>匹配软件：</translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation>检查失败</translation>
    </message>
    <message>
        <source>Not checked</source>
        <translation>未检查</translation>
    </message>
</context>
<context>
    <name>qLogin</name>
    <message>
        <source>User Login</source>
        <translation>用户登录</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Forgot?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Please input your E-mail!</source>
        <translation>请输入邮箱！</translation>
    </message>
    <message>
        <source>Please input your password!</source>
        <translation>请输入密码！</translation>
    </message>
    <message>
        <source>Undefined error message:%1</source>
        <translation>未定义的错误信息：%1</translation>
    </message>
    <message>
        <source>Network error, can not connect to the server!</source>
        <translation>网络错误，无法连接服务器！</translation>
    </message>
    <message>
        <source>Accounts need to activate,please check you mailbox and activate it!</source>
        <translation>账户需要激活，请查收邮件并激活！</translation>
    </message>
    <message>
        <source>User name or password does not match!</source>
        <translation>用户名或密码不匹配！</translation>
    </message>
    <message>
        <source>Server is busy, please try again later!</source>
        <translation>服务器繁忙，请稍后再试！</translation>
    </message>
    <message>
        <source>Error:</source>
        <translation>错误：</translation>
    </message>
    <message>
        <source>The login could not be remembered: %1 cannot be written.</source>
        <translation>无法记住登录信息：无法写入 %1。</translation>
    </message>
    <message>
        <source>The login could not be forgotten: %1 cannot be written. If a login was remembered there, the next start still logs in with it.</source>
        <translation>无法清除记住的登录信息：无法写入 %1。如果其中已记住登录信息，下次启动时仍会用它自动登录。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>qMainFrame</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please restart the application!</source>
        <translation>请重新启动本程序！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source> </source>
        <translation> </translation>
    </message>
    <message>
        <source>MODE:</source>
        <translation>模式：</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>MC OUTPUT:</source>
        <translation>主控输出：</translation>
    </message>
    <message>
        <source>No newsletter!</source>
        <translation>暂无公告！</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Current version of software has been disabled,Please download the latest version!</source>
        <translation>当前版本的软件已停用，请下载最新版本！</translation>
    </message>
    <message>
        <source>Error[%1]</source>
        <translation>错误[%1]</translation>
    </message>
    <message>
        <source>None</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Main controller Firmware not match,please update you firmware!</source>
        <translation>主控固件版本不匹配，请升级固件！</translation>
    </message>
    <message>
        <source>Main controller Firmware not match!</source>
        <translation>主控固件版本不匹配！</translation>
    </message>
    <message>
        <source>Failsafe</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>GPS Cruise</source>
        <translation>GPS 巡航</translation>
    </message>
    <message>
        <source>GPS Atti.</source>
        <translation>GPS 姿态</translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接主控！</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source> Reset OK.  </source>
        <translation> 复位成功。  </translation>
    </message>
    <message>
        <source>Reset failure,please check the connection!  </source>
        <translation>复位失败，请检查连接！  </translation>
    </message>
    <message>
        <source>The main controller must be upgraded !</source>
        <translation>主控必须升级！</translation>
    </message>
    <message>
        <source>The LED must must be upgraded !</source>
        <translation>LED 模块必须升级！</translation>
    </message>
    <message>
        <source>Connection failure! Please make sure the COM-port is not occupied by other applications and re-plug in.</source>
        <translation>连接失败！请确认串口未被其他程序占用，然后重新插拔设备。</translation>
    </message>
    <message>
        <source>Current version of application has been disabled,Please download the latest version!</source>
        <translation>当前版本的程序已停用，请下载最新版本！</translation>
    </message>
    <message>
        <source>The language could not be saved: %1 cannot be written.</source>
        <translation>无法保存语言设置：无法写入 %1。</translation>
    </message>
</context>
<context>
    <name>qMainPage</name>
    <message>
        <source>X1</source>
        <translation>X1</translation>
    </message>
    <message>
        <source>X2</source>
        <translation>X2</translation>
    </message>
    <message>
        <source>DISCONNECTED</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation>四旋翼 I</translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation>四旋翼 X</translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation>六旋翼 IY</translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation>六旋翼 Y</translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation>六旋翼 I</translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation>共轴八旋翼 I</translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation>八旋翼 X</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation>六旋翼 V</translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation>八旋翼 I</translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation>八旋翼 V</translation>
    </message>
    <message>
        <source>NONE</source>
        <translation>无</translation>
    </message>
    <message>
        <source>Tradition</source>
        <translation>传统</translation>
    </message>
    <message>
        <source>D-Bus</source>
        <translation>D-Bus</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation>立即</translation>
    </message>
    <message>
        <source>Intelligent</source>
        <translation>智能</translation>
    </message>
    <message>
        <source>Landing</source>
        <translation>降落</translation>
    </message>
    <message>
        <source>Go-Home and Landing</source>
        <translation>返航并降落</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation>最低</translation>
    </message>
    <message>
        <source>Lower</source>
        <translation>较低</translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>Higher</source>
        <translation>较高</translation>
    </message>
    <message>
        <source>Highest</source>
        <translation>最高</translation>
    </message>
    <message>
        <source>2S LiPo</source>
        <translation>2S 锂电池</translation>
    </message>
    <message>
        <source>3S LiPo</source>
        <translation>3S 锂电池</translation>
    </message>
    <message>
        <source>4S LiPo</source>
        <translation>4S 锂电池</translation>
    </message>
    <message>
        <source>5S LiPo</source>
        <translation>5S 锂电池</translation>
    </message>
    <message>
        <source>6S LiPo</source>
        <translation>6S 锂电池</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>向左</translation>
    </message>
</context>
<context>
    <name>qMessageWin</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
</context>
<context>
    <name>qMotor</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Motor_MotorIdleSpeed</source>
        <translation>Motor_MotorIdleSpeed</translation>
    </message>
    <message>
        <source>Motor Idle Speed</source>
        <translation>电机怠速</translation>
    </message>
    <message>
        <source>Motor_speed</source>
        <translation>Motor_speed</translation>
    </message>
    <message>
        <source>motor_low</source>
        <translation>motor_low</translation>
    </message>
    <message>
        <source>motor_slower</source>
        <translation>motor_slower</translation>
    </message>
    <message>
        <source>motor_recommand</source>
        <translation>motor_recommand</translation>
    </message>
    <message>
        <source>motor_faster</source>
        <translation>motor_faster</translation>
    </message>
    <message>
        <source>motor_high</source>
        <translation>motor_high</translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation>高</translation>
    </message>
    <message>
        <source>RECOMMENDED</source>
        <translation>推荐</translation>
    </message>
    <message>
        <source>LOW</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Motor_CutOffType</source>
        <translation>Motor_CutOffType</translation>
    </message>
    <message>
        <source>Cut Off Type</source>
        <translation>停机方式</translation>
    </message>
    <message>
        <source>cut_off_imm</source>
        <translation>cut_off_imm</translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation>立即停机</translation>
    </message>
    <message>
        <source>cut_off_intelligent</source>
        <translation>cut_off_intelligent</translation>
    </message>
    <message>
        <source>Intelligent</source>
        <translation>智能停机</translation>
    </message>
    <message>
        <source>Motor</source>
        <translation>电机</translation>
    </message>
</context>
<context>
    <name>qMotorTestDlg</name>
    <message>
        <source>qMotorTestDlg</source>
        <translation>电机测试</translation>
    </message>
    <message>
        <source>Motor Test</source>
        <translation>电机测试</translation>
    </message>
    <message>
        <source>M1</source>
        <translation>M1</translation>
    </message>
    <message>
        <source>M2</source>
        <translation>M2</translation>
    </message>
    <message>
        <source>M3</source>
        <translation>M3</translation>
    </message>
    <message>
        <source>M4</source>
        <translation>M4</translation>
    </message>
    <message>
        <source>M5</source>
        <translation>M5</translation>
    </message>
    <message>
        <source>M6</source>
        <translation>M6</translation>
    </message>
    <message>
        <source>M7</source>
        <translation>M7</translation>
    </message>
    <message>
        <source>M8</source>
        <translation>M8</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The %1 motor will rotating when this button is pressed</source>
        <translation>按下此按钮时，电机 %1 将会转动</translation>
    </message>
    <message>
        <source>:/mult/Motor/res/mult/Motor/</source>
        <translation>:/zh_CN/mult/Motor/res/mult/Motor/</translation>
    </message>
</context>
<context>
    <name>qMounting</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Mounting Location</source>
        <translation>安装位置</translation>
    </message>
    <message>
        <source>Mounting_MountingLocation</source>
        <translation>Mounting_MountingLocation</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Mount the MC as close to C.G. as possible</source>
        <translation>主控应尽量靠近重心安装</translation>
    </message>
    <message>
        <source>mounting_orientation</source>
        <translation>mounting_orientation</translation>
    </message>
    <message>
        <source>IMU Orientation</source>
        <translation>IMU 朝向</translation>
    </message>
    <message>
        <source>controller_orientation</source>
        <translation>controller_orientation</translation>
    </message>
    <message>
        <source>Mounting_Forward</source>
        <translation>Mounting_Forward</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>向前</translation>
    </message>
    <message>
        <source>Mounting_Backward</source>
        <translation>Mounting_Backward</translation>
    </message>
    <message>
        <source>Backward</source>
        <translation>向后</translation>
    </message>
    <message>
        <source>Mounting_Left</source>
        <translation>Mounting_Left</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>向左</translation>
    </message>
    <message>
        <source>Mounting_Right</source>
        <translation>Mounting_Right</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>向右</translation>
    </message>
    <message>
        <source>Mount</source>
        <translation>安装</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Mounting</source>
        <translation>安装位置</translation>
    </message>
    <message>
        <source>default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>Controller Orientation</source>
        <translation>主控朝向</translation>
    </message>
    <message>
        <source>:/mult/Mounting/res/mult/Mounting/mounting_kelu_rivu_front.png</source>
        <translation>:/zh_CN/mult/Mounting/res/mult/Mounting/mounting_kelu_rivu_front.png</translation>
    </message>
</context>
<context>
    <name>qResources</name>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_hover.png</source>
        <translation>:/zh_CN/mult/res/mult/fs/fs_hover.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home.png</source>
        <translation>:/zh_CN/mult/res/mult/fs/fs_go_home.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_alt_go_home.png</source>
        <translation>:/zh_CN/mult/res/mult/fs/fs_alt_go_home.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_landing.png</source>
        <translation>:/zh_CN/mult/res/mult/fs/fs_landing.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home_landing.png</source>
        <translation>:/zh_CN/mult/res/mult/fs/fs_go_home_landing.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/MountingNoIMU.png</source>
        <translation>:/zh_CN/mult/res/mult/MountingNoIMU.png</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#4a4a4a}</source>
        <translation>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#4a4a4a}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 12px &quot;Lucida Grande&quot;;color:white}</source>
        <translation>QLabel {font:bold 12px &quot;Lucida Grande&quot;;color:white}</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#0f0f0f}</source>
        <translation>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#0f0f0f}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 13px &quot;Lucida Grande&quot;;color:white}</source>
        <translation>QLabel {font:bold 13px &quot;Lucida Grande&quot;;color:white}</translation>
    </message>
    <message>
        <source>Sorvane_RC</source>
        <translation>Sorvane_RC</translation>
    </message>
    <message>
        <source>font : normal  &quot;Lucida Grande&quot;; color : red;</source>
        <translation>font : normal  &quot;Lucida Grande&quot;; color : red;</translation>
    </message>
    <message>
        <source>font : normal &quot;Lucida Grande&quot;; color : black;</source>
        <translation>font : normal &quot;Lucida Grande&quot;; color : black;</translation>
    </message>
    <message>
        <source>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</source>
        <translation>QPushButton:hover {image:url(:/zh_CN/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/zh_CN/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</translation>
    </message>
    <message>
        <source>Assistant is already running!</source>
        <translation>调参助手已在运行！</translation>
    </message>
    <message>
        <source>Do you really want to restore the default settings? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation>确定要恢复默认设置吗？选择“是”之前，请断开所有电机的电源或拆下所有螺旋桨。</translation>
    </message>
    <message>
        <source>Do you really want to upgrade the Firmware? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation>确定要升级固件吗？选择“是”之前，请断开所有电机的电源或拆下所有螺旋桨。</translation>
    </message>
    <message>
        <source>Press Enter to Write. </source>
        <translation>按回车键写入。 </translation>
    </message>
    <message>
        <source>Network error,please check you connection to the internet and restart the application! </source>
        <translation>网络错误，请检查网络连接并重新启动本程序！ </translation>
    </message>
    <message>
        <source>After calibration, put all the TX sticks to their center position, and observe whether all the sliders shown in the software are in the middle position or not. If not, there is a problem with the TX stick travel symmetry. Please fix the problem by adjusting the travel and the center position value of the TX corresponding channel, or refer to your TX owner’s manual to check / adjust the TX stick calibration (for example, the Transmitter Calibration section in the advanced manual of SORVANE). Then click the “View” tab to check the center position deviation value, the value between -100 and 100 is allowed. </source>
        <translation>校准完成后，请将遥控器所有摇杆置于中位，观察软件中显示的各通道滑块是否都处于中间位置。如果没有，说明遥控器摇杆行程不对称。请调整遥控器相应通道的行程和中位值，或参考遥控器说明书检查/调整摇杆校准（例如 SORVANE 高级手册中的“遥控器校准”一节）。然后点击“查看”标签页检查中位偏差值，偏差在 -100 到 100 之间即可。 </translation>
    </message>
    <message>
        <source>1. Ensure successful power supply for Main Controller and motors before test.&lt;br /&gt;2. Test in proper place to avoid any damages as motors will rotate aptly. Propellers off is recommended.&lt;br /&gt;3. You must agree the notes above to start Motor Test.</source>
        <translation>1. 测试前请确保主控和电机供电正常。&lt;br /&gt;2. 电机会转动，请在合适的场地测试，以免造成损坏。建议拆下螺旋桨。&lt;br /&gt;3. 您必须同意以上注意事项才能开始电机测试。</translation>
    </message>
    <message>
        <source>https://kelum-rivu.example/help/motor-test-abnormal-cases.html</source>
        <translation>https://kelum-rivu.example/help/motor-test-abnormal-cases.html</translation>
    </message>
    <message>
        <source>Abnormal Cases in Motor test</source>
        <translation>电机测试异常情况</translation>
    </message>
    <message>
        <source> for helps.</source>
        <translation> 获取帮助。</translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as Fig. shown. If not, please click </source>
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否按顺序单独转动，且转向与图示一致。如不一致，请点击 </translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as customized. If not, please click </source>
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否按顺序单独转动，且转向与自定义设置一致。如不一致，请点击 </translation>
    </message>
    <message>
        <source>Get device infomation failed,Please confirm the connection is OK.</source>
        <translation>获取设备信息失败，请确认连接正常。</translation>
    </message>
</context>
<context>
    <name>qSoftwareUpdater</name>
    <message>
        <source>Current Software Version:</source>
        <translation>当前软件版本：</translation>
    </message>
    <message>
        <source>This version must be Updated.</source>
        <translation>此版本必须更新。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>No Updates!</source>
        <translation>没有更新！</translation>
    </message>
    <message>
        <source>Checking for software updates...</source>
        <translation>正在检查软件更新……</translation>
    </message>
</context>
<context>
    <name>qTabPage</name>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>qToolsPage</name>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Export Parameters</source>
        <translation>导出参数</translation>
    </message>
    <message>
        <source>Import Parameters</source>
        <translation>导入参数</translation>
    </message>
    <message>
        <source>Restore default settings</source>
        <translation>恢复默认设置</translation>
    </message>
    <message>
        <source>Reset Bluetooth Info</source>
        <translation>重置蓝牙信息</translation>
    </message>
    <message>
        <source>IMU Calibration</source>
        <translation>IMU 校准</translation>
    </message>
    <message>
        <source>Gyroscope(degree/s)</source>
        <translation>陀螺仪（度/秒）</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Mod</source>
        <translation>模值</translation>
    </message>
    <message>
        <source>Acceleration(g)</source>
        <translation>加速度（g）</translation>
    </message>
    <message>
        <source>Compass(raw)</source>
        <translation>指南针（原始值）</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Check IMU Status</source>
        <translation>检查 IMU 状态</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>状态：</translation>
    </message>
    <message>
        <source>--</source>
        <translation>--</translation>
    </message>
    <message>
        <source>Basic Cali</source>
        <translation>基础校准</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Advanced Cali</source>
        <translation>高级校准</translation>
    </message>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>ReadLog</source>
        <translation>读取日志</translation>
    </message>
    <message>
        <source>info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>sensor:</source>
        <translation>传感器：</translation>
    </message>
    <message>
        <source>press:</source>
        <translation>气压：</translation>
    </message>
    <message>
        <source>orig0:</source>
        <translation>原始 0：</translation>
    </message>
    <message>
        <source>cali0:</source>
        <translation>校准 0：</translation>
    </message>
    <message>
        <source>orig1:</source>
        <translation>原始 1：</translation>
    </message>
    <message>
        <source>cali1:</source>
        <translation>校准 1：</translation>
    </message>
    <message>
        <source>orig2:</source>
        <translation>原始 2：</translation>
    </message>
    <message>
        <source>cali2:</source>
        <translation>校准 2：</translation>
    </message>
    <message>
        <source>pitch:</source>
        <translation>俯仰：</translation>
    </message>
    <message>
        <source>roll:</source>
        <translation>横滚：</translation>
    </message>
    <message>
        <source>yaw:</source>
        <translation>航向：</translation>
    </message>
    <message>
        <source>plot</source>
        <translation>曲线</translation>
    </message>
    <message>
        <source>Flight habits</source>
        <translation>飞行习惯</translation>
    </message>
    <message>
        <source>Novice</source>
        <translation>新手</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Reset BTU Info</source>
        <translation>重置 BTU 信息</translation>
    </message>
    <message>
        <source>orig0:red, cali0:darkRed, orig1:green, cali1:darkGreen, orig2:yellow, cali2:darkYellow</source>
        <translation>原始 0：红，校准 0：深红，原始 1：绿，校准 1：深绿，原始 2：黄，校准 2：深黄</translation>
    </message>
    <message>
        <source>idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>calibrating</source>
        <translation>校准中</translation>
    </message>
    <message>
        <source>Temperature of MC is too high, to achieve best effects of calibration, please power off of MC, cooling for 5 minutes, and then re-do the Advanced Calibration.</source>
        <translation>主控温度过高，为达到最佳校准效果，请给主控断电，冷却 5 分钟后重新进行高级校准。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please click the advanced calibration to calibrate the IMU.</source>
        <translation>请点击高级校准来校准 IMU。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>No need calibration.calibration procedure can be skipped.</source>
        <translation>无需校准，可以跳过校准步骤。</translation>
    </message>
    <message>
        <source>IMU works abnormally, please contact us or our agents.</source>
        <translation>IMU 工作异常，请联系我们或我们的代理商。</translation>
    </message>
    <message>
        <source>Calibration needed, pls click the button below to calibrate IMU.</source>
        <translation>需要校准，请点击下方按钮校准 IMU。</translation>
    </message>
    <message>
        <source>Please keep the main controller  stationary and horizontal during calibration, or re-calibration is required.</source>
        <translation>校准期间请保持主控静止且水平，否则需要重新校准。</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Please keep the main controller  stationary and horizontal during calibration, or re-calibration is required.The calibration will takes 5-10 minutes, please wait with patience.</source>
        <translation>校准期间请保持主控静止且水平，否则需要重新校准。校准需要 5-10 分钟，请耐心等待。</translation>
    </message>
    <message>
        <source>Again, please keep the main controller  stationary and horizontal, or it would not fly well and re-do advanced calibration.</source>
        <translation>再次提醒，请保持主控静止且水平，否则将无法正常飞行并需重新进行高级校准。</translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接主控！</translation>
    </message>
    <message>
        <source>Configuration file version does not match.</source>
        <translation>配置文件版本不匹配。</translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>Change to kelum Success,Please repower you controller.</source>
        <translation>已切换为 kelum，请重新给主控上电。</translation>
    </message>
    <message>
        <source> You must update firmware to new version.  </source>
        <translation> 必须将固件升级到新版本。  </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Are you sure want to reset the BTU information ?</source>
        <translation>确定要重置 BTU 信息吗？</translation>
    </message>
    <message>
        <source>Reset OK, Please re-power you main controller!</source>
        <translation>重置成功，请重新给主控上电！</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 已存在。
要替换它吗？</translation>
    </message>
</context>
<context>
    <name>qTxCali</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>标签页 1</translation>
    </message>
    <message>
        <source>TxCali_ControlModeSwitch</source>
        <translation>TxCali_ControlModeSwitch</translation>
    </message>
    <message>
        <source>Control Mode Switch</source>
        <translation>控制模式开关</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>Failsafe</source>
        <translation>失控保护</translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation>姿态</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>TxCali_CommandSticksCalibration</source>
        <translation>TxCali_CommandSticksCalibration</translation>
    </message>
    <message>
        <source>Command Sticks Calibration</source>
        <translation>摇杆校准</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>TxCali_btn_start</source>
        <translation>TxCali_btn_start</translation>
    </message>
    <message>
        <source>START</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>TxCali_SticksMonitor</source>
        <translation>TxCali_SticksMonitor</translation>
    </message>
    <message>
        <source>Sticks Monitor</source>
        <translation>摇杆监视</translation>
    </message>
    <message>
        <source>TxCali_ReceiveType</source>
        <translation>TxCali_ReceiveType</translation>
    </message>
    <message>
        <source>Receiver Type</source>
        <translation>接收机类型</translation>
    </message>
    <message>
        <source>receiver_tradition</source>
        <translation>receiver_tradition</translation>
    </message>
    <message>
        <source>Tradition</source>
        <translation>传统</translation>
    </message>
    <message>
        <source>receiver_dbus</source>
        <translation>receiver_dbus</translation>
    </message>
    <message>
        <source>D-Bus</source>
        <translation>D-Bus</translation>
    </message>
    <message>
        <source>receiver_ppm</source>
        <translation>receiver_ppm</translation>
    </message>
    <message>
        <source>PPM</source>
        <translation>PPM</translation>
    </message>
    <message>
        <source>receiver_protection</source>
        <translation>receiver_protection</translation>
    </message>
    <message>
        <source>Receiver Advanced Protection</source>
        <translation>接收机高级保护</translation>
    </message>
    <message>
        <source>receiver_protection_on</source>
        <translation>receiver_protection_on</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>receiver_protection_off</source>
        <translation>receiver_protection_off</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>TxCali_X1Calibration</source>
        <translation>TxCali_X1Calibration</translation>
    </message>
    <message>
        <source>X1 Calibration</source>
        <translation>X1 校准</translation>
    </message>
    <message>
        <source>RC_extend</source>
        <translation>RC_extend</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>扩展</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>标签页 2</translation>
    </message>
    <message>
        <source>Receiver Settings</source>
        <translation>接收机设置</translation>
    </message>
    <message>
        <source>RX:</source>
        <translation>接收机：</translation>
    </message>
    <message>
        <source>TX:</source>
        <translation>遥控器：</translation>
    </message>
    <message>
        <source>Write</source>
        <translation>写入</translation>
    </message>
    <message>
        <source>RC</source>
        <translation>遥控器</translation>
    </message>
    <message>
        <source>NORM</source>
        <translation>正向</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>please finish the calibration!</source>
        <translation>请先完成校准！</translation>
    </message>
    <message>
        <source>FINISH</source>
        <translation>完成</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
</context>
<context>
    <name>qUpdater</name>
    <message>
        <source>Main Controller</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>PMU</source>
        <translation>PMU</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation>NV08C</translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation>Glonass</translation>
    </message>
    <message>
        <source>BTU</source>
        <translation>BTU</translation>
    </message>
    <message>
        <source>R418TK-G7-5C</source>
        <translation>R418TK-G7-5C</translation>
    </message>
    <message>
        <source>Gimbal CMU</source>
        <translation>云台 CMU</translation>
    </message>
    <message>
        <source>Gimbal IMU</source>
        <translation>云台 IMU</translation>
    </message>
    <message>
        <source>qUpdater</source>
        <translation>qUpdater</translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation>固件升级</translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation>当前版本：</translation>
    </message>
    <message>
        <source>Upgrade to:</source>
        <translation>升级到：</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接主控！</translation>
    </message>
    <message>
        <source>Checking for </source>
        <translation>正在检查 </translation>
    </message>
    <message>
        <source> firmware updates, please wait...</source>
        <translation> 的固件更新，请稍候……</translation>
    </message>
    <message>
        <source>Network error! Please</source>
        <translation>网络错误！请</translation>
    </message>
    <message>
        <source>No firmware updates!</source>
        <translation>没有固件更新！</translation>
    </message>
    <message>
        <source>Downloading, please wait...</source>
        <translation>正在下载，请稍候……</translation>
    </message>
    <message>
        <source>Downloading ... %1%</source>
        <translation>正在下载……%1%</translation>
    </message>
    <message>
        <source>Download successfully!</source>
        <translation>下载成功！</translation>
    </message>
    <message>
        <source>Download error! Please</source>
        <translation>下载错误！请</translation>
    </message>
    <message>
        <source>The size of the offered firmware is not one this device can take!</source>
        <translation>此设备不能接受该固件的大小！</translation>
    </message>
    <message>
        <source>Network error, Please </source>
        <translation>网络错误，请 </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Upgrading ,please wait...</source>
        <translation>正在升级，请稍候……</translation>
    </message>
    <message>
        <source>Upgrade success! Please power cycle device!</source>
        <translation>升级成功！请重新给设备上电！</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Upgrade failure! Please power cycle device and try again!</source>
        <translation>升级失败！请重新给设备上电后再试！</translation>
    </message>
    <message>
        <source>Failure</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Upgrade timeout! Please power cycle device and try again!</source>
        <translation>升级超时！请重新给设备上电后再试！</translation>
    </message>
    <message>
        <source>Verifying the data, Please wait...</source>
        <translation>正在校验数据，请稍候……</translation>
    </message>
    <message>
        <source>Verify Success!</source>
        <translation>校验成功！</translation>
    </message>
    <message>
        <source>Verify Failed!</source>
        <translation>校验失败！</translation>
    </message>
    <message>
        <source>Upgrade Error!</source>
        <translation>升级错误！</translation>
    </message>
    <message>
        <source>Device is connected!</source>
        <translation>设备已连接！</translation>
    </message>
    <message>
        <source>Firmware downloading is in process, please try again later!</source>
        <translation>固件正在下载中，请稍后再试！</translation>
    </message>
    <message>
        <source>Test: Username or Password Error!</source>
        <translation>测试：用户名或密码错误！</translation>
    </message>
</context>
<context>
    <name>qUpgradePage</name>
    <message>
        <source>qUpgradePage</source>
        <translation>qUpgradePage</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation>标签页 1</translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation>标签页 2</translation>
    </message>
    <message>
        <source>Loader</source>
        <translation>引导程序</translation>
    </message>
    <message>
        <source>Hardware ID</source>
        <translation>硬件 ID</translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation>固件</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Main Controller</source>
        <translation>主控</translation>
    </message>
    <message>
        <source>IMU</source>
        <translation>IMU</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>GPS</source>
        <translation>GPS</translation>
    </message>
    <message>
        <source>PMU</source>
        <translation>PMU</translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation>接收机</translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation>NV08C</translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation>Glonass</translation>
    </message>
    <message>
        <source>BTU</source>
        <translation>BTU</translation>
    </message>
    <message>
        <source>R418TK-G7-5C</source>
        <translation>R418TK-G7-5C</translation>
    </message>
    <message>
        <source>Gimbal CMU</source>
        <translation>云台 CMU</translation>
    </message>
    <message>
        <source>Gimbal IMU</source>
        <translation>云台 IMU</translation>
    </message>
    <message>
        <source>-.-.-</source>
        <translation>-.-.-</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>No updates</source>
        <translation>没有更新</translation>
    </message>
    <message>
        <source>New version available:</source>
        <translation>有新版本：</translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation>最新版本：</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation>请连接主控！</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation>请先登录！ </translation>
    </message>
    <message>
        <source>Current connection does not support upgrade! </source>
        <translation>当前连接不支持升级！ </translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source> You must update </source>
        <translation> 您必须将 </translation>
    </message>
    <message>
        <source> firmware to new version.  </source>
        <translation> 固件升级到新版本。  </translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基础</translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation>检查失败</translation>
    </message>
    <message>
        <source>Not checked</source>
        <translation>未检查</translation>
    </message>
</context>
<context>
    <name>qVoltage</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Protection Switch</source>
        <translation>保护开关</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Battery</source>
        <translation>电池</translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation>当前电压</translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Battery Type</source>
        <translation>电池类型</translation>
    </message>
    <message>
        <source>First Level Protection</source>
        <translation>一级保护</translation>
    </message>
    <message>
        <source>No Load</source>
        <translation>空载电压</translation>
    </message>
    <message>
        <source> V</source>
        <translation> V</translation>
    </message>
    <message>
        <source>Loss</source>
        <translation>压降</translation>
    </message>
    <message>
        <source>Loaded</source>
        <translation>负载电压</translation>
    </message>
    <message>
        <source>Safeguard:</source>
        <translation>保护动作：</translation>
    </message>
    <message>
        <source>LED Warning</source>
        <translation>LED 警告</translation>
    </message>
    <message>
        <source>GH &amp;&amp; Landing</source>
        <translation>返航并降落</translation>
    </message>
    <message>
        <source>Second Level Protection</source>
        <translation>二级保护</translation>
    </message>
    <message>
        <source>Descending</source>
        <translation>下降</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>文本标签</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>电压</translation>
    </message>
    <message>
        <source>DISCONNECTED</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Set the calibration voltage successful</source>
        <translation>校准电压设置成功</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>qWelcome</name>
    <message>
        <source>Copyright © KELUM Aerial. All rights reserved.</source>
        <translation>版权所有 © KELUM Aerial。保留所有权利。</translation>
    </message>
</context>
<context>
    <name>voltageCalibrationDialog</name>
    <message>
        <source>DISCONNECTED</source>
        <translation>未连接</translation>
    </message>
</context>
</TS>

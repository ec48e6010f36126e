<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>Artwork</name>
    <message>
        <source>FRONT</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CCW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dashed: lower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motors M1-M8 as set in the mixing table</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MC at C.G.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X front</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal lost: the aircraft holds its position in the air.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal lost: the aircraft descends and lands where it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal lost: the aircraft flies back and lands at the home point.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal lost: the aircraft climbs to a safe altitude, then flies home.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Signal lost: the aircraft returns home, then lands.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flight Controller Assistant</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect the main controller by USB.
Waiting for the controller...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GlobalCfg</name>
    <message>
        <source>:/Utility/res/splash_background_kelu_rivu.png</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportProgressDialog</name>
    <message>
        <source>Export EEPROM</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ImportProgressDialog</name>
    <message>
        <source>Import EEPROM</source>
    </message>
</context>
<context>
    <name>DlgVoltageCalibration</name>
    <message>
        <source>Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
    </message>
</context>
<context>
    <name>MainPage</name>
    <message>
        <source>qMainPage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU Orientation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NONE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0 cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mixer Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Idle Speed:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut Off Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F/S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failsafe Methods:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go-Home Switch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Orientation Control:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal Switch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protection Switch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Voltage:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Level Protection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second Level Protection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QoxExportProgressDialog</name>
    <message>
        <source>Export Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QoxImportProgressDialog</name>
    <message>
        <source>Import Complete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please re-power the controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Failure</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QoxPushButton</name>
    <message>
        <source>NORM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REV</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UrlOpener</name>
    <message>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No web browser opened this address. Copy it into a browser to open it:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>newsletter</name>
    <message>
        <source>Announcements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t show again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refreshing, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qAircraft</name>
    <message>
        <source>Mixer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_QuadRotorI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_QuadRotorX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorIY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_HexaRotorV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorI</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_8mud</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_OctoRotorX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Throttle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft_Customize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aircraft</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gimbal function has been closed in order to prevent the motor from rotating!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Agree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decline</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qDebugModeCheckDlg</name>
    <message>
        <source>qDebugModeCheckDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name can not be null</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password can not be null</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qFailSafe</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_EnhancedFailedSafeMethods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enhanced Failsafe Methods</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Go-Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_Hover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hover</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_GoH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go-Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_AltGoH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alt Go-Home</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Landing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go-Home and Landing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_GoHomeSwitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go-Home Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Standby</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FailSafe_pic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F/S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS needed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qFlyLimit</name>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Height Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Height:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> m</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Distance Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Radius:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AutoLanding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limits</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qGain</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attitude</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V.Damping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disturbed Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch&amp;Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_i</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_v</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical_i</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical_v</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qGainKelu</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_yaw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>basic_vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote Adjust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>INH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attitude Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>atti_roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>V.Damping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disturbed Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch&amp;Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_i</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_v</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch_d</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical_i</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>vertical_v</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qGain_kelu</name>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qGimbal</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Frequency:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Servo Travel Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAX</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Center</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic Control Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Direction</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual Control Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PushButton</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NORM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal function open failed, Octo-rotor not support Gimbal!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is output from F1 and F2 ports while opening the gimbal control. Now you should not connect these ports to ESCs which are wired with propellers equipped motors. Confirm to open?
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qIOC</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IOC_IntelligentOrientationControl</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent Orientation Control</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>control_1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>control_2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>control_3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Home Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course Lock</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IOC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/home_lock_normal.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/home_lock_focus.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/curse_lock_normal.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/curse_lock_focus.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/poi_normal.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/poi_focus.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/normal_fly_normal.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>image: url(:/Utility/res/ioc/normal_fly_focus.png);</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>POI</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qInternalPage</name>
    <message>
        <source>qinternalPage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade (Gimbal)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>写入成功</source>
        <translation>Successful</translation>
    </message>
    <message>
        <source>bit </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bit0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bit value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN / GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Product</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KELUM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorvane</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SORVANE Vision</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>use iodump.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device info Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device ID(HEX):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input hardware id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--------</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GCU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Entry Upgrade CMD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GimbalIMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hex Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ping</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect to the specified COM port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write Can Flag[0] = 0x03</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Radio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware ID invalid!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection type not support!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware (*.bin *.enc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware file %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qInfoPage</name>
    <message>
        <source>Latest Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Login User:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change User</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>newsletter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) Kelum. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://www.kelum.example/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest Firmware:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matching software:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not checked</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qLogin</name>
    <message>
        <source>User Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forgot?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input your E-mail!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please input your password!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undefined error message:%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error, can not connect to the server!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accounts need to activate,please check you mailbox and activate it!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User name or password does not match!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server is busy, please try again later!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login could not be remembered: %1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login could not be forgotten: %1 cannot be written. If a login was remembered there, the next start still logs in with it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMainFrame</name>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please restart the application!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MODE:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MC OUTPUT:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No newsletter!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version of software has been disabled,Please download the latest version!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error[%1]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main controller Firmware not match,please update you firmware!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main controller Firmware not match!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failsafe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS Cruise</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS Atti.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Reset OK.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset failure,please check the connection!  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The main controller must be upgraded !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LED must must be upgraded !</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection failure! Please make sure the COM-port is not occupied by other applications and re-plug in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version of application has been disabled,Please download the latest version!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language could not be saved: %1 cannot be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMainPage</name>
    <message>
        <source>X1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISCONNECTED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quad-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quad-rotor X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor IY</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8M_UD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hexa-rotor V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Octo-rotor V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NONE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tradition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D-Bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Landing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Go-Home and Landing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lowest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recommended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Higher</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Highest</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2S LiPo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3S LiPo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4S LiPo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5S LiPo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6S LiPo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMessageWin</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Title</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMotor</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor_MotorIdleSpeed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Idle Speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor_speed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motor_low</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motor_slower</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motor_recommand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motor_faster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>motor_high</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HIGH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RECOMMENDED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LOW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor_CutOffType</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut Off Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut_off_imm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Immediately</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut_off_intelligent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Intelligent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMotorTestDlg</name>
    <message>
        <source>qMotorTestDlg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Motor Test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M6</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M7</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The %1 motor will rotating when this button is pressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/Motor/res/mult/Motor/</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qMounting</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting Location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting_MountingLocation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> cm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mount the MC as close to C.G. as possible</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mounting_orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>controller_orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting_Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Forward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting_Backward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backward</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting_Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting_Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mount</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mounting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Controller Orientation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/Mounting/res/mult/Mounting/mounting_kelu_rivu_front.png</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qResources</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Internal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_hover.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_alt_go_home.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_landing.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home_landing.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>:/mult/res/mult/MountingNoIMU.png</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#4a4a4a}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QLabel {font:bold 12px &quot;Lucida Grande&quot;;color:white}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#0f0f0f}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QLabel {font:bold 13px &quot;Lucida Grande&quot;;color:white}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sorvane_RC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>font : normal  &quot;Lucida Grande&quot;; color : red;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>font : normal &quot;Lucida Grande&quot;; color : black;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assistant is already running!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to restore the default settings? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you really want to upgrade the Firmware? Before you select Yes, please disconnect the power to all motors or remove all propellers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Press Enter to Write. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error,please check you connection to the internet and restart the application! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After calibration, put all the TX sticks to their center position, and observe whether all the sliders shown in the software are in the middle position or not. If not, there is a problem with the TX stick travel symmetry. Please fix the problem by adjusting the travel and the center position value of the TX corresponding channel, or refer to your TX owner’s manual to check / adjust the TX stick calibration (for example, the Transmitter Calibration section in the advanced manual of SORVANE). Then click the “View” tab to check the center position deviation value, the value between -100 and 100 is allowed. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1. Ensure successful power supply for Main Controller and motors before test.&lt;br /&gt;2. Test in proper place to avoid any damages as motors will rotate aptly. Propellers off is recommended.&lt;br /&gt;3. You must agree the notes above to start Motor Test.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://kelum-rivu.example/help/motor-test-abnormal-cases.html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abnormal Cases in Motor test</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> for helps.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as Fig. shown. If not, please click </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as customized. If not, please click </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get device infomation failed,Please confirm the connection is OK.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qSoftwareUpdater</name>
    <message>
        <source>Current Software Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This version must be Updated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Updates!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for software updates...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qTabPage</name>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qToolsPage</name>
    <message>
        <source>Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Parameters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore default settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset Bluetooth Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gyroscope(degree/s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Y</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mod</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Acceleration(g)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compass(raw)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check IMU Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic Cali</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advanced Cali</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>tips</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReadLog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>sensor:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>press:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>orig0:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cali0:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>orig1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cali1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>orig2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cali2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pitch:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>roll:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>yaw:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>plot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flight habits</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Novice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset BTU Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>orig0:red, cali0:darkRed, orig1:green, cali1:darkGreen, orig2:yellow, cali2:darkYellow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>idle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>calibrating</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temperature of MC is too high, to achieve best effects of calibration, please power off of MC, cooling for 5 minutes, and then re-do the Advanced Calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please click the advanced calibration to calibrate the IMU.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No need calibration.calibration procedure can be skipped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU works abnormally, please contact us or our agents.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration needed, pls click the button below to calibrate IMU.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please keep the main controller  stationary and horizontal during calibration, or re-calibration is required.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please keep the main controller  stationary and horizontal during calibration, or re-calibration is required.The calibration will takes 5-10 minutes, please wait with patience.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Again, please keep the main controller  stationary and horizontal, or it would not fly well and re-do advanced calibration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Configuration file version does not match.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OnLine Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change to kelum Success,Please repower you controller.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> You must update firmware to new version.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure want to reset the BTU information ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset OK, Please re-power you main controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qTxCali</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_ControlModeSwitch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Control Mode Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failsafe</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Atti.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_CommandSticksCalibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Sticks Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>REV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_btn_start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>START</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_SticksMonitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sticks Monitor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_ReceiveType</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_tradition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tradition</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_dbus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D-Bus</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_ppm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PPM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver Advanced Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_protection_on</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>receiver_protection_off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TxCali_X1Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>X1 Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RC_extend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Extend</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RX:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TX:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NORM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please finish the calibration!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FINISH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qUpdater</name>
    <message>
        <source>Main Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R418TK-G7-5C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal CMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>qUpdater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> firmware updates, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error! Please</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No firmware updates!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading, please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading ... %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download successfully!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download error! Please</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The size of the offered firmware is not one this device can take!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Network error, Please </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrading ,please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade success! Please power cycle device!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade failure! Please power cycle device and try again!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failure</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade timeout! Please power cycle device and try again!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verifying the data, Please wait...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify Success!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify Failed!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade Error!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device is connected!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware downloading is in process, please try again later!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Test: Username or Password Error!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qUpgradePage</name>
    <message>
        <source>qUpgradePage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Advance</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tab 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hardware ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Controller</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Receiver</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NV08C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Glonass</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BTU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>R418TK-G7-5C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal CMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gimbal IMU</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-.-.-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New version available:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latest version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect to the controller!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please login first! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current connection does not support upgrade! </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> You must update </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> firmware to new version.  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not checked</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qVoltage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protection Switch</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Calibration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Battery Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Level Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loss</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Safeguard:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LED Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GH &amp;&amp; Landing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Second Level Protection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Descending</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DISCONNECTED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set the calibration voltage successful</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>qWelcome</name>
    <message>
        <source>Copyright © KELUM Aerial. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>voltageCalibrationDialog</name>
    <message>
        <source>DISCONNECTED</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

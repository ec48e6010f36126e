<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en_US">
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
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
</TS>

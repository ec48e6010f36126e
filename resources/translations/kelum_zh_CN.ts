<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QDialogButtonBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>QoxPushButton</name>
    <message>
        <source>NORM</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>REV</source>
        <translation>反向</translation>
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
        <translation>:/mult/res/mult/fs/fs_hover.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home.png</source>
        <translation>:/mult/res/mult/fs/fs_go_home.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_alt_go_home.png</source>
        <translation>:/mult/res/mult/fs/fs_alt_go_home.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_landing.png</source>
        <translation>:/mult/res/mult/fs/fs_landing.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/fs/fs_go_home_landing.png</source>
        <translation>:/mult/res/mult/fs/fs_go_home_landing.png</translation>
    </message>
    <message>
        <source>:/mult/res/mult/MountingNoIMU.png</source>
        <translation>:/mult/res/mult/MountingNoIMU.png</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#4a4a4a}</source>
        <translation>QLabel {font:normal 12px "Lucida Grande";color:#4a4a4a}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 12px &quot;Lucida Grande&quot;;color:white}</source>
        <translation>QLabel {font:bold 12px "Lucida Grande";color:white}</translation>
    </message>
    <message>
        <source>QLabel {font:normal 12px &quot;Lucida Grande&quot;;color:#0f0f0f}</source>
        <translation>QLabel {font:normal 12px "Lucida Grande";color:#0f0f0f}</translation>
    </message>
    <message>
        <source>QLabel {font:bold 13px &quot;Lucida Grande&quot;;color:white}</source>
        <translation>QLabel {font:bold 13px "Lucida Grande";color:white}</translation>
    </message>
    <message>
        <source>Sorvane_RC</source>
        <translation>Sorvane_RC</translation>
    </message>
    <message>
        <source>font : normal  &quot;Lucida Grande&quot;; color : red;</source>
        <translation>font : normal  "Lucida Grande"; color : red;</translation>
    </message>
    <message>
        <source>font : normal &quot;Lucida Grande&quot;; color : black;</source>
        <translation>font : normal "Lucida Grande"; color : black;</translation>
    </message>
    <message>
        <source>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</source>
        <translation>QPushButton:hover {image:url(:/Utility/res/skip_focus.png);} QPushButton{width:56px;height:27px;border:0px;image:url(:/Utility/res/skip_normal.png)} QPushButton {background-image:url();}</translation>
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
        <translation>1. 测试前请确保主控和电机供电正常。&lt;br /&gt;2. 请在合适的场地测试，电机会转动，以免造成损坏。建议拆下螺旋桨。&lt;br /&gt;3. 您必须同意以上注意事项才能开始电机测试。</translation>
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
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否按顺序单独转动，且转向与图示一致。如不一致，请点击</translation>
    </message>
    <message>
        <source>Please click buttons M1, M2, M3... orderly to test whether motors M1, M2, M3... work apart orderly and rotate in directions as customized. If not, please click </source>
        <translation>请依次点击 M1、M2、M3……按钮，检查电机 M1、M2、M3……是否按顺序单独转动，且转向与自定义设置一致。如不一致，请点击</translation>
    </message>
    <message>
        <source>Get device infomation failed,Please confirm the connection is OK.</source>
        <translation>获取设备信息失败，请确认连接正常。</translation>
    </message>
</context>
</TS>

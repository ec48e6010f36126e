#pragma once

// main() for GUI tests that may show a web view: the engine's OpenGL context
// sharing set before the application, no GPU (Xvfb has none) and, as root,
// no sandbox (the engine refuses to start sandboxed as root).

#include <QApplication>
#include <QTest>

#include <unistd.h>

inline void kelumPrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + " --disable-gpu");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

#define KELUM_WEB_TEST_MAIN(TestObject)                                                        \
    int main(int argc, char *argv[])                                                          \
    {                                                                                         \
        kelumPrepareWebEngine();                                                              \
        QApplication app(argc, argv);                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                              \
        TestObject tc;                                                                        \
        QTEST_SET_MAIN_SOURCE_PATH                                                            \
        return QTest::qExec(&tc, argc, argv);                                                 \
    }

/*
 * Tests the console log functions and a set of small text helpers by comparing their exact output
 * with expected strings. Printing tests hold a local LogCapture, call the printers, then read back
 * either the raw text or the log lines found in it. Log numbering carries on across the whole
 * process, so only the first test expects absolute numbers, while the later ones check order or
 * ignore the number. Two tests write from several threads at once to show that lines are never
 * mixed.
 */
#include "Log.h"
#include "LogCapture.h"

#include <QThread>
#include <QtTest>

class TestLog : public QObject {
    Q_OBJECT

private slots:
    // Must stay the first function: it sees the process's first line.
    void firstLineFormat()
    {
        LogCapture log;
        addLog("hello %d", 7);
        addLog(2, "Decoder", "x");
        addLog(3, "", "empty tag");
        // With two strings the first is the tag, whereas a string followed by an int, as in the
        // first call, is a format under the default tag. Tags are padded to eight characters but
        // not cut, so this ten-character one widens its line.
        addLog("LongerTag9", "long");
        addLog(3, nullptr, "null tag");
        QCOMPARE(log.lines(), (QStringList{"[default  @    0] hello 7", "[Decoder  @    1] x",
                                           "[default  @    2] empty tag",
                                           "[LongerTag9 @    3] long",
                                           "[default  @    4] null tag"}));
    }

    void linesFromThreadsStayWhole()
    {
        LogCapture log;
        const int threads = 8, perThread = 300;
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            // t is copied because the loop changes it while the thread runs; perThread is a
            // constant and needs no capture.
            workers << QThread::create([t] {
                for (int i = 0; i < perThread; ++i)
                    addLog(2, "Thread", "worker %d line %d %s", t, i, "payload-payload-payload");
            });
            workers.last()->start();
        }
        // Waiting comes first: a QThread must not be destroyed while running, and the lines are
        // complete only once every worker has ended.
        for (QThread *w : workers) {
            w->wait();
            delete w;
        }
        const QStringList lines = log.lines();
        QCOMPARE(int(lines.size()), threads * perThread);
        const QRegularExpression re("^\\[Thread   @ +(\\d+)\\] worker (\\d) line (\\d+) payload-payload-payload$");
        // -1 means no line seen yet. The first number depends on what ran before, so only the
        // steps between lines are checked.
        int previous = -1;
        QVector<int> next(threads, 0);
        for (const QString &l : lines) {
            const auto m = re.match(l);
            QVERIFY2(m.hasMatch(), qPrintable(l));
            const int counter = m.captured(1).toInt();
            if (previous >= 0)
                QCOMPARE(counter, previous + 1); // numbered in the order written
            previous = counter;
            const int t = m.captured(2).toInt();
            QCOMPARE(m.captured(3).toInt(), next[t]++); // each thread's lines in its order
        }
    }

    // Plain console text goes through the same lock and sink: printed as
    // formatted, never cut into by a log line from another thread, and not
    // counted among the log lines.
    void plainTextSharesTheConsole()
    {
        LogCapture log;
        logPrint("Product:%s ", "kelum_rivu");
        addLog(2, "Plain", "after");
        // logPrint adds no newline, so the log line's prefix follows on the same row, yet
        // messages() still finds that line.
        QVERIFY2(log.text.startsWith("Product:kelum_rivu [Plain    @ "), qPrintable(log.text));
        QCOMPARE(log.messages(), QStringList{"after"});
        log.clear();

        const int threads = 6, perThread = 200;
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([t] {
                for (int i = 0; i < perThread; ++i) {
                    logPrint("plain %d %d %s\n", t, i, "payload-payload-payload");
                    addLog(2, "Thread", "logged %d %d", t, i);
                }
            });
            workers.last()->start();
        }
        for (QThread *w : workers) {
            w->wait();
            delete w;
        }
        QCOMPARE(int(log.lines().size()), threads * perThread);
        const QRegularExpression plain("^plain (\\d) (\\d+) payload-payload-payload$");
        const QRegularExpression logged("^\\[Thread   @ +\\d+\\] logged \\d \\d+$");
        int plainLines = 0;
        // Each row must match one of the two whole-line patterns, so a row cut by another thread
        // fails in the else branch.
        for (const QString &l : log.text.split('\n', Qt::SkipEmptyParts)) {
            if (plain.match(l).hasMatch())
                ++plainLines;
            else
                QVERIFY2(logged.match(l).hasMatch(), qPrintable(l));
        }
        QCOMPARE(plainLines, threads * perThread);
    }

    // Qt Test calls this first, then runs progressBar once per row.
    void progressBar_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << 0 << "\r[0%]  " + QString(70, '=');
        // The bar is 70 cells wide: 50 percent fills 70 * 50 / 100 = 35.
        QTest::newRow("50") << 50 << "\r[50%]  " + QString(35, '>') + QString(35, '=');
        QTest::newRow("100") << 100 << "\r[100%]  " + QString(70, '>');
    }
    void progressBar()
    {
        QFETCH(int, percent);
        QFETCH(QString, expected);
        LogCapture log;
        doprogress(percent);
        QCOMPARE(log.text, expected);
    }

    void hexText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("room");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");
        // Blanks are skipped and digits pair from the left, so 12, ab, c gives 12 AB C0: a lone
        // last digit is the high half. Three bytes are counted and the other five are zeroed.
        QTest::newRow("odd digits") << "12 ab c" << 8 << QByteArray::fromHex("12ABC00000000000") << 3;
        QTest::newRow("room for one") << "12 ab c" << 1 << QByteArray::fromHex("12") << 1;
        QTest::newRow("invalid digits count as 0") << "zz1" << 4 << QByteArray::fromHex("00100000") << 2;
        QTest::newRow("empty") << "" << 2 << QByteArray(2, '\0') << 0;
    }
    void hexText()
    {
        QFETCH(QString, text);
        QFETCH(int, room);
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        // The non-zero fill makes any byte the conversion leaves unwritten show up in the
        // comparison.
        QByteArray out(room, '\x77');
        int n = 0;
        QVERIFY(ConvertStringToHex(out.data(), room, text.toStdString(), n));
        QCOMPARE(out, bytes);
        QCOMPARE(n, count);
    }

    void textTools()
    {
        std::string s = " a b ";
        // Inner blanks go too, not just those at the ends.
        QCOMPARE(QString::fromStdString(trim(s)), QString("ab"));

        std::string hex = "x";
        const unsigned char bytes[] = {0x01, 0xAB};
        // Output is appended to what hex already holds, with a blank after each byte; a length of
        // 0 adds nothing.
        Rez::ToHex(bytes, 2, hex, true, Rez::ccToUpperHexTable);
        QCOMPARE(QString::fromStdString(hex), QString("x01 AB "));
        Rez::ToHex(bytes, 0, hex, true, Rez::ccToUpperHexTable);
        QCOMPARE(QString::fromStdString(hex), QString("x01 AB "));

        std::wstring w = L"--a---b--";
        // Separators at both ends vanish and an inner run shrinks to one.
        Helper::compactString(w, L'-');
        QCOMPARE(QString::fromStdWString(w), QString("a-b"));

        std::deque<std::wstring> pieces;
        Helper::splitCmdLine(L"a,,b,", pieces, L',');
        // Empty pieces are kept, including the one after the last comma: "a", "", "b", "".
        QCOMPARE(int(pieces.size()), 4);
        QCOMPARE(QString::fromStdWString(pieces[1]), QString());
        QCOMPARE(QString::fromStdWString(pieces[2]), QString("b"));

        std::wstring left = L"keep", right = L"keep";
        // Without a separator the whole text lands in left and right keeps its old value.
        QVERIFY(!Helper::splitString(L"abc", left, right, L'='));
        QCOMPARE(QString::fromStdWString(left), QString("abc"));
        QCOMPARE(QString::fromStdWString(right), QString("keep"));
    }

    void helpPrinters()
    {
        LogCapture log;
        showHelp("short", "desc");
        showHelp("a-name-that-is-longer-than-29-chars", "desc");
        showCmdLine(L"step", true);
        // A short name is padded to 29 columns; a longer one pushes its description to the next
        // row behind four tabs.
        QCOMPARE(log.text, QString("  %1 : desc\n").arg("short", -29)
                               + "  a-name-that-is-longer-than-29-chars\n\t\t\t\t: desc\n"
                               + QString("step").leftJustified(76) + "OK!\n");
    }

    void sleepBlocksTheCaller()
    {
        QElapsedTimer t;
        t.start();
        Helper::Sleep(30);
        // elapsed() counts whole milliseconds, so one is allowed for rounding; there is no upper
        // limit, since a busy system may wake the thread late.
        QVERIFY(t.elapsed() >= 29);
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "tst_log.moc"

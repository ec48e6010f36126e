/*
 * Exercises typed values and the store that keeps them under a group and a name. The first tests
 * turn text or raw memory into a value and read it back as text. The later ones put such values
 * into the shared DevModel instance and watch what its listeners are told. As that instance
 * outlives each test, a test has to take its listeners off again before it ends.
 */
#include "DevModel.h"

#include <QtTest>

using namespace uvo;

namespace {
// Keeps the paths in the order they were announced, repeats included, and ignores the value.
struct Recorder : DevModelListener {
    QStringList paths;
    void fireValueChanged(const std::wstring &path, const DevVariant &) override
    {
        paths << QString::fromStdWString(path);
    }
};

// The type has to be set before SetVariant is called, since it decides how the input is read and
// how many bytes are taken.
DevVariant typed(VarType t)
{
    DevVariant v;
    v.type = t;
    return v;
}
} // namespace

class TestDevModel : public QObject {
    Q_OBJECT

private slots:
    void typeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::newRow("quint8") << "quint8" << 0 << 1;
        QTest::newRow("quint16") << "quint16" << 1 << 2;
        QTest::newRow("quint32") << "quint32" << 2 << 4;
        QTest::newRow("int64u") << "int64u" << 3 << 8;
        QTest::newRow("int8s") << "int8s" << 4 << 1;
        QTest::newRow("int16s") << "int16s" << 5 << 2;
        QTest::newRow("int32s") << "int32s" << 6 << 4;
        QTest::newRow("int64s") << "int64s" << 7 << 8;
        QTest::newRow("float") << "float" << 8 << 4;
        QTest::newRow("double") << "double" << 9 << 8;
        QTest::newRow("float32 is no input name") << "float32" << -1 << 0;
        QTest::newRow("unknown") << "bogus" << -1 << 0;
    }
    void typeNames()
    {
        QFETCH(QString, name);
        QFETCH(int, type);
        QFETCH(int, size);
        QCOMPARE(IsVarType(name.toStdWString()), type);
        // Starts at a number no row expects, so an unknown name passes only if VarTypeSize really
        // writes -1 to it.
        VarType out = 42;
        QCOMPARE(VarTypeSize(name.toStdWString(), out), size);
        QCOMPARE(out, type);
        std::wstring back;
        VarTypeToString(type, back);
        // The way back to the same name is checked for types 0 to 7 only; for 8 and 9 the returned
        // name is not compared.
        if (type >= 0 && type < 8)
            QCOMPARE(QString::fromStdWString(back), name);
        if (type < 0)
            QCOMPARE(QString::fromStdWString(back), QString("unknown"));
    }

    void textValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal") << 6 << "10" << "10";
        // Text with a 0x prefix is read as hexadecimal: 1 * 16 + 15 = 31.
        QTest::newRow("hex fallback") << 6 << "0x1F" << "31";
        // Zero is a proper result: SetVariant must still report success for it.
        QTest::newRow("zero") << 6 << "0" << "0";
        // An 8-bit value must print as its number, not as the character with code 65.
        QTest::newRow("quint8 is a number") << 0 << "65" << "65";
        // Only the low eight bits are kept: 300 - 256 = 44.
        QTest::newRow("quint8 truncates") << 0 << "300" << "44";
        QTest::newRow("int16s negative") << 5 << "-2" << "-2";
        QTest::newRow("float32") << 8 << "1.5" << "1.5";
        QTest::newRow("float64 six digits") << 9 << "3.14159265" << "3.14159";
    }
    void textValues()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        DevVariant v = typed(type);
        QVERIFY(SetVariant(text.toStdWString(), v));
        QCOMPARE(QString::fromStdWString(v.ToStringW()), shown);
    }

    void unknownType()
    {
        DevVariant v;
        QVERIFY(!SetVariant(std::wstring(L"5"), v));
        QCOMPARE(QString::fromStdWString(v.ToStringW()), QString("Unknown"));
        const uint32_t raw = 0xDEADBEEF;
        // The raw-memory form returns the number of bytes it took: none for a value without a
        // type, two for a 16-bit one.
        QCOMPARE(SetVariant(&raw, v), 0);
        DevVariant w = typed(VT_QUINT16);
        QCOMPARE(SetVariant(&raw, w), 2);
        // On a little-endian machine the first two bytes in memory are EF BE, which gives 0xBEEF.
        QCOMPARE(QString::fromStdWString(w.ToStringW()), QString::number(0xBEEF));
        QCOMPARE(NULL_Variant.type, VT_INT32S);
    }

    void storeAndNotify()
    {
        DevModel &model = *Singleton<DevModel>::_instance;
        Recorder rec;
        model.addListener(&rec);

        DevVariant v = typed(VT_INT32S);
        SetVariant(std::wstring(L"5"), v);
        // An empty group or an empty name is refused, and listeners hear nothing of it.
        model.setVar(L"", L"x", v);
        model.setVar(L"g", L"", v);
        QVERIFY(rec.paths.isEmpty());

        model.setVar(L"imu", L"x", v);
        // Setting the same value again still notifies; the model does not filter out unchanged
        // values.
        model.setVar(L"imu", L"x", v);
        QCOMPARE(rec.paths, (QStringList{"imu/x", "imu/x"}));
        QVERIFY(model.findVar(L"imu", L"x"));
        QVERIFY(!model.findVar(L"imu", L""));

        DevVariant out;
        model.getVar(L"imu", L"x", out);
        QCOMPARE(QString::fromStdWString(out.ToStringW()), QString("5"));
        model.delVar(L"imu", L"x");
        // The variable still holds 5 from the read above, so this shows that a failed lookup
        // resets it to the unknown type.
        model.getVar(L"imu", L"x", out);
        QCOMPARE(out.type, VT_UNKNOWN);
        QCOMPARE(QString::fromStdWString(out.ToStringW()), QString("Unknown"));
        QCOMPARE(rec.paths.size(), 2); // removal notifies nobody
        model.removeListener(&rec);
        model.setVar(L"imu", L"y", v);
        QCOMPARE(rec.paths.size(), 2);
    }

    // A listener that goes away leaves the model's list by itself; a later
    // change must not reach the dead object (the sanitizer run sees it).
    void destroyedListenerIsNotNotified()
    {
        DevModel &model = *Singleton<DevModel>::_instance;
        // Allocated on the heap so that it can be destroyed while the model still lists it.
        auto *gone = new Recorder;
        Recorder stays;
        model.addListener(gone);
        model.addListener(&stays);
        delete gone;
        // The count of one also relies on earlier tests having removed their own listeners from
        // the shared model.
        QCOMPARE(model.listeners.size(), size_t(1));
        DevVariant v = typed(VT_INT32S);
        model.setVar(L"imu", L"z", v);
        QCOMPARE(stays.paths, QStringList{"imu/z"});
        model.removeListener(&stays);
    }

    void splitPaths()
    {
        std::wstring g, n;
        // Only the first slash divides; later ones remain part of the name.
        DevModel::_split(L"a/b/c", g, n);
        QCOMPARE(QString::fromStdWString(g), QString("a"));
        QCOMPARE(QString::fromStdWString(n), QString("b/c"));
        // Without a slash both outputs receive the whole text, replacing what the previous call
        // left in them.
        DevModel::_split(L"plain", g, n);
        QCOMPARE(QString::fromStdWString(g), QString("plain"));
        QCOMPARE(QString::fromStdWString(n), QString("plain"));
    }
};

QTEST_GUILESS_MAIN(TestDevModel)
#include "tst_devmodel.moc"

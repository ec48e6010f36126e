// The words drawn into pictures, per language. A picture whose line in the
// list is marked "words" is drawn once in English under its own path and
// once more for every other language the program ships, below a folder named
// like the language; the language pack points the program at that copy.
// The texts follow the program's own translations of the same words.

#include "Art.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>

namespace art {
namespace {

QString &current()
{
    static QString lang = QStringLiteral("en_US");
    return lang;
}

QSet<QString> &missing()
{
    static QSet<QString> list;
    return list;
}

const QHash<QString, QHash<QString, QString>> &tables()
{
    static const QHash<QString, QHash<QString, QString>> t{
        {QStringLiteral("zh_CN"),
         {
             // Failsafe scenes.
             {"Hover", "悬停"},
             {"Signal lost: the aircraft holds its position in the air.", "信号丢失：飞行器在空中保持位置。"},
             {"Landing", "降落"},
             {"Signal lost: the aircraft descends and lands where it is.", "信号丢失：飞行器原地下降并降落。"},
             {"Go Home", "返航"},
             {"Signal lost: the aircraft flies back and lands at the home point.",
              "信号丢失：飞行器飞回并在返航点降落。"},
             {"Alt Go Home", "升高返航"},
             {"Signal lost: the aircraft climbs to a safe altitude, then flies home.",
              "信号丢失：飞行器升至安全高度，然后返航。"},
             {"Go Home and Landing", "返航并降落"},
             {"Signal lost: the aircraft returns home, then lands.", "信号丢失：飞行器返航，然后降落。"},
             // Orientation-control cards.
             {"Home Lock", "返航点锁定"},
             {"Course Lock", "航向锁定"},
             {"POI", "兴趣点环绕"},
             {"Normal", "普通"},
             // Mounting.
             {"MC at C.G.", "主控位于重心"},
             {"X front", "X 向前"},
             {"Z down", "Z 向下"},
             {"FRONT", "机头"},
             // Motor test.
             {"CW", "顺时针"},
             {"CCW", "逆时针"},
             {"dashed: lower", "虚线：下层"},
             {"Custom mixing", "自定义混控"},
             {"Motors M1-M8 as set in the mixing table", "电机 M1-M8 按混控表设置"},
         }},
    };
    return t;
}

} // namespace

void setLanguage(const QString &shortName)
{
    current() = shortName;
}

QString language()
{
    return current();
}

QString word(const char *english)
{
    const QString source = QString::fromUtf8(english);
    if (current() == QLatin1String("en_US"))
        return source;
    const auto table = tables().constFind(current());
    if (table != tables().constEnd()) {
        const auto it = table->constFind(source);
        if (it != table->constEnd())
            return *it;
    }
    missing().insert(current() + QStringLiteral(": \"") + source + QLatin1Char('"'));
    return source;
}

QStringList missingWords()
{
    QStringList out = missing().values();
    out.sort();
    return out;
}

QFont uiFont(int px, bool bold)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    // Latin letters keep the English pictures' face; the rest of a
    // translated text comes from a face that has it.
    if (current() != QLatin1String("en_US"))
        f.setFamilies({QStringLiteral("DejaVu Sans"), QString::fromLatin1(kCjkFamily)});
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

bool fontsPresent(QString *lacking)
{
    for (const char *family : {"DejaVu Sans", kCjkFamily}) {
        if (!QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            *lacking = QString::fromLatin1(family);
            return false;
        }
    }
    return true;
}

} // namespace art

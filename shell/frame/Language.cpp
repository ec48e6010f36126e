/*
 * Chooses the program's language at start-up and lets the user change it for the next start.
 * initLanguage() reads the stored language number, looks it up in the XML list, installs the
 * matching pack and leaves the result in g_langShortName and g_langConfigFile. The window's menu
 * is built from the same list and those two globals, so initLanguage() has to run before it. A
 * menu choice is written to the user settings; the installed translators stay until the restart.
 */
#include "Language.h"

#include "Log.h"
#include "AppGlobals.h"
#include "GlobalCfg.h"
#include "MessageBox.h"
#include "qAppModel.h"
#include "qMainFrame.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTranslator>

namespace {

// The toolkit's language number of English (31 in the old toolkit, 75 in Qt 6).
constexpr int kEnglish = QLocale::English;

QByteArray englishName(QLocale::Language language)
{
    return QLocale::languageToString(language).toLocal8Bit();
}

// The list's root element, or a null element (with the parser's message)
// when the file cannot be read or parsed.
QDomElement readList(QString *error)
{
    QFile file(g_langConfigFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = file.errorString();
        // error is written on failure only; callers tell failure by the null element.
        return QDomElement();
    }
    QDomDocument doc;
    QString message;
    if (!doc.setContent(QString::fromUtf8(file.readAll()), &message)) {
        *error = message;
        return QDomElement();
    }
    return doc.documentElement();
}

// The count attribute serves as a switch and not as a loop bound: when it is below 1, missing or
// not a number, the list is skipped; otherwise the loops walk the elements themselves, whatever
// the count says.
int listCount(const QDomElement &root)
{
    bool ok = false;
    const int count = root.attribute(QStringLiteral("count")).toInt(&ok);
    return ok ? count : 0;
}

// The toolkit's own texts (file dialogs, their questions, standard buttons)
// in the language of the program's pack. The translator is a child of the
// program's one, so it stays installed exactly as long as that one.
void installToolkitTexts(QTranslator &programTranslator, const QString &toolkitDir)
{
    const QString dir = toolkitDir.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : toolkitDir;
    const QString name = QStringLiteral("qtbase_") + g_langShortName;
    auto *toolkit = new QTranslator(&programTranslator);
    // For g_langShortName de_DE this looks for qtbase_de_DE and then, as QTranslator::load() does,
    // for shorter names such as qtbase_de.
    if (!toolkit->load(name, dir)) {
        logPrint("Toolkit texts %s not found in %s: its dialogs stay English\n", name.toLocal8Bit().constData(),
                 dir.toLocal8Bit().constData());
        delete toolkit;
        return;
    }
    QCoreApplication::installTranslator(toolkit);
}

// The language menu opens under its button at the right end of the title
// bar. The toolkit keeps a menu on the screen only; this one is also kept
// from reaching past the window's edges.
class MenuInsideWindow : public QMenu {
public:
    MenuInsideWindow(const QString &title, QWidget *parent) : QMenu(title, parent) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QMenu::showEvent(event);
        const QWidget *owner = parentWidget();
        if (!owner)
            return;
        const QRect window = owner->window()->frameGeometry();
        // right() is the last column inside, hence the + 1. For a window from 100 to 1099 and a
        // menu 200 wide, a position of 950 becomes 900; a menu wider than the window keeps to the
        // left edge.
        const int x = qMax(window.left(), qMin(pos().x(), window.right() + 1 - width()));
        if (x != pos().x())
            move(x, pos().y());
    }
};

} // namespace

void initLanguage(QTranslator &translator, const QString &programDir, const QString &toolkitDir)
{
    const QString dir = programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir;
    // Stays en_US unless a pack is found below; the main window reads this entry to pick its
    // documents.
    qAppModel::_instance->valueAt("language") = QStringLiteral("en_US");
    const auto settings = openUserSettings();
    g_langConfigFile = dir + QStringLiteral("/config.xml");

    if (!settings->contains(QStringLiteral("language"))) {
        const QLocale system = QLocale::system();
        g_langShortName = system.name();
        // The number is stored, not the name, so the lookup below treats a first start like a
        // later one.
        settings->setValue(QStringLiteral("language"), int(system.language()));
        logPrint("Default language : %s\n", englishName(system.language()).constData());
    }
    // Text that is no number turns into 0 and is handled as English.
    const int stored = settings->value(QStringLiteral("language")).toString().toInt();
    if (stored == 0 || stored == kEnglish) {
        logPrint("Language :English \n");
        return;
    }
    if (!QFile::exists(g_langConfigFile)) {
        logPrint("Error:Language config file not found!\n");
        return;
    }
    QString error;
    const QDomElement root = readList(&error);
    if (root.isNull()) {
        logPrint("config file parse error:%s\n", error.toLocal8Bit().constData());
        return;
    }
    if (listCount(root) < 1)
        return;
    for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isElement())
            continue;
        const QDomElement e = n.toElement();
        const QString shortName = e.attribute(QStringLiteral("shortName"));
        const QString file = e.attribute(QStringLiteral("file"));
        // The language counts, not the country: de_AT in the list matches a stored German, and the
        // first such entry ends the search.
        const QLocale::Language language = QLocale(shortName).language();
        if (int(language) != stored)
            continue;
        // Set before the pack is checked, so the menu marks this entry even when its pack is
        // missing.
        g_langShortName = shortName;
        const QString pack = dir + QStringLiteral("/language/") + file;
        if (QFile::exists(pack)) {
            (void)translator.load(pack);
            QCoreApplication::installTranslator(&translator);
            qAppModel::_instance->valueAt("language") = g_langShortName;
            logPrint("App set language : %s\n", englishName(language).constData());
            installToolkitTexts(translator, toolkitDir);
        } else {
            // The pack's name stands between 【 and 】, written as their GBK
            // bytes (A1 BE, A1 BF) whatever the console's own encoding.
            logPrint("Error:Language pack \xA1\xBE%s\xA1\xBFnot found!\n", englishName(language).constData());
        }
        return;
    }
}

void qMainFrame::CreateLanguageMenu()
{
    // Being the menu's parent, the button is also the owner that showEvent() starts from to find
    // the window.
    auto *menu = new MenuInsideWindow(tr("Language"), btnLanguage);
    menu->setStyleSheet(QStringLiteral("background:white;color:#0f0f0f"));
    languageGroup = new QActionGroup(btnLanguage);
    // Exclusive, so checking one action unchecks the previous one; OnLanguageItemChanged() relies
    // on this to undo a choice.
    languageGroup->setExclusive(true);

    if (QFile::exists(g_langConfigFile)) {
        QString error;
        const QDomElement root = readList(&error);
        if (root.isNull()) {
            logPrint("Error:config file parse error,language set failed!\n");
        } else if (listCount(root) >= 1) {
            for (QDomNode n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
                if (!n.isElement())
                    continue;
                const QDomElement e = n.toElement();
                const QString menuText = e.attribute(QStringLiteral("MenuText"));
                const QString shortName = e.attribute(QStringLiteral("shortName"));
                QAction *action = menu->addAction(menuText);
                action->setCheckable(true);
                // The action carries its entry: OnLanguageItemChanged() reads the short name back
                // from the what's-this text.
                action->setWhatsThis(shortName);
                action->setData(e.attribute(QStringLiteral("file")));
                connect(action, &QAction::triggered, this, &qMainFrame::OnLanguageItemChanged);
                languageGroup->addAction(action);
                languageActions.append(action);
                if (g_langShortName == shortName) {
                    action->setChecked(true);
                    // Remembered as the choice to return to when a later one cannot be saved.
                    languageKept = action;
                    btnLanguage->setText(menuText == QLatin1String("English")
                                             ? menuText + QStringLiteral(" ")
                                             : menuText + QStringLiteral("(Language) "));
                }
            }
            btnLanguage->setMenu(menu);
        }
    }
    // An empty, missing or unreadable list leaves no actions, and the button goes with them.
    if (languageActions.isEmpty())
        btnLanguage->hide();
    else
        connect(btnLanguage, &QPushButton::clicked, btnLanguage, &QPushButton::showMenu);
}

void qMainFrame::OnLanguageItemChanged()
{
    // The slot serves all language actions; sender() tells which one was triggered.
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString shortName = action->whatsThis();
    const QLocale::Language language = QLocale(shortName).language();
    QString storeFile;
    // Saving comes before any change to g_langShortName or languageKept, so a failure has just the
    // menu's check mark to undo.
    const bool saved = writeUserSettings({{QStringLiteral("language"), int(language)}}, &storeFile);
    storeFile = QDir::toNativeSeparators(storeFile);
    if (!saved) {
        // The next start reads the store as it was: nothing to restart for,
        // and the menu keeps the language it will take.
        logPrint("Error:language not saved, %s cannot be written\n", storeFile.toLocal8Bit().constData());
        // The click has already checked the new action; checking the kept one unchecks it through
        // the group.
        if (languageKept)
            languageKept->setChecked(true);
        else
            action->setChecked(false);
        KelumMessageBox::warning(this, tr("Warning"),
                                 tr("The language could not be saved: %1 cannot be written.").arg(storeFile),
                                 tr("OK"));
        return;
    }
    // From here the menu state follows the new choice, while the texts on screen stay as they are
    // until the restart.
    g_langShortName = shortName;
    languageKept = action;
    if (language == QLocale::English)
        logPrint("App set language :English \n");
    else
        logPrint("App set language : %s\n", englishName(language).constData());
    KelumMessageBox::information(this, tr("Info"), tr("Please restart the application!"), tr("OK"));
}

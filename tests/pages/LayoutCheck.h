#pragma once

// Layout checks for page screenshots: widgets that stick out of their
// parent, text cut by its widget, pictures cut by their label, spin boxes
// too narrow for their value, visible siblings that overlap, and tab bars
// that show their tabs. Pages with fixed-position forms can break all of
// these without any layout noticing, so every screenshot test runs them.

#include "Fonts.h"
#include "qAppModel.h"
#include "qResources.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTranslator>
#include <QWidget>

namespace layout {

// What a screen may do by design. Names are object names.
struct Allow {
    // Widgets allowed to overlap their siblings (drawn over a picture, say).
    QStringList overlapping;
    // Pairs of siblings allowed to overlap each other.
    QList<QPair<QString, QString>> overlaps;
    // Widgets allowed to lie partly outside their parent.
    QStringList outside;
    // Tab widgets whose bar is meant to show its tabs.
    QStringList tabBars;
};

// The fonts the program runs with; screenshots are taken with them.
inline void useProgramFonts()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        KelumFonts::setupApplication(*app);
}

// The program's Chinese (or other) texts for the lifetime of the object,
// the shared texts of qResources (made once at start) included.
class ScopedLanguage {
public:
    explicit ScopedLanguage(const QString &language)
    {
        if (language != QLatin1String("en_US")
            && translator.load(QCoreApplication::applicationDirPath() + "/language/kelum_" + language + ".qm"))
            installed = QCoreApplication::installTranslator(&translator);
        if (installed && qResources::_instance)
            qResources::_instance->initial();
    }
    ~ScopedLanguage()
    {
        if (!installed)
            return;
        QCoreApplication::removeTranslator(&translator);
        if (qResources::_instance)
            qResources::_instance->initial();
    }
    ScopedLanguage(const ScopedLanguage &) = delete;
    ScopedLanguage &operator=(const ScopedLanguage &) = delete;
    bool ok(const QString &language) const { return installed || language == QLatin1String("en_US"); }

private:
    QTranslator translator;
    bool installed = false;
};

// The language pages read when they are built: the texts above and the
// language whose help tree they look their documents up in.
class PageLanguage {
public:
    explicit PageLanguage(const QString &lang) : texts(lang), before(qAppModel::_instance->valueAt("language"))
    {
        qAppModel::_instance->valueAt("language") = lang;
    }
    ~PageLanguage() { qAppModel::_instance->valueAt("language") = before; }
    PageLanguage(const PageLanguage &) = delete;
    PageLanguage &operator=(const PageLanguage &) = delete;
    bool ok(const QString &lang) const { return texts.ok(lang); }

private:
    ScopedLanguage texts;
    const QString before;
};

inline QString shotDir()
{
    const QString d = QStringLiteral(KELUM_ARTIFACT_DIR);
    QDir().mkpath(d);
    return d;
}

inline bool saveShot(QWidget *w, const QString &file)
{
    return w->grab().save(QDir(shotDir()).filePath(file));
}

// A window as the screen shows it: web views draw outside the widget
// painting that grab() records.
inline bool saveWindowShot(QWidget *w, const QString &file)
{
    QWidget *window = w->window();
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    return window->screen()->grabWindow(window->winId(), at.x(), at.y(), w->width(), w->height())
        .save(QDir(shotDir()).filePath(file));
}

// A screen as a user finds it after a commit: no box left with the keyboard
// focus and its text selected by the test's typing.
inline void dropFocus(QWidget *root)
{
    if (QWidget *f = QApplication::focusWidget(); f && root->isAncestorOf(f))
        f->clearFocus();
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        e->deselect();
}

// Widgets that are drawn: visible up to 'root', not a tab bar (checked on
// its own), not internals of a spin box or combo.
inline bool drawn(QWidget *w, QWidget *root)
{
    if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0)
        return false;
    for (QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p))
            return false;
    }
    return !qobject_cast<QTabBar *>(w);
}

// The contents margins of a form's layout, named as the form names it, as
// "left, top, right, bottom"; "missing" when the form has no such layout.
inline QString marginsOf(const QWidget *root, const QString &layoutName)
{
    const QLayout *l = root->findChild<QLayout *>(layoutName);
    if (!l)
        return QStringLiteral("missing");
    const QMargins m = l->contentsMargins();
    return QStringLiteral("%1, %2, %3, %4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
}

inline QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
}

// Empty when the label's text, wrapped as the label wraps it, fits its
// contents rectangle; else what sticks out.
inline QString textFits(QLabel *label)
{
    label->ensurePolished();
    const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                     -label->margin(), -label->margin());
    const int flags = int(label->alignment()) | (label->wordWrap() ? int(Qt::TextWordWrap) : 0);
    const QRect need = label->fontMetrics().boundingRect(box, flags, label->text());
    if (box.contains(need))
        return QString();
    return QString("%1 cuts \"%2\": needs %3x%4, has %5x%6")
        .arg(nameOf(label), label->text())
        .arg(need.width()).arg(need.height()).arg(box.width()).arg(box.height());
}

inline QStringList problems(QWidget *root, const Allow &allow = {})
{
    QStringList out;
    const auto all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (!drawn(w, root))
            continue;
        const QString name = nameOf(w);
        QWidget *parent = w->parentWidget();
        if (parent && !allow.outside.contains(w->objectName())
            && !QRect(QPoint(0, 0), parent->size()).contains(w->geometry()))
            out << QString("%1 sticks out of %2").arg(name, parent->objectName());
        QString text;
        int needed = 0;
        if (auto *l = qobject_cast<QLabel *>(w)) {
            // Rich text (set as such, or detected as such) lays out its own
            // width; only plain text is measured.
            const bool rich = l->textFormat() == Qt::RichText
                || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
            text = l->pixmap().isNull() && !l->wordWrap() && !rich ? l->text() : QString();
            needed = l->fontMetrics().horizontalAdvance(text) + 2 * l->margin();
        } else if (auto *b = qobject_cast<QPushButton *>(w)) {
            // A picture button paints its image, not its text.
            text = w->inherits("qImageButton") ? QString() : b->text();
            needed = b->fontMetrics().horizontalAdvance(text) + 8; // frame and padding of the button
        } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            text = b->text();
            needed = b->sizeHint().width();
        }
        if (!text.isEmpty() && needed > w->width())
            out << QString("%1 cuts its text \"%2\" (%3 < %4)").arg(name, text).arg(w->width()).arg(needed);
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull()
            && (l->pixmap().width() > l->width() || l->pixmap().height() > l->height()))
            out << QString("%1 cuts its picture").arg(name);
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w); s && s->sizeHint().width() > s->width() + 1)
            out << QString("%1 too narrow for its value (%2 < %3)").arg(name).arg(s->width()).arg(s->sizeHint().width());
    }
    // A tab widget switched by the page's own buttons has its bar styled to
    // zero-size tabs; a tab that takes room on screen is a way to a tab the
    // page may not offer.
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(root) || allow.tabBars.contains(bar->parentWidget()->objectName()))
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (!bar->tabRect(i).isEmpty())
                out << QString("%1 shows its tab \"%2\"").arg(bar->parentWidget()->objectName(), bar->tabText(i));
    }
    // Visible siblings must not overlap (a layout never does this; a form
    // with fixed positions might). The template's page area and help pane
    // lie under the pages by design.
    auto allowed = [&](const QString &a, const QString &b) {
        static const QStringList frame{QStringLiteral("pageCur"), QStringLiteral("HelpView")};
        return frame.contains(a) || frame.contains(b) || allow.overlapping.contains(a)
               || allow.overlapping.contains(b) || allow.overlaps.contains({a, b}) || allow.overlaps.contains({b, a});
    };
    for (QWidget *parent : QList<QWidget *>{root} + all) {
        QList<QWidget *> kids;
        for (QObject *o : parent->children())
            if (auto *k = qobject_cast<QWidget *>(o); k && !k->isWindow() && drawn(k, root))
                kids << k;
        for (int i = 0; i < kids.size(); ++i)
            for (int j = i + 1; j < kids.size(); ++j)
                if (kids[i]->geometry().intersects(kids[j]->geometry())
                    && !allowed(kids[i]->objectName(), kids[j]->objectName()))
                    out << QString("%1 overlaps %2").arg(kids[i]->objectName(), kids[j]->objectName());
    }
    return out;
}

} // namespace layout

// Saves the screenshot and fails the test with every layout problem found.
#define KELUM_CHECK_SCREEN(widget, file, ...)                                                       \
    do {                                                                                            \
        QVERIFY(layout::saveShot((widget), (file)));                                                \
        const QStringList kelumProblems_ = layout::problems((widget), ##__VA_ARGS__);               \
        QVERIFY2(kelumProblems_.isEmpty(), qPrintable(kelumProblems_.join("\n")));                  \
    } while (0)

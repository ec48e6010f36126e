/*
 * Builds text-button message boxes and either runs them or passes them to the responder. The
 * blocking path goes from show() through run() and turns the clicked button into an index; tell()
 * makes a box that frees itself and reports nothing back.
 */
#include "MessageBox.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QList>
#include <QPushButton>

namespace KelumMessageBox {

namespace {
Responder &responderRef()
{
    static Responder responder;
    return responder;
}

QString buttonOrOk(const QString &text)
{
    return text.isEmpty() ? QCoreApplication::translate("QDialogButtonBox", "OK") : text;
}
} // namespace

void setResponder(Responder responder)
{
    responderRef() = std::move(responder);
}

void run(QMessageBox &box)
{
    if (responderRef())
        responderRef()(box);
    else
        box.exec();
}

void tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
          const QString &buttonText)
{
    auto *box = new QMessageBox(icon, title, text, QMessageBox::NoButton, parent);
    // Makes Escape and the window's close button act as this one button.
    box->setEscapeButton(box->addButton(buttonOrOk(buttonText), QMessageBox::ActionRole));
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (responderRef()) {
        responderRef()(*box);
        // The box was not shown here, so its deletion cannot be left to a close event.
        delete box;
        return;
    }
    box->show();
}

int show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
         const QString &button0Text, const QString &button1Text, const QString &button2Text,
         int defaultButton, int escapeButton)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton, parent);
    QList<QPushButton *> buttons;
    // The list holds only buttons really added: with an empty button1Text, the third button gets
    // index 1.
    buttons << box.addButton(buttonOrOk(button0Text), QMessageBox::ActionRole);
    if (!button1Text.isEmpty())
        buttons << box.addButton(button1Text, QMessageBox::ActionRole);
    if (!button2Text.isEmpty())
        buttons << box.addButton(button2Text, QMessageBox::ActionRole);

    // value() gives null for -1 or an index past the end.
    box.setDefaultButton(buttons.value(defaultButton, nullptr));
    if (escapeButton >= 0 && escapeButton < buttons.size())
        box.setEscapeButton(buttons.at(escapeButton));
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons.first());

    run(box);
    // Without a clicked button the pointer is null, which indexOf() does not find, giving -1.
    return buttons.indexOf(static_cast<QPushButton *>(box.clickedButton()));
}

} // namespace KelumMessageBox

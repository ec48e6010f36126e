#pragma once

#include <QMessageBox>
#include <functional>

// Message boxes with up to three text buttons that return the index of the
// clicked button (0, 1 or 2), or -1 when the box was closed without one.
// Empty button0 text becomes "OK"; defaultButton and escapeButton are
// indices (-1: none; with one button only, Escape answers that button).
namespace KelumMessageBox {

int show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
         const QString &button0Text, const QString &button1Text = QString(),
         const QString &button2Text = QString(), int defaultButton = 0, int escapeButton = -1);

inline int information(QWidget *parent, const QString &title, const QString &text,
                       const QString &button0Text, const QString &button1Text = QString(),
                       const QString &button2Text = QString(), int defaultButton = 0,
                       int escapeButton = -1)
{
    return show(parent, QMessageBox::Information, title, text, button0Text, button1Text,
                button2Text, defaultButton, escapeButton);
}

inline int warning(QWidget *parent, const QString &title, const QString &text,
                   const QString &button0Text, const QString &button1Text = QString(),
                   const QString &button2Text = QString(), int defaultButton = 0,
                   int escapeButton = -1)
{
    return show(parent, QMessageBox::Warning, title, text, button0Text, button1Text, button2Text,
                defaultButton, escapeButton);
}

inline int critical(QWidget *parent, const QString &title, const QString &text,
                    const QString &button0Text, const QString &button1Text = QString(),
                    const QString &button2Text = QString(), int defaultButton = 0,
                    int escapeButton = -1)
{
    return show(parent, QMessageBox::Critical, title, text, button0Text, button1Text,
                button2Text, defaultButton, escapeButton);
}

// A notice that asks nothing and holds nothing up: shown without a modal
// loop and gone when its button is clicked, so that what runs meanwhile
// (replies, windows that open after it) goes on and stays usable. Empty
// buttonText becomes "OK".
void tell(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text,
          const QString &buttonText);

// Test seam: while set, boxes are not run modally; the responder gets the
// fully built box and answers it the way a user would (clicking a button,
// pressing Escape or Return). The result is then worked out as usual.
using Responder = std::function<void(QMessageBox &box)>;
void setResponder(Responder responder);

// Runs a box built elsewhere modally, or hands it to the responder.
void run(QMessageBox &box);

} // namespace KelumMessageBox

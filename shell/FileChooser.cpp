/*
 * Sends each open or save request to the responder when one is set, otherwise to Qt's static
 * dialogs; the parent widget serves only the dialogs.
 */
#include "FileChooser.h"

#include <QFileDialog>

namespace KelumFileChooser {

namespace {
Responder &responderRef()
{
    // Built on first use, so setting a responder does not depend on static initialisation order;
    // an empty one tests false.
    static Responder responder;
    return responder;
}
} // namespace

void setResponder(Responder responder)
{
    responderRef() = std::move(responder);
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter)
{
    if (responderRef())
        return responderRef()(Request{Mode::Open, caption, dir, filter});
    return QFileDialog::getOpenFileName(parent, caption, dir, filter);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter)
{
    if (responderRef())
        return responderRef()(Request{Mode::Save, caption, dir, filter});
    return QFileDialog::getSaveFileName(parent, caption, dir, filter);
}

} // namespace KelumFileChooser

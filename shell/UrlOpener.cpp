/*
 * Gives web links to the desktop and tells the user when that fails. Both open() forms end in the
 * QUrl one, which filters the address, calls the function kept in desktopRef() or, if that is
 * empty, QDesktopServices, and on refusal logs and shows a box. Labels join this path through
 * routeLinks(), while setDesktop() swaps the function for later calls.
 */
#include "UrlOpener.h"

#include "Log.h"
#include "MessageBox.h"
#include "WebLink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>

namespace UrlOpener {

namespace {

Desktop &desktopRef()
{
    // Built on first use and empty until setDesktop() fills it; empty selects the default opener.
    static Desktop desktop;
    return desktop;
}

void tellNotOpened(const QUrl &url, QWidget *parent)
{
    const QString address = url.toString();
    QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("UrlOpener", "Warnings"),
                    QCoreApplication::translate("UrlOpener",
                                                "No web browser opened this address. Copy it into a "
                                                "browser to open it:")
                        + QStringLiteral("\n\n") + address,
                    QMessageBox::NoButton, parent);
    // Plain text: the address is shown as it stands, never read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.setEscapeButton(box.addButton(QCoreApplication::translate("QDialogButtonBox", "OK"),
                                      QMessageBox::AcceptRole));
    KelumMessageBox::run(box);
}

} // namespace

void setDesktop(Desktop desktop)
{
    desktopRef() = std::move(desktop);
}

bool open(const QUrl &url, QWidget *parent)
{
    // Checked before the desktop is asked: a file: link ends here with a log line and no box.
    if (!weblink::isWebAddress(url)) {
        addLog(3, "Network", "Not opened, not a web address: %s",
               url.toDisplayString().left(200).toLocal8Bit().constData());
        return false;
    }
    const bool opened = desktopRef() ? desktopRef()(url) : QDesktopServices::openUrl(url);
    if (!opened) {
        addLog(3, "Network", "The desktop did not open %s", url.toString().left(200).toLocal8Bit().constData());
        tellNotOpened(url, parent);
    }
    return opened;
}

bool open(const QString &address, QWidget *parent)
{
    // StrictMode leaves a malformed address as an invalid QUrl rather than repairing it.
    return open(QUrl(address, QUrl::StrictMode), parent);
}

void routeLinks(QLabel *label)
{
    // With external links on, QLabel would open the link itself and not emit linkActivated.
    label->setOpenExternalLinks(false);
    label->setTextFormat(Qt::RichText);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [label](const QString &link) { open(link, label->window()); });
}

} // namespace UrlOpener

#pragma once

#include <QString>
#include <functional>

class QWidget;

// File dialogs for opening and saving, with a seam that tests answer: while
// a responder is set no dialog is shown; the responder gets what the dialog
// would have been asked and returns the chosen path (empty: cancelled).
namespace KelumFileChooser {

enum class Mode { Open, Save };

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter);
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir,
                        const QString &filter);

struct Request {
    Mode mode;
    QString caption;
    QString dir;
    QString filter;
};
using Responder = std::function<QString(const Request &request)>;
void setResponder(Responder responder);

} // namespace KelumFileChooser

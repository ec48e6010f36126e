#pragma once

// Makes the help pane and the tool tips follow the mouse. Widgets of the
// registered pages name their help item in their what's-this text; the
// controller keeps the items of the widgets the mouse is inside as a stack
// (front = innermost), so nested widgets unwind correctly.

#include <QObject>
#include <QString>

#include <deque>
#include <set>

class QWidget;

class qHtmlHelper : public QObject {
    Q_OBJECT
public:
    qHtmlHelper();
    explicit qHtmlHelper(QObject *parent);

    // Watches every descendant with a help item, and the page itself.
    void registerPage(QWidget *page);

    bool eventFilter(QObject *watched, QEvent *event) override;

    const std::deque<QString> &stack() const { return itemStack; }
    const std::set<QString> &registeredItems() const { return items; }

signals:
    void helpChanged(QString szItem);
    void signal_showToolTip(QString szItem);

private:
    static QString itemOf(QWidget *widget);

    std::deque<QString> itemStack;
    std::set<QString> items;
};

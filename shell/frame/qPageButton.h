#pragma once

// The image button of the main window's tab strip and of every sub-page
// strip. While the static gate bEnableAll is false only the "Info" and
// "Upgrade" buttons react: the controller's firmware must be upgraded first.

#include <QPixmap>
#include <QWidget>

class QGridLayout;
class QLabel;

class qPageButton : public QWidget {
    Q_OBJECT
public:
    qPageButton(QWidget *parent, int id, bool withIcon);

    // False (and nothing changed) when the normal image cannot be loaded.
    bool initial(const QString &text, QString *labelStyles, QString *images, QString *icons);
    void setHighlight(bool highlight);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    int id() const { return nID; }
    void setId(int id) { nID = id; }
    bool isHighlighted() const { return bHighlight; }

    static bool bEnableAll;

signals:
    void click(int id);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyLook(int index);

    QPixmap pixNormal;
    QString *lpLabelStyles = nullptr;
    QString *lpImages = nullptr;
    QString *lpIcons = nullptr;
    QWidget *iconArea = nullptr;
    QLabel *label = nullptr;
    QGridLayout *layout = nullptr;
    bool bHighlight = false;
    int nID = 0;
};

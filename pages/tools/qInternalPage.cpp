#include "qInternalPage.h"

qInternalPage::qInternalPage(QWidget *parent, int helpWidth, int helpSide, int pageId)
    : qPageTemplate(parent, helpWidth, helpSide, pageId)
{
}

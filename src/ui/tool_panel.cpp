/*
 * Makes the hidden, filled tool-panel widget at its fixed place on the video page, and prints a
 * double with a printf format into a QString.
 */
#include "ui/tool_panel.h"

#include <QWidget>
#include <cstdio>

#include "shell/c_numbers.h"

namespace z9::ui {

QWidget* makeToolPanel(QWidget* parent, const char* name) {
    auto* p = new QWidget(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(712, 56, 304, 392);
    p->setAutoFillBackground(true);
    p->hide();
    return p;
}

QString cNumber(const char* format, double v) {
    char buf[128];
    // The CNumbers object stays alive across the snprintf call below.
    const CNumbers cNumbers;
    std::snprintf(buf, sizeof buf, format, v);
    return QString::fromLatin1(buf);
}

}  // namespace z9::ui

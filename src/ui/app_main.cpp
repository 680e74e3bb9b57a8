#include "ui/app_main.h"

#include <QApplication>
#include <QLabel>

namespace z9::ui {

int runApplication(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel label("ZETA900");
    label.show();
    return app.exec();
}

}  // namespace z9::ui

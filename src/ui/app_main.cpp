#include "ui/app_main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFont>
#include <QMessageBox>
#include <cstdio>
#include <exception>

#include "shell/c_numbers.h"
#include "station/simulation.h"
#include "station/station.h"
#include "ui/main_window.h"
#include "ui/qt_operator_host.h"
#include "ui/single_instance.h"
#include "ui/video_panel.h"

namespace z9::ui {

namespace {

// An exception that reaches the event loop (a badly typed number, say) is shown in a message box and
// the program goes on.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            QMessageBox::critical(activeWindow(), QStringLiteral("ZETA900"), QString::fromUtf8(e.what()));
        } catch (...) {
            QMessageBox::critical(activeWindow(), QStringLiteral("ZETA900"), QStringLiteral("Unknown error."));
        }
        return false;
    }
};

}  // namespace

int runApplication(int argc, char** argv) {
    Application app(argc, argv);
    // Qt has just set the process locale from the desktop: numbers stay "." for files and screen.
    useCNumbersForProcess();
    QApplication::setApplicationName(QStringLiteral("VORTANE DORI ZA., LTD."));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral("0.1"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZETA900 video measuring machine"));
    parser.addHelpOption();
    QCommandLineOption homeOption(QStringLiteral("home"),
                                  QStringLiteral("Home folder (default $ZETA900_HOME or ~/.local/share/zeta900)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                      QStringLiteral("Run on the simulated machine (optionally with a scene file)."));
    parser.addOption(homeOption);
    parser.addOption(simulateOption);
    parser.addPositionalArgument(QStringLiteral("SCENE"), QStringLiteral("Scene file for --simulate."), QStringLiteral("[SCENE]"));
    parser.process(app);

    StationOptions options;
    options.home = parser.value(homeOption).toStdString();
    options.simulate = parser.isSet(simulateOption);
    const QStringList rest = parser.positionalArguments();
    if (!rest.isEmpty()) {
        if (!options.simulate || rest.size() > 1) {
            parser.showHelp(2);
        }
        options.scene = rest.first().toStdString();
    }
    options.sceneSearch = demoScenePaths(QCoreApplication::applicationDirPath().toStdString());
    options.pictureLoader = loadPictureWithQt;

    // One copy per user session: a second copy says so and ends.
    SingleInstance instance;
    if (!instance.acquire()) {
        std::fputs("ZETA900 is already running for this user; this copy ends.\n", stderr);
        return 0;
    }

    QFont f(QStringLiteral("Noto Sans CJK TC"));
    f.setPointSize(9);
    QApplication::setFont(f);

    // The Station first, then the window that shows it; dialogs belong to the window once it exists.
    QtOperatorHost host;
    Station station(options, host);
    MainWindow window(station);
    host.setParentWidget(&window);
    if (window.terminating()) return 1;  // start-up decided to end (no controller, no camera)
    window.show();
    return app.exec();
}

}  // namespace z9::ui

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
#include "ui/caption_table.h"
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
            QMessageBox::critical(activeWindow(), QStringLiteral("ZETA900"), tx(1695));
        }
        return false;
    }
};

}  // namespace

int runApplication(int argc, char** argv) {
    // The command line is read before the application object exists, so --help and a wrong option
    // are answered on a terminal without a display.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("ZETA900 video measuring machine"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")},
                                        QStringLiteral("Displays help on commandline options."));
    parser.addOption(helpOption);
    QCommandLineOption homeOption(QStringLiteral("home"),
                                  QStringLiteral("Home folder (default $ZETA900_HOME or ~/.local/share/zeta900)."),
                                  QStringLiteral("DIR"));
    QCommandLineOption simulateOption(QStringLiteral("simulate"),
                                      QStringLiteral("Run on the simulated machine (optionally with a scene file)."));
    parser.addOption(homeOption);
    parser.addOption(simulateOption);
    parser.addPositionalArgument(QStringLiteral("SCENE"), QStringLiteral("Scene file for --simulate."), QStringLiteral("[SCENE]"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const bool parsed = parser.parse(arguments);
    const QStringList rest = parser.positionalArguments();
    const bool usageError = !parsed || (!rest.isEmpty() && (!parser.isSet(simulateOption) || rest.size() > 1));
    if (usageError || parser.isSet(helpOption)) {
        if (!parsed) std::fprintf(stderr, "%s\n", parser.errorText().toLocal8Bit().constData());
        // Without an application object Qt cannot name the program in the usage line.
        QString help = parser.helpText();
        help.replace(QStringLiteral("<executable_name>"), QStringLiteral("zeta900"));
        std::fputs(help.toLocal8Bit().constData(), usageError ? stderr : stdout);
        return usageError ? 2 : 0;
    }

    Application app(argc, argv);
    // Qt has just set the process locale from the desktop: numbers stay "." for files and screen.
    useCNumbersForProcess();
    QApplication::setApplicationName(QStringLiteral("VORTANE DORI ZA., LTD."));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setApplicationVersion(QStringLiteral("0.1"));

    StationOptions options;
    options.home = parser.value(homeOption).toStdString();
    options.simulate = parser.isSet(simulateOption);
    if (!rest.isEmpty()) options.scene = rest.first().toStdString();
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

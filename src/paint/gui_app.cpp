#include "paint/gui_app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "shell/c_numbers.h"

namespace z9 {

namespace {

constexpr std::size_t kKeptMessages = 100;

std::mutex messagesMutex;
std::deque<std::string> messages;

void keepMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    const char* kind = "debug";
    switch (type) {
    case QtDebugMsg: kind = "debug"; break;
    case QtInfoMsg: kind = "info"; break;
    case QtWarningMsg: kind = "warning"; break;
    case QtCriticalMsg: kind = "critical"; break;
    case QtFatalMsg: kind = "fatal"; break;
    }
    const std::string line = std::string(kind) + ": " + text.toStdString();
    if (type == QtFatalMsg) {
        // Qt aborts right after a fatal message: the reason is all the user will get.
        std::fprintf(stderr, "%s\n", line.c_str());
        return;
    }
    std::lock_guard lock(messagesMutex);
    messages.push_back(line);
    while (messages.size() > kKeptMessages) messages.pop_front();
}

}  // namespace

bool ensureGuiApplication(std::string* error) {
    if (auto* app = QCoreApplication::instance()) {
        if (qobject_cast<QGuiApplication*>(app)) return true;
        if (error) *error = "drawing needs a QGuiApplication, this program has only a QCoreApplication";
        return false;
    }
    // The application lives until the process ends: its arguments must outlive it, and tearing it
    // down among Qt's own static objects at exit gains nothing.
    static int argc = 1;
    static char name[] = "zeta900";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(keepMessage);
    new QGuiApplication(argc, argv);
    useCNumbersForProcess();  // Qt set the process locale from the environment
    return true;
}

std::vector<std::string> qtMessages() {
    std::lock_guard lock(messagesMutex);
    return {messages.begin(), messages.end()};
}

}  // namespace z9

/*
 * Turns the command line into options and runs the course build with them; help goes to stdout as
 * a success, an option error to stderr as a usage error.
 */
#include "BuildOptions.h"
#include "CourseBuilder.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The promotion picture is drawn without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads the platform variable while constructing this object, so it must be set before.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("coursebuilder"));

    QString error;
    QString help;
    const std::optional<BuildOptions> options =
        BuildOptions::fromArguments(QCoreApplication::arguments(), &error, &help);
    if (!options) {
        if (!help.isEmpty()) {
            std::fputs(qUtf8Printable(help), stdout);
            return BuildOptions::OK;
        }
        std::fprintf(stderr, "coursebuilder: %s (see --help)\n", qUtf8Printable(error));
        return BuildOptions::USAGE;
    }
    return CourseBuilder(*options).run();
}

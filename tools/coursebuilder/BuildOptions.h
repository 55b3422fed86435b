#pragma once

#include "WordRange.h"

#include <QString>
#include <QStringList>
#include <optional>

// The builder's command line.
struct BuildOptions
{
    QString sourceDir; // holds course/, settings/, ad/
    QString outDir;    // the content tree, absolute
    QString baseUrl = QStringLiteral("http://127.0.0.1:8470/content/");
    WordRange range;
    bool wholeCourse = true; // no --words given
    int jobs = 0;
    bool sounds = true;

    // Exit codes.
    static constexpr int OK = 0;
    static constexpr int SOURCE_INVALID = 1;
    static constexpr int USAGE = 2;
    static constexpr int BUILD_FAILED = 3;

    // argv[0] first. On failure returns nothing and sets error; with --help
    // sets helpText and leaves error empty.
    static std::optional<BuildOptions> fromArguments(const QStringList &arguments, QString *error,
                                                     QString *helpText);
};

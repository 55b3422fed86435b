#pragma once

#include "Manifest.h"

#include <QString>
#include <QStringList>

// Turns the manifest's SVGs into the app's picture folders:
//   atlas/atlas.{png,xml}   the picture sheet          image/, atlascat/   loose pictures
//   spinner/loading.{png,xml} the spinner's sheet      embed/              splash pictures
//   movie-frames/           frames for the intro movie contact-sheet.png   review page
// Work whose outputs are newer than their inputs is skipped.
class AssetBuilder
{
public:
    struct Options
    {
        QString manifest;
        QString artDir; // default: "art" next to the manifest
        // Groups the manifest lacks entirely are taken from this one (its art next to it).
        QString standIn;
        QString outDir;
        double scale = 2;      // pixels per design unit
        double movieScale = 1; // the movie's frames are sized in its own pixels
        QStringList fonts;     // for the contact sheet's labels
        bool force = false;
        bool quiet = false;
        int jobs = 0; // 0: one a core
        // Only these groups, and no contact sheet; empty: every group.
        QList<ManifestEntry::Group> groups;
    };

    explicit AssetBuilder(const Options &options);

    // Returns the process exit code: 0 done, 1 errors (printed).
    int run();

private:
    struct Job
    {
        ManifestEntry entry;
        QString origin; // the manifest's file name, for messages
        QString svgPath;
        QString pngPath;
        QSize pixels;
        QString key;
        bool rendered = false;
        QString error;
        QString warning;
    };

    QString outputPath(const ManifestEntry &entry) const;
    bool wants(ManifestEntry::Group group) const;
    bool readManifests(QList<ManifestEntry> &entries, QStringList &artDirs);
    bool prepareJobs(const QList<ManifestEntry> &entries, const QStringList &artDirs);
    void renderAll();
    bool writeSheet(ManifestEntry::Group group, const QString &dir, const QString &baseName,
                    QString *summary);
    bool writeIndex(ManifestEntry::Group group, const QString &dir);
    int removeStale();
    bool writeContactSheet(bool anyChange);
    void message(const QString &text) const;

    Options _o;
    QList<Job> _jobs;
    QStringList _errors;
    QString _fontFamily;
};

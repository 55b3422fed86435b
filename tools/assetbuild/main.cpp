/*
 * Turns the command line into AssetBuilder::Options and hands over to AssetBuilder::run(), whose
 * result becomes the exit code. Options are declared, parsed and then checked one after the other,
 * and the first bad value ends the program with a message on stderr and code 2, before the builder
 * is created. Values that need the file system, such as the manifest path, are passed on as given.
 */
#include "AssetBuilder.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Renders without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks the platform plugin while this object is constructed, so the variable has to be set
    // before it. A platform already named in the environment is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("assetbuild"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders the SVG art listed in a manifest (tab-separated: name, group, svg, width, "
        "height, slice, note) into the app's pictures: atlas/atlas.{png,xml}, image/, atlascat/, "
        "spinner/loading.{png,xml}, embed/, movie-frames/ and contact-sheet.png. Pictures whose "
        "PNG is newer than their SVG are not drawn again."));
    parser.addHelpOption();
    const QCommandLineOption manifestOpt({QStringLiteral("m"), QStringLiteral("manifest")},
                                         QStringLiteral("The manifest (manifest.tsv)."),
                                         QStringLiteral("file"));
    const QCommandLineOption artOpt(
        {QStringLiteral("a"), QStringLiteral("art")},
        QStringLiteral(
            "Folder the svg column is relative to (default: art/ next to the manifest)."),
        QStringLiteral("dir"));
    const QCommandLineOption outOpt({QStringLiteral("o"), QStringLiteral("out")},
                                    QStringLiteral("Output folder."), QStringLiteral("dir"));
    const QCommandLineOption standInOpt(
        QStringLiteral("stand-in"),
        QStringLiteral("Manifest whose pictures stand in for groups the manifest lacks entirely."),
        QStringLiteral("file"));
    // The defaults are text and go through the same conversion and range check below as a value
    // from the user.
    const QCommandLineOption scaleOpt(QStringLiteral("scale"),
                                      QStringLiteral("Pixels per design unit (default 2)."),
                                      QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption movieScaleOpt(
        QStringLiteral("movie-scale"),
        QStringLiteral("Pixels per design unit of the movie frames (default 1)."),
        QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption fontOpt(
        QStringLiteral("font"), QStringLiteral("Font for the contact sheet's labels (repeatable)."),
        QStringLiteral("file"));
    // The default 0 is passed on as it is and stands for one thread a core, so the check below
    // must let 0 through.
    const QCommandLineOption jobsOpt({QStringLiteral("j"), QStringLiteral("jobs")},
                                     QStringLiteral("Rendering threads (default: one a core)."),
                                     QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption groupsOpt(
        QStringLiteral("groups"),
        QStringLiteral("Only these groups, comma-separated (atlas, image, atlascat, embed, "
                       "spinner, movie), and no contact sheet: another density of the same art."),
        QStringLiteral("list"));
    const QCommandLineOption forceOpt(QStringLiteral("force"),
                                      QStringLiteral("Render everything again."));
    const QCommandLineOption quietOpt({QStringLiteral("q"), QStringLiteral("quiet")},
                                      QStringLiteral("Print errors only."));
    parser.addOptions({manifestOpt, artOpt, outOpt, standInOpt, scaleOpt, movieScaleOpt, fontOpt,
                       jobsOpt, groupsOpt, forceOpt, quietOpt});
    // Handles --help and unknown options by itself and then ends the process, so the code below
    // sees only options declared above.
    parser.process(app);

    // Prints the message and returns the exit code, so that a check can report and leave main() in
    // one statement. The tests tell this 2 from the 1 of a failed build.
    auto usage = [](const QString &text) {
        std::fprintf(stderr, "assetbuild: %s (see --help)\n", qUtf8Printable(text));
        return 2;
    };
    // The tool takes no bare arguments. Refusing them catches a file name given without its
    // option.
    if (!parser.positionalArguments().isEmpty())
        return usage(
            QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
    if (!parser.isSet(manifestOpt) || !parser.isSet(outOpt))
        return usage(QStringLiteral("--manifest and --out are required"));

    AssetBuilder::Options o;
    o.manifest = parser.value(manifestOpt);
    o.artDir = parser.value(artOpt);
    o.outDir = parser.value(outOpt);
    o.standIn = parser.value(standInOpt);
    bool ok = false;
    o.scale = parser.value(scaleOpt).toDouble(&ok);
    // ok catches text that is no number, the range the rest: 0, -1 and 16.5 are refused, 0.5 and
    // 16 pass. ok is set anew by each conversion, so it must be tested before the next one.
    if (!ok || o.scale <= 0 || o.scale > 16)
        return usage(QStringLiteral("bad --scale %1").arg(parser.value(scaleOpt)));
    o.movieScale = parser.value(movieScaleOpt).toDouble(&ok);
    if (!ok || o.movieScale <= 0 || o.movieScale > 16)
        return usage(QStringLiteral("bad --movie-scale %1").arg(parser.value(movieScaleOpt)));
    o.jobs = parser.value(jobsOpt).toInt(&ok);
    if (!ok || o.jobs < 0)
        return usage(QStringLiteral("bad --jobs %1").arg(parser.value(jobsOpt)));
    // Without the option o.groups stays empty, and the build is not limited to some groups.
    if (parser.isSet(groupsOpt)) {
        using Group = ManifestEntry::Group;
        const QStringList names = parser.value(groupsOpt).split(QLatin1Char(','));
        for (const QString &name : names) {
            bool known = false;
            // Names are compared with groupName(), so the option takes the spellings that function
            // gives. A new Group value must be added to this list before it can be chosen here.
            for (Group g : {Group::Atlas, Group::Image, Group::AtlasCat, Group::Embed,
                            Group::Spinner, Group::Movie}) {
                // Trimmed, so "atlas, image" works as well as "atlas,image".
                if (ManifestEntry::groupName(g) == name.trimmed()) {
                    o.groups.append(g);
                    known = true;
                }
            }
            // One unknown name rejects the whole option, even if the names before it were found.
            if (!known)
                return usage(QStringLiteral("unknown group \"%1\" in --groups").arg(name));
        }
    }
    o.fonts = parser.values(fontOpt);
    o.force = parser.isSet(forceOpt);
    o.quiet = parser.isSet(quietOpt);
    return AssetBuilder(o).run();
}

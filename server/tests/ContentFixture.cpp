/*
 * Writes a small tree of settings, texts and sounds under a root, marker files beside it, and then
 * symbolic links between them. The writes come first because they create the folders that the
 * links are placed in. Each step runs only if those before it succeeded, so one false result
 * covers the whole tree.
 */
#include "ContentFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool write(const QString &path, const QByteArray &data)
{
    // A folder that cannot be made shows up as a failed open below. A short write counts as
    // failure as well.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

bool ContentFixture::make(const QString &base, const QString &rootName)
{
    // The links below store base in their targets, and a relative target is resolved from the
    // link's own folder, so base needs to be absolute.
    root = base + u'/' + rootName;
    // Not real audio: an ID3 tag start, then a byte pattern that shows any
    // misplaced range.
    sound = QByteArray("ID3\x04\x00\x00", 6);
    // The pattern repeats every 251 bytes, not at a power of two, so a range shifted by 256 still
    // differs. Offset 106 is i = 100, and 700 % 251 gives 198.
    for (int i = 0; sound.size() < 4000; ++i)
        sound.append(char(i * 7 % 251));
    nagText = QStringLiteral("apple [ˈæpl]\n\n사과\n\n사과는 ^과일^이다.#fruit,pie").toUtf8();

    bool ok = write(root + QStringLiteral("/settings/settings.json"),
                    R"({"version_ios":"1.0.0","version_and":"1.0.0","isForceUpdate":"false"})") &&
              write(root + QStringLiteral("/ad/ad_contents.xml"),
                    "<ads><app><id>1</id><load>false</load></app></ads>") &&
              write(root + QStringLiteral("/txt/nags_001/nag_00027.txt"), nagText) &&
              write(root + QStringLiteral("/txt/sens/sen_00027.txt"),
                    QStringLiteral("apple\n\n사과\n\nAn apple a day.").toUtf8()) &&
              write(root + QStringLiteral("/word/word_00027.mp3"), sound) &&
              write(root + QStringLiteral("/nag/nag_00027.mp3"), sound) &&
              write(root + QStringLiteral("/sen/sen_00027.mp3"), sound) &&
              write(root + QStringLiteral("/.build-state.json"), R"({"outputs":[]})") &&
              write(base + QStringLiteral("/outside.txt"), SECRET_MARK) &&
              write(base + QStringLiteral("/outside.mp3"), SECRET_MARK) &&
              write(base + QStringLiteral("/outside-dir/x.txt"), SECRET_MARK);
    // Links out of the root, and one that stays inside.
    ok = ok &&
         QFile::link(base + QStringLiteral("/outside.txt"),
                     root + QStringLiteral("/txt/escape.txt")) &&
         QFile::link(base + QStringLiteral("/outside-dir"), root + QStringLiteral("/txt/outdir")) &&
         QFile::link(base + QStringLiteral("/outside.mp3"),
                     root + QStringLiteral("/word/word_00099.mp3")) &&
         QFile::link(root + QStringLiteral("/txt/nags_001/nag_00027.txt"),
                     root + QStringLiteral("/txt/alias.txt")) &&
         QFile::link(QStringLiteral("../word"), root + QStringLiteral("/txt/wlink")) &&
         QFile::link(QStringLiteral("word_00027.mp3"),
                     root + QStringLiteral("/word/word_00050.mp3"));
    // False also when the tree was built here before, since a link is not made over an existing
    // name.
    return ok;
}

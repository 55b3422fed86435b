/*
 * Starts the builder as a child process, collects its exit code and merged output, and lays out
 * source folders for it to read. A fixture's make() has to come first: it sets the folder that the
 * writing methods resolve paths against, and creates course/ in it. Rows made by row() are valid,
 * so a test can spoil one and write it through line() and writeCourse().
 */
#include "BuilderRun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

BuilderRun BuilderRun::run(const QStringList &arguments, const QStringList &environment,
                           int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Splits at the first "=" only, so "A=b=c" sets A to "b=c"; an entry replaces the inherited
    // variable of that name.
    for (const QString &kv : environment)
        env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(COURSEBUILDER_BIN), arguments);
    BuilderRun r;
    // A process that failed to start ends up here too. The second wait reaps the killed child
    // before its output is read, and exitCode keeps its -1.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = QString::fromUtf8(p.readAll());
        return r;
    }
    // After a crash exitCode() has no meaning, so a crash is reported as -1 as well.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(p.readAll());
    return r;
}

namespace {

bool copyFolder(const QString &from, const QString &to, const QStringList &filters)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QString &name : source.entryList(filters, QDir::Files)) {
        // QFile::copy refuses to overwrite, so an older copy has to go first.
        QFile::remove(QDir(to).filePath(name));
        if (!QFile::copy(source.filePath(name), QDir(to).filePath(name)))
            return false;
    }
    return true;
}

} // namespace

bool CourseFixture::make(const QString &folder, bool withCourse)
{
    dir = folder;
    const QDir content(QStringLiteral(VEMBRIK_CONTENT_DIR));
    return copyFolder(content.filePath(u"settings"_qs), QDir(dir).filePath(u"settings"_qs),
                      {u"*.json"_qs}) &&
           copyFolder(content.filePath(u"ad"_qs), QDir(dir).filePath(u"ad"_qs),
                      {u"*.xml"_qs, u"*.svg"_qs, u"*.png"_qs}) &&
           (withCourse ? copyFolder(content.filePath(u"course"_qs),
                                    QDir(dir).filePath(u"course"_qs), {u"*.jsonl"_qs})
                       : QDir().mkpath(QDir(dir).filePath(u"course"_qs)));
}

QJsonObject CourseFixture::row(int index)
{
    static const QStringList words = {u"apple"_qs, u"river"_qs, u"green"_qs, u"music"_qs,
                                      u"window"_qs};
    // The words repeat after five: row 5 is "apple" again, so a longer course has to rename its
    // rows to stay free of duplicates.
    const QString word = words.at(index % words.size());
    return QJsonObject{
        {u"index"_qs, index},
        {u"lesson"_qs, index / 40 + 1},
        {u"word"_qs, word},
        {u"ko"_qs, u"뜻 %1"_qs.arg(index)},
        {u"explain"_qs, u"%1는 자주 쓰는 말이에요. 소리 내어 읽어 보세요."_qs.arg(word)},
        {u"related"_qs, QJsonArray{u"one"_qs, u"two"_qs}},
        {u"examples"_qs, QJsonArray{QJsonObject{{u"en"_qs, u"I like the %1."_qs.arg(word)},
                                                {u"ko"_qs, u"나는 그것이 좋다."_qs}},
                                    QJsonObject{{u"en"_qs, u"Say %1 again"_qs.arg(word)},
                                                {u"ko"_qs, u"다시 말해 봐."_qs}}}}};
}

QByteArray CourseFixture::line(const QJsonObject &row)
{
    return QJsonDocument(row).toJson(QJsonDocument::Compact);
}

QString CourseFixture::courseFile() const
{
    return QDir(dir).filePath(u"course/lessons.jsonl"_qs);
}

bool CourseFixture::writeCourse(const QList<QByteArray> &lines) const
{
    const QDir course(QDir(dir).filePath(u"course"_qs));
    // Copied course files would otherwise add their rows to the new ones.
    for (const QString &name : course.entryList({u"*.jsonl"_qs}, QDir::Files))
        QFile::remove(course.filePath(name));
    // The last row ends in a line feed too, while an empty list gives an empty file and not one
    // blank line.
    return writeFile(u"course/lessons.jsonl"_qs,
                     lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n');
}

bool CourseFixture::writeFile(const QString &relativePath, const QByteArray &data) const
{
    QFile f(QDir(dir).filePath(relativePath));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

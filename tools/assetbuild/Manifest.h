#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// One picture of the art manifest: where its SVG is and what it becomes.
struct ManifestEntry
{
    enum class Group { Atlas, Image, AtlasCat, Embed, Spinner, Movie };

    QString name;
    Group group = Group::Image;
    QString svg; // relative to the art folder
    double width = 0;
    double height = 0;
    QRectF slice; // nine-slice centre in design units
    bool hasSlice = false;
    QString note;
    int line = 0; // line in the manifest, for messages

    static QString groupName(Group group);
};

// Reads the tab-separated manifest (header line: name, group, svg, width, height, slice, note).
// Every faulty row is reported with its line number; rows that parse are kept.
class ManifestReader
{
public:
    bool read(const QString &path);
    bool parse(const QByteArray &data);

    const QList<ManifestEntry> &entries() const { return _entries; }
    const QStringList &errors() const { return _errors; }

private:
    void error(int line, const QString &message);
    bool parseRow(int line, const QStringList &cells, ManifestEntry &entry);

    QString _fileName = QStringLiteral("manifest");
    QList<ManifestEntry> _entries;
    QStringList _errors;
};

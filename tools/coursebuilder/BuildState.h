#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// What the last build made: for each output (path relative to the tree) the
// hash of the inputs it was made from, and the pronunciations asked of the
// synthesiser. Kept beside the tree so that the next build remakes only what
// changed.
class BuildState
{
public:
    static inline const QString FILE_NAME = QStringLiteral(".build-state.json");

    // A missing file is an empty state; an unreadable one too, with a warning.
    void load(const QString &path, QString *warning);
    bool save(QString *error) const;

    QString hashOf(const QString &relativePath) const { return _outputs.value(relativePath); }
    void setHash(const QString &relativePath, const QString &hash);
    void forget(const QString &relativePath) { _outputs.remove(relativePath); }

    // Pronunciations are valid for one synthesiser version only.
    void useSynthesiser(const QString &signature);
    QString pronunciation(const QString &word) const { return _ipa.value(word); }
    void setPronunciation(const QString &word, const QString &ipa) { _ipa.insert(word, ipa); }

    // One digest of what every output under the folders was made from: it
    // changes whenever a text or a sound of the course does.
    QString contentDigest(const QStringList &folders) const;

    // SHA-256 of the parts, each length-prefixed so that no two lists collide.
    static QString digest(const QStringList &parts);

private:
    QString _path;
    QHash<QString, QString> _outputs;
    QString _synthesiser;
    QHash<QString, QString> _ipa;
};

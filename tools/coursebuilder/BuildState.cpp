/*
 * Keeps the record of a build in a JSON file and computes the digests that outputs are compared
 * by. load() has to come first, as it sets the path that save() writes to and drops whatever was
 * held. useSynthesiser() follows it, so that the signature from the file is compared with the
 * current one.
 */
#include "BuildState.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// Written into the file and compared by load(). Raising it makes older records count as foreign,
// so everything is built again.
const int FORMAT = 1;
}

void BuildState::load(const QString &path, QString *warning)
{
    _path = path;
    _outputs.clear();
    _ipa.clear();
    _synthesiser.clear();
    QFile f(path);
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        *warning =
            QStringLiteral("cannot read %1 (%2); building everything").arg(path, f.errorString());
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    const QJsonObject o = doc.object();
    // Broken JSON gives a null document, and a missing format reads as 0, so both end here with an
    // empty state.
    if (!doc.isObject() || o.value(u"format").toInt() != FORMAT) {
        *warning = QStringLiteral("%1 is not a build state of this builder; building everything")
                       .arg(path);
        return;
    }
    const QJsonObject outputs = o.value(u"outputs").toObject();
    for (auto it = outputs.begin(); it != outputs.end(); ++it)
        _outputs.insert(it.key(), it.value().toString());
    _synthesiser = o.value(u"synthesiser").toString();
    const QJsonObject ipa = o.value(u"pronunciations").toObject();
    for (auto it = ipa.begin(); it != ipa.end(); ++it)
        _ipa.insert(it.key(), it.value().toString());
}

bool BuildState::save(QString *error) const
{
    QJsonObject outputs;
    for (auto it = _outputs.begin(); it != _outputs.end(); ++it)
        outputs.insert(it.key(), it.value());
    QJsonObject ipa;
    for (auto it = _ipa.begin(); it != _ipa.end(); ++it)
        ipa.insert(it.key(), it.value());
    const QJsonObject o{{QStringLiteral("format"), FORMAT},
                        {QStringLiteral("outputs"), outputs},
                        {QStringLiteral("synthesiser"), _synthesiser},
                        {QStringLiteral("pronunciations"), ipa}};
    // QSaveFile writes to a temporary file and replaces the old one at commit(), so a failed write
    // leaves the previous record whole.
    QSaveFile f(_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(_path, f.errorString());
        return false;
    }
    return true;
}

void BuildState::setHash(const QString &relativePath, const QString &hash)
{
    _outputs.insert(relativePath, hash);
}

void BuildState::useSynthesiser(const QString &signature)
{
    // Only the pronunciations are dropped; the hashes of the outputs stay.
    if (signature != _synthesiser)
        _ipa.clear();
    _synthesiser = signature;
}

QString BuildState::digest(const QStringList &parts)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString &p : parts) {
        const QByteArray b = p.toUtf8();
        // The size is counted in UTF-8 bytes. The lists "ab", "c" and "a", "bc" give 2:ab1:c and
        // 1:a2:bc, where plain joining would give abc for both.
        h.addData(QByteArray::number(b.size()) + ':');
        h.addData(b);
    }
    return QString::fromLatin1(h.result().toHex());
}

QString BuildState::contentDigest(const QStringList &folders) const
{
    QStringList paths;
    for (auto it = _outputs.cbegin(); it != _outputs.cend(); ++it) {
        const QString top = it.key().section(QLatin1Char('/'), 0, 0);
        if (folders.contains(top))
            paths.append(it.key());
    }
    // QHash has no fixed order, so without sorting the same record could give another digest in
    // the next run.
    paths.sort();
    QStringList parts;
    for (const QString &path : std::as_const(paths))
        parts << path << _outputs.value(path);
    return digest(parts);
}

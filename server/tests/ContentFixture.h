#pragma once

#include <QByteArray>
#include <QString>

// A small content tree for the server tests, with files and links that try to
// lead out of it or round the signed folders (txt/wlink -> ../word,
// word/word_00050.mp3 -> word_00027.mp3), and a hidden build state file.
struct ContentFixture
{
    QString root;
    QByteArray sound;   // word/word_00027.mp3, nag/nag_00027.mp3, sen/sen_00027.mp3
    QByteArray nagText; // txt/nags_001/nag_00027.txt

    static inline const QByteArray SECRET_MARK = "TOP-SECRET-OUTSIDE";

    // Builds the tree at base/rootName; the escape targets lie in base.
    bool make(const QString &base, const QString &rootName = QStringLiteral("content"));
};

#pragma once

#include "BuildOptions.h"
#include "BuildState.h"
#include "CourseRow.h"
#include "JobPool.h"
#include "Pronouncer.h"
#include "SpeechTools.h"

#include <QList>
#include <QString>

// One build: check the source, then make the texts, the sounds and the
// server's control files that are missing or out of date.
class CourseBuilder
{
public:
    explicit CourseBuilder(const BuildOptions &options);

    // Returns the process exit code (BuildOptions::OK, ...).
    int run();

    // Where a word's content files lie in the tree, named as the app names them.
    enum class Output { NagText, SentenceText, WordSound, NagSound, SentenceSound };
    static QString relativePath(Output kind, int idxWord);

private:
    struct Planned
    {
        QString path; // relative to the tree
        QString hash;
        JobPool::Job job;
    };

    bool needsMaking(const QString &path, const QString &hash) const;
    QString pronunciationOf(const CourseRow &row) const;
    QString pronunciationInput(const CourseRow &row) const;

    static QString pronunciationKey(const CourseRow &row);
    bool makePronunciations();
    bool makeTexts();
    bool makeSounds();
    bool speakEnglish(const QList<SpeechTools::Speech> &speech);
    // Runs the planned jobs and records the made ones; false if any failed.
    bool runPlanned(const QString &label, const QList<Planned> &planned, int *made);
    bool saveState();
    // Says which related words of the built rows lead to no dictionary page.
    void reportRelatedWithoutPage(const QList<CourseRow> &course) const;
    void removeLeftovers() const;

    BuildOptions _options;
    QList<CourseRow> _rows; // the rows to build, by word index
    BuildState _state;
    SpeechTools _tools;
    Pronouncer _pronouncer;
    JobPool _pool;
    QString _scratchDir;
    int _textsMade = 0;
    int _soundsMade = 0;
    int _textsTotal = 0;
    int _soundsTotal = 0;
};

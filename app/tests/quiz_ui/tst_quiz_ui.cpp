/*
 * Plays the lesson quiz through the running app and compares what is on the screen with the quiz
 * object, the database and the served content. The course is built once, in initTestCase; a test
 * then gets its own AppDriver from init, and startOnStudyRoom copies the content, seeds the stores
 * and starts server and app in that order. From there openQuiz taps into the quiz and answer plays
 * one question as far as the answer view, leaving the tap on btnNext to the caller. The checks
 * inside these helpers leave just the helper when they fail, so a caller has to stop by itself
 * before it goes on.
 */
#include "AppDriver.h"
#include "ScreenAudit.h"
#include "UiQuery.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/QuizSoundChannel.h"
#include "manager/StudyItemManager.h"
#include "utils/ProcessIndicator.h"
#include "utils/ShuffleArray.h"
#include "view/container/PopUpManager.h"
#include "view/container/QuizResultDialog.h"
#include "view/fx/ToastQueue.h"
#include "view/renderer/QuizChoiceList.h"
#include "view/screens/MainScreen.h"
#include "view/screens/QuizScreen.h"

#include <QAudioOutput>
#include <QDirIterator>
#include <QFile>
#include <QMediaPlayer>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using M = MainScreen;

namespace {

// 1023 is 2^10 - 1, ten one bits; seed writes it as the progress of each of the lesson's four
// sets.
constexpr int ALL_ITEMS = 1023;

} // namespace

using UiQuery::childNamed;
using UiQuery::copyTree;

// The lesson quiz as the learner plays it: the real app offscreen against the
// content server serving lesson 1 of the sample course, sounds included.
class TestQuizUi : public QObject
{
    Q_OBJECT

private:
    // Built once and shared by the tests, which copy from it into the driver's content root. A
    // test that needs damaged content changes its copy, never this folder.
    QTemporaryDir _course;
    // Replaced in init and dropped in cleanup, so items and screens found through it belong to one
    // test.
    std::unique_ptr<AppDriver> _driver;
    // Exists from the start because init clears it before any app has run; startOnStudyRoom puts a
    // new log in its place once the study room is up.
    std::unique_ptr<ToastLog> _toasts = std::make_unique<ToastLog>();

    // The lesson's four sets studied, every quiz row of its month at 0, and
    // the lesson restored at start.
    void seed(int lesson)
    {
        // Four lessons make a month, so integer division gives the month: lesson index 9 is in
        // month 2, as that month's second lesson (9 % 4 = 1).
        const int month = lesson / 4;
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setDidMigrate(true);
        LocalSaveData::setLatestStudyLesson(lesson);
        LocalSaveData::setLatestStudyMonth(month);
        LocalSaveData::close();
        AppDB db;
        // A failed QVERIFY returns from seed alone, which is why the helpers that use it return
        // void and why their callers have to look at the test's state.
        QVERIFY(db.isOpen());
        // A new file already holds month 0's first row.
        for (int day = month == 0 ? 1 : 0; day < 16; ++day)
            db.insertProgressData(month, day);
        // One row for each of the month's four lessons, so a finished quiz finds a row to update
        // and storedScore finds one to read.
        for (int s = 0; s < 4; ++s)
            db.insertQuizData(month, s, 0);
        // A month has 16 sets, four to a lesson. Lesson 0 marks sets 0 to 3; lesson index 9 gives
        // (9 % 4) * 4 = 4 and marks sets 4 to 7 of month 2.
        for (int set = 0; set < 4; ++set)
            db.updateProgressData(month, (lesson % 4) * 4 + set, ALL_ITEMS, 1, 0);
    }

    // Reads through an AppDB of its own, so the answer comes from the store and not from what the
    // app holds in memory. It takes the first row of the month, which for month 0 is the quiz of
    // lesson index 0.
    int storedScore(int month = 0)
    {
        AppDB db;
        // Stays -1 when the query hands over no rows, which tells a failed read from a stored
        // score of 0.
        int score = -1;
        db.selectDataAtMonth(AppDB::QUIZ_TABLE, month, [&](const AppDB::Rows &rows) {
            if (rows)
                score = rows->first().value(QStringLiteral("score")).toInt();
        });
        return score;
    }

    // Takes the lesson as an index from 0, so 9 opens lesson 10. Content and study record must be
    // in place before the app starts, because the app restores the lesson from them.
    void startOnStudyRoom(int lesson = 0)
    {
        QVERIFY(copyTree(_course.path() + "/txt", _driver->contentRoot() + "/txt"));
        QVERIFY(copyTree(_course.path() + "/sen", _driver->contentRoot() + "/sen"));
        seed(lesson);
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        _toasts = std::make_unique<ToastLog>();
    }

    // Reaches the C++ object behind the quiz view through the view's backend property. Gives null
    // while the quiz is not on screen, so code that polls has to test it first.
    QuizScreen *quiz() const
    {
        QQuickItem *view = _driver->find(M::QUIZ_SCREEN);
        return view ? qobject_cast<QuizScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    // Expects the study room on screen. Waits for the questions and then for the spinner to go,
    // since the spinner keeps the screen's buttons from taking taps.
    void openQuiz()
    {
        QVERIFY(_driver->tap("btnTest"));
        QVERIFY(_driver->waitForScreen(M::QUIZ_SCREEN));
        // quiz() is asked again on each poll because the view may not have its object yet when the
        // screen first shows.
        QVERIFY(_driver->waitFor([this] { return quiz() && quiz()->loaded(); }, 20000));
        QVERIFY(_driver->waitFor([] { return !ProcessIndicator::shared()->visible(); }));
    }

    // The row whose text is the right answer, or one that is not.
    int rowOf(bool right) const
    {
        const QStringList choices = quiz()->choices()->choices();
        for (int row = 0; row < choices.size(); ++row) {
            // Comparing the match with the wish serves both cases: with right true the first equal
            // row is taken, with right false the first row that differs. No such row gives -1.
            if ((choices.at(row) == quiz()->rightAnswer()) == right)
                return row;
        }
        return -1;
    }

    // Scrolls the list to the row, as the learner would, and taps it.
    bool tapChoice(int row)
    {
        // The list is gone while an answer is on show; the tap then reports false instead of
        // working on a null item.
        QQuickItem *list = _driver->find("choiceList");
        if (!list)
            return false;
        // ListView.Contain
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 3));
        // A ListView creates items just for rows in or near its visible part, so the row may need
        // a moment to appear after the scroll.
        if (!_driver->waitForItem(QStringLiteral("choice%1").arg(row), 1000))
            return false;
        return _driver->tap(QStringLiteral("choice%1").arg(row));
    }

    // Needs the study room on screen, where btnTest lives. The label is empty for a score of 0 and
    // otherwise reads like 60점.
    QString testButtonLabel() const
    {
        return childNamed(_driver->find("btnTest"), "testLabel")->property("text").toString();
    }

    // Picks a row and checks it, as the learner does, and compares what shows.
    void answer(bool right, const QString &screenshot = QString())
    {
        QuizScreen *q = quiz();
        // A copy, taken before the check button is tapped, so that the answer text is compared
        // with the question that was asked.
        const QuizScreen::Question question = q->questions().at(q->currentQuestion());
        const int row = rowOf(right);
        QVERIFY(row >= 0);
        QVERIFY(tapChoice(row));
        // Proves that the tap reached the intended row before anything is judged; a scroll that
        // had not settled would show up here.
        QCOMPARE(q->choices()->selected(), row);
        QVERIFY(_driver->tap("btnCheck"));
        QVERIFY(q->answered());
        QQuickItem *mark = _driver->find("quizMark");
        QVERIFY(mark);
        // The mark starts at 0.8 and fades within about a second, so this has to run straight
        // after the tap on btnCheck.
        QVERIFY(mark->opacity() > 0.5);
        QCOMPARE(mark->property("source").toUrl().toString(),
                 QStringLiteral("image://assets/") + (right ? "right" : "wrong"));
        QCOMPARE(_driver->text("answerText"), question.trans + "\n\n" + question.content);
        // Question and answer views take each other's place. After this the caller must tap
        // btnNext before tapChoice can find a list again.
        QVERIFY(_driver->find("btnSentence") && _driver->find("btnNext"));
        QVERIFY(!_driver->find("btnCheck") && !_driver->find("choiceList"));
        if (!screenshot.isEmpty())
            _driver->screenshot(screenshot);
    }

private slots:
    void initTestCase()
    {
        // Lesson 1, lesson 10 with the course's longest translation, and
        // (texts only) lessons 13 and 14 with its longest and widest headwords.
        const QList<QStringList> runs = {
            {"--words", "0-39"}, {"--words", "360-399"}, {"--words", "480-559", "--no-sounds"}};
        // The runs write into the same folder and add up. With 40 words to a lesson, words 360-399
        // are lesson index 9 (9 * 40 = 360), and 480-559 are indices 12 and 13.
        for (const QStringList &run : runs) {
            QProcess builder;
            // Error output joins the normal output, so that the readAll below shows the builder's
            // complaint when a run fails.
            builder.setProcessChannelMode(QProcess::MergedChannels);
            builder.start(QStringLiteral(COURSEBUILDER_BIN),
                          QStringList{"--source", QStringLiteral(VEMBRIK_CONTENT_DIR), "--out",
                                      _course.path(), "--jobs", "2"} +
                              run);
            QVERIFY(builder.waitForFinished(120000));
            QVERIFY2(builder.exitCode() == 0, builder.readAll().constData());
        }
    }

    // Runs before each test, and before each data row, so two rows never share an app, a content
    // root or a database.
    void init()
    {
        _toasts->clear();
        // A fixed seed gives the same question and choice order on each run, which keeps the
        // screenshots comparable and the test for random order repeatable.
        ShuffleArray::seed(1225);
        _driver = std::make_unique<AppDriver>();
        _driver->setWindowSize(QSize(1080, 1920));
    }
    void cleanup()
    {
        // The app goes first, so it cannot shuffle once more after the generator has been put back
        // to a system seed.
        _driver.reset();
        ShuffleArray::seedFromSystem();
    }

    // A question is worth 100 / 40 = 2.5 points: 40 right give 100, and 21 right give 52.5, which
    // has to come out as 53. The second row thus covers the rounding as well as the other comment.
    void wholeQuiz_data()
    {
        QTest::addColumn<int>("rightAnswers");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("comment");
        QTest::addRow("all right") << 40 << 100 << AppSettings::PERPECT_QUIZ_SCORE;
        QTest::addRow("21 right") << 21 << 53 << AppSettings::NOT_ENOUGH_QUIZ_SCORE;
    }
    // Follows one score all the way: counted in the quiz, shown in the result panel, stored in the
    // database, then shown on the study room's button and in the month list.
    void wholeQuiz()
    {
        QFETCH(int, rightAnswers);
        QFETCH(int, score);
        QFETCH(QString, comment);
        STEP(startOnStudyRoom());
        STEP(openQuiz());
        QuizScreen *q = quiz();
        QCOMPARE(q->firstWordIndex(), 0);
        QCOMPARE(q->questions().size(), 40);
        QCOMPARE(q->scorePoint(), 2.5);
        // Every word of the lesson once, as its sentence text on the server gives it.
        QSet<int> positions;
        for (const QuizScreen::Question &question : q->questions()) {
            // A question's position counts from the lesson's first word. It serves as a
            // course-wide word index here just because firstWordIndex is 0 for this lesson.
            positions.insert(question.position);
            QFile file(_course.path() + "/" + ContentPaths::senTextPath(question.position));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const StudyItem item =
                StudyItemManager::extractStudyItem(QString::fromUtf8(file.readAll()));
            QCOMPARE(question.title, item.title);
            QCOMPARE(question.trans, item.trans);
            QCOMPARE(question.content, item.content);
        }
        // The set drops duplicates, so 40 entries from 40 questions mean that no word is asked
        // twice and none is left out.
        QCOMPARE(positions.size(), 40);
        // Shown in random order, not in lesson order.
        QVERIFY(q->questions().first().position != 0 || q->questions().at(1).position != 1);

        for (int n = 0; n < 40; ++n) {
            QCOMPARE(q->currentQuestion(), n);
            // The title counts from 1 while currentQuestion counts from 0: n = 0 reads 1 / 40.
            QCOMPARE(q->title(), QStringLiteral(" 문제풀기  -  %1 / 40").arg(n + 1));
            QCOMPARE(_driver->text("questionText"), q->questions().at(n).title);
            // Model and view are asked separately, since a list still bound to the previous
            // question's choices could show another number of rows.
            QCOMPARE(q->choices()->rowCount(), 5);
            QCOMPARE(_driver->find("choiceList")->property("count").toInt(), 5);
            if (n == 0) {
                _driver->screenshot(QStringLiteral("quiz-question"));
                // Check with nothing picked does nothing.
                QVERIFY(_driver->tap("btnCheck"));
                QVERIFY(!q->answered());
                // A second pick replaces the first.
                QVERIFY(tapChoice(0));
                QVERIFY(tapChoice(1));
                QCOMPARE(q->choices()->selected(), 1);
            }
            // The right answers come first: with 21 wanted, n = 0 to 20 are answered right and n =
            // 21 to 39 wrong. The picture is taken once, in the row with all answers right.
            answer(n < rightAnswers, n == 0 && rightAnswers == 40 ? "quiz-answer" : QString());
            // A failure inside answer ends that helper only; without this the loop would go on
            // tapping through a quiz in an unknown state.
            if (QTest::currentTestFailed())
                return;
            if (n == 0) {
                // The mark fades out within about 1 s, then hides, ready at 0.8 again.
                QPointer<QQuickItem> mark = _driver->find("quizMark");
                QVERIFY(mark);
                // Half a second is well inside the fade: the mark must still be visible but
                // already below its starting 0.8.
                QTest::qWait(500);
                QVERIFY(mark->isVisible() && mark->opacity() < 0.8);
                QVERIFY(_driver->waitFor([&] { return !mark->isVisible(); }, 1500));
                QCOMPARE(mark->opacity(), 0.8);
            }
            // The count rises with the right answers and then stands still: for 21 wanted, n = 20
            // gives 21 and n = 30 gives 21 as well.
            QCOMPARE(q->rightAnswers(), qMin(n + 1, rightAnswers));
            QVERIFY(_driver->tap("btnNext"));
        }

        // The tap on btnNext after question 40 opens the result panel instead of another question.
        QVERIFY(_driver->waitForItem("quizResultConfirm"));
        // The panel slides in, so its place can be measured only after the slide; 100 ms are added
        // as leeway.
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        QCOMPARE(q->currentScore(), score);
        QCOMPARE(_driver->text("quizResultScore"), QStringLiteral("%1점").arg(score));
        QCOMPARE(_driver->text("quizResultComment"), comment);
        QCOMPARE(_driver->text("popUpTitle"), QStringLiteral("테스트완료"));
        // The 520 x 610 panel at rest in the centre.
        QQuickItem *panel = _driver->find("quizResultDialog");
        QVERIFY(panel);
        // Measured in the stage's own coordinates, so the scale that fits the stage into the 1080
        // x 1920 window drops out of the numbers.
        QCOMPARE(panel->mapRectToItem(_driver->find("stage"),
                                      QRectF(0, 0, panel->width(), panel->height())),
                 QRectF(60, (AppSettings::height - 610) / 2, 520, 610));
        // The score is already in the database while the panel is still open; storing it does not
        // depend on the confirm button.
        QCOMPARE(storedScore(), score);
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        _driver->screenshot(QStringLiteral("quiz-result-%1").arg(score));

        // The confirm button reacts once.
        QPointer<QuizResultDialog> dialog = q->resultDialog();
        // Held in a QPointer because confirming may delete the dialog; the second press below is
        // made only if it is still there.
        QVERIFY(dialog);
        QSignalSpy closed(dialog.data(), &QuizResultDialog::closed);
        QVERIFY(_driver->tap("quizResultConfirm"));
        if (dialog)
            dialog->pressConfirm();
        // The tap and the direct second press together must emit closed once, otherwise the way
        // back to the study room would be taken twice.
        QCOMPARE(closed.size(), 1);
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(testButtonLabel(), QStringLiteral("%1점").arg(score));

        QVERIFY(_driver->tap("btnLessonList"));
        QVERIFY(_driver->waitForScreen(M::MONTH_LIST_SCREEN));
        QVERIFY(_driver->waitForItem("lessonRow0"));
        const QString row =
            childNamed(_driver->find("lessonRow0"), "lessonRowText")->property("text").toString();
        // The row's text holds more than the score, so just its end is compared, and the whole
        // text is printed on failure.
        QVERIFY2(row.endsWith(QStringLiteral("%1점").arg(score)), qPrintable(row));
    }

    // Plays a quiz worse than the stored result. The panel reports the new 5 points, while the
    // database row and the study room's button keep 60.
    void lowerScoreKeepsTheBest()
    {
        STEP(startOnStudyRoom());
        {
            // The braces end this AppDB's life before the app is stopped and started again on the
            // same file.
            AppDB db;
            db.updateQuizData(0, 0, 60);
        }
        // The study room read 0 before the write: show the stored row.
        _driver->stopApp();
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(testButtonLabel(), QStringLiteral("60점"));
        STEP(openQuiz());
        for (int n = 0; n < 40; ++n) {
            // Two right answers, n = 0 and 1, make 2 * 2.5 = 5 points, far below the stored 60.
            answer(n < 2);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(_driver->tap("btnNext"));
        }
        QVERIFY(_driver->waitForItem("quizResultConfirm"));
        QCOMPARE(_driver->text("quizResultScore"), QStringLiteral("5점"));
        QCOMPARE(storedScore(), 60);
        // The confirm button moves with the panel, so the tap waits until the slide is over.
        QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        QVERIFY(_driver->tap("quizResultConfirm"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(testButtonLabel(), QStringLiteral("60점"));
    }

    // Checks the order of the two sounds after an answer: the effect runs to its end first, and
    // the sentence starts by itself afterwards.
    void sentencePlaysAfterTheEffect()
    {
        STEP(startOnStudyRoom());
        STEP(openQuiz());
        QuizSoundChannel *sound = quiz()->soundChannel();
        // Both spies are set up before the answer is given, since a signal sent before a spy
        // exists is lost to it.
        QSignalSpy started(sound, &QuizSoundChannel::sentenceStarted);
        QSignalSpy effectDone(sound, &QuizSoundChannel::effectFinished);
        STEP(answer(true));
        QVERIFY(sound->effectPlaying());
        // The right-answer effect plays to its end, at full volume.
        QMediaPlayer *effect = nullptr;
        // The channel's players are its QObject children; the one for the effect is known by the
        // file it has loaded.
        for (QMediaPlayer *player : sound->findChildren<QMediaPlayer *>()) {
            if (player->source().fileName() == QStringLiteral("right_answer_eff.wav"))
                effect = player;
        }
        QVERIFY(effect);
        QCOMPARE(effect->audioOutput()->volume(), 1.0f);
        // The signal may have come already, and wait would then sit out its time for a second one.
        // The count is therefore looked at first.
        QVERIFY(effectDone.size() == 1 || effectDone.wait(5000));
        // EndOfMedia tells an effect that played to its end from one that was stopped halfway,
        // which effectFinished alone would not show.
        QCOMPARE(effect->mediaStatus(), QMediaPlayer::EndOfMedia);
        QCOMPARE(effect->error(), QMediaPlayer::NoError);
        // Streamed from its signed URL once the effect is over, button dimmed meanwhile.
        QVERIFY(started.size() == 1 || started.wait(15000));
        QVERIFY(!sound->effectPlaying());
        QVERIFY(sound->sentencePlaying());
        QCOMPARE(_driver->find("btnSentence")->opacity(), 0.5);
        // The button stays dimmed for as long as the sentence is active, so the full opacity below
        // is due only after this wait.
        QVERIFY(_driver->waitFor([&] { return !sound->sentenceActive(); }, 20000));
        QCOMPARE(_driver->find("btnSentence")->opacity(), 1.0);
        // Nothing of it was stored.
        const QString path = ContentPaths::senSoundPath(quiz()->firstWordIndex() +
                                                        quiz()->questions().first().position);
        QVERIFY(!QFile::exists(AppSettings::storageRoot() + "/" + path));
        // The button plays it again.
        QVERIFY(_driver->tap("btnSentence"));
        QVERIFY(started.wait(15000));
        // One start came after the effect and one from the button; a higher count would mean that
        // a single press started the sound twice.
        QCOMPARE(started.size(), 2);
    }

    // Two moments at which the learner can move on: before the signed URL has come back, and after
    // it has come but before the sound starts.
    void nextWhileSentenceLoads_data()
    {
        QTest::addColumn<bool>("urlArrived");
        QTest::addRow("signed URL pending") << false;
        QTest::addRow("sound loading") << true;
    }
    void nextWhileSentenceLoads()
    {
        QFETCH(bool, urlArrived);
        STEP(startOnStudyRoom());
        STEP(openQuiz());
        QuizScreen *q = quiz();
        QuizSoundChannel *sound = q->soundChannel();
        QSignalSpy started(sound, &QuizSoundChannel::sentenceStarted);
        QSignalSpy active(sound, &QuizSoundChannel::sentenceActiveChanged);
        answer(true);
        // Requests the sentence right after the answer. In the first row nothing is waited for, so
        // the request is still on its way when btnNext is tapped.
        q->pressSentence();
        if (urlArrived) {
            // sentenceActive turns true when the URL has arrived, before sentenceStarted; the
            // count of 0 below shows that the sound is still loading.
            QVERIFY(active.wait(10000));
            QVERIFY(sound->sentenceActive());
            QCOMPARE(started.size(), 0);
        }
        QVERIFY(_driver->tap("btnNext"));
        QCOMPARE(q->currentQuestion(), 1);
        // Moving on must drop the pending sentence at once, not when its reply comes in.
        QVERIFY(!sound->sentenceActive());
        // Neither on the new question nor later.
        QTest::qWait(3000);
        // The 3 seconds before this give a late reply time to arrive; it must not start a sound
        // over the second question.
        QCOMPARE(started.size(), 0);
        QVERIFY(!sound->sentencePlaying());
        QCOMPARE(_driver->find("btnCheck")->opacity(), 1.0);
    }

    // Leaves on the fourth question, with the answer view open and the effect just started. Score,
    // study list, pop-ups and sound must all be as if no quiz had been played.
    void backMidQuizSavesNothing()
    {
        STEP(startOnStudyRoom());
        STEP(openQuiz());
        for (int n = 0; n < 3; ++n) {
            answer(true);
            if (QTest::currentTestFailed())
                return;
            QVERIFY(_driver->tap("btnNext"));
        }
        answer(true);
        // Fetched while the quiz is on screen; after the way back only the spy is read, not the
        // channel.
        QuizSoundChannel *sound = quiz()->soundChannel();
        QSignalSpy started(sound, &QuizSoundChannel::sentenceStarted);
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(storedScore(), 0);
        // StudyData keeps the scores in memory beside the database, so both are checked: a score
        // left here would show on the button until the next start.
        QCOMPARE(StudyData::quizTblData().at(0).score, 0);
        QCOMPARE(testButtonLabel(), QString());
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(started.size(), 0);

        // The header's back button does the same from the first question.
        STEP(openQuiz());
        QVERIFY(_driver->tap("quizBack"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(storedScore(), 0);
    }

    void longestTranslationFits()
    {
        // Lesson 10 (month 2, quiz 1) holds the longest translation of the course.
        STEP(startOnStudyRoom(9));
        STEP(openQuiz());
        QuizScreen *q = quiz();
        QCOMPARE(q->firstWordIndex(), 360);
        // Only a strictly longer text replaces the current one, so of two equally long
        // translations the first in question order stays.
        QString longest;
        for (const QuizScreen::Question &question : q->questions())
            longest = question.trans.size() > longest.size() ? question.trans : longest;
        QCOMPARE(longest, QStringLiteral("놀다, (경기를) 하다, 연주하다"));
        // Answers wrong until the wanted word is asked. The loop ends because the text was taken
        // from these same questions.
        while (q->rightAnswer() != longest) {
            STEP(answer(false));
            QVERIFY(_driver->tap("btnNext"));
        }
        const int row = rowOf(true);
        QQuickItem *list = _driver->find("choiceList");
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, row), Q_ARG(int, 3));
        QVERIFY(_driver->waitForItem(QStringLiteral("choice%1").arg(row)));
        QQuickItem *rowItem = _driver->find(QStringLiteral("choice%1").arg(row));
        QQuickItem *label = childNamed(rowItem, QStringLiteral("choiceText%1").arg(row));
        QVERIFY(label);
        // Inside its width (wrapped if need be), and the row tall enough for every line.
        QVERIFY(label->property("contentWidth").toReal() <= label->width());
        // The label's box in the row's coordinates, so that its top and bottom can be held against
        // 0 and the row's height.
        const QRectF inRow =
            label->mapRectToItem(rowItem, QRectF(0, 0, label->width(), label->height()));
        QVERIFY(inRow.top() >= 0 && inRow.bottom() <= rowItem->height());
        // One unit of leeway takes up fractions in the measured text height.
        QVERIFY(label->property("contentHeight").toReal() <= label->height() + 1);
        _driver->screenshot(QStringLiteral("quiz-long-translation"));
        STEP(answer(true));
        QVERIFY(_driver->tap("btnNext"));
        QCOMPARE(storedScore(2), 0);
    }

    // The course's longest headwords, asked and answered: the word inside the
    // question area and clear of the mark, nothing cut or spilling (the
    // longest translation is longestTranslationFits' row).
    void longWordsFit_data()
    {
        // Indices from 0: 12 and 13 are lessons 13 and 14, words 480 to 519 and 520 to 559. These
        // were built without sounds, so nothing here may wait for one.
        QTest::addColumn<int>("lesson");
        QTest::addColumn<QString>("word");
        QTest::addRow("longest headword") << 12 << QStringLiteral("responsibility");
        QTest::addRow("widest headword") << 13 << QStringLiteral("accommodation");
    }
    void longWordsFit()
    {
        QFETCH(int, lesson);
        QFETCH(QString, word);
        STEP(startOnStudyRoom(lesson));
        STEP(openQuiz());
        QuizScreen *q = quiz();
        int guard = 0;
        // The guard lets the loop move on 39 times at most, which ends at index 39, the last of 40
        // questions. A word that is not in the lesson then fails the comparison below instead of
        // running past the list.
        while (q->questions().at(q->currentQuestion()).title.trimmed() != word && ++guard < 40) {
            STEP(answer(false));
            QVERIFY(_driver->tap("btnNext"));
        }
        QCOMPARE(q->questions().at(q->currentQuestion()).title.trimmed(), word);
        QTest::qWait(300);
        _driver->screenshot(QStringLiteral("quiz-%1-question").arg(word));
        QQuickItem *area = _driver->find("questionArea");
        QQuickItem *text = _driver->find("questionText");
        QVERIFY(area && text);
        auto inArea = [area](QQuickItem *item, const QRectF &r) {
            return item->mapRectToItem(area, r);
        };
        const QRectF areaRect(0, 0, area->width(), area->height());
        // The text item can be larger than its letters. contentWidth and contentHeight give the
        // size of the laid out text, which is what must not spill or touch the mark.
        const qreal cw = text->property("contentWidth").toReal();
        const qreal ch = text->property("contentHeight").toReal();
        QVERIFY2(cw <= text->width(),
                 qPrintable(QStringLiteral("%1 wide in %2").arg(cw).arg(text->width())));
        // The text sits centred in its item, so half the spare room lies on each side: 400 wide in
        // an item of 600 starts at 100.
        const QRectF inked =
            inArea(text, QRectF((text->width() - cw) / 2, (text->height() - ch) / 2, cw, ch));
        QVERIFY(areaRect.contains(inked));
        // Looks at the whole window, and again after the answer, because the answer view brings
        // other texts with it.
        QStringList clipped = ScreenAudit::clipProblems(_driver->window());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));

        STEP(answer(true, QStringLiteral("quiz-%1-answer").arg(word)));
        QQuickItem *mark = _driver->find("quizMark");
        const QRectF markRect = inArea(mark, QRectF(0, 0, mark->width(), mark->height()));
        QVERIFY(areaRect.contains(markRect));
        // The word's rectangle was measured before the answer and is used again here, on the
        // footing that the word stays where it was when the mark appears.
        QVERIFY2(!markRect.intersects(inked), qPrintable(word + " under the mark"));
        clipped = ScreenAudit::clipProblems(_driver->window());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("\n")));
        QVERIFY(_driver->tap("btnNext"));
    }

    void missingTextEndsTheLoad()
    {
        // Word 17's sentence text is not on the server.
        const QString missing = ContentPaths::senTextPath(17);
        STEP(startOnStudyRoom());
        // Removed from the served copy after the app is up but before the quiz asks for it. The
        // built course keeps the file, from which it is put back below.
        QVERIFY(QFile::remove(_driver->contentRoot() + "/" + missing));
        QVERIFY(_driver->tap("btnTest"));
        QVERIFY(_driver->waitForScreen(M::QUIZ_SCREEN));
        QVERIFY(_driver->waitFor(
            [this] { return _toasts->contains(QStringLiteral("네트워크 상태를 확인해 주세요.")); },
            15000));
        // One missing text of 40 is enough: the quiz does not open with the 39 words that did
        // arrive, and the question stays empty.
        QVERIFY(!quiz()->loaded());
        QCOMPARE(_driver->text("questionText"), QString());
        // The failed load ends the wait: no spinner holds the screen's own buttons.
        QVERIFY(_driver->waitFor([] { return !ProcessIndicator::shared()->visible(); }));
        _driver->screenshot(QStringLiteral("quiz-text-missing"));

        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(!ProcessIndicator::shared()->visible());
        // The study room takes touches: the quiz opens again, and waits again.
        QVERIFY(_driver->tap("btnTest"));
        // This visit is left again without waiting for its load to end, so the next one also shows
        // that an abandoned load does no harm.
        QVERIFY(_driver->waitForScreen(M::QUIZ_SCREEN));
        // With the text back, the next visit loads the quiz.
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(
            QFile::copy(_course.path() + "/" + missing, _driver->contentRoot() + "/" + missing));
        // The full wait for a loaded quiz after two visits that came to nothing; neither may leave
        // anything behind that blocks this one.
        STEP(openQuiz());
        QCOMPARE(quiz()->questions().size(), 40);
    }
};

// The Q_OBJECT class is defined in this source file, so the generated moc code has to be included
// after it.
QTEST_MAIN(TestQuizUi)
#include "tst_quiz_ui.moc"

/*
 * Tests the loading of a quiz's sentence texts and the helpers around it: splitting a text into
 * its fields, building file names and building content paths. The loading tests give
 * StudyItemManager a first word and a count, and let it fetch the texts one after another from
 * ContentFixture or read them from storage. A full run publishes its items to StudyData and emits
 * initCompleted, while a failed download emits loadFailed. However a run ends, the shared spinner
 * must be hidden again and isLoading must be false. Storage, request log, StudyData and spinner
 * are reset before each test, so counts start from zero.
 */
#include "ContentFixture.h"
#include "StorageFixture.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/StudyItemManager.h"
#include "net/ContentUrl.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "utils/ProcessIndicator.h"

#include <QSignalSpy>
#include <QTest>

class TestStudyItemManager : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    // Listens once for the whole run; each loading test puts its own ContentFixture on it, which
    // takes its handler off again when it is destroyed.
    TestHttpServer _server;

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        _server.clearRequests();
        StudyData::reset();
        // The indicator is shared by the whole process, so one left visible by a failed test would
        // upset the checks of the next.
        ProcessIndicator::shared()->setVisible(false);
    }
    void cleanup()
    {
        QVERIFY(FileManager::waitForDeletions(5000));
        _storage.reset();
    }

    void extractStudyItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("pron");
        QTest::addColumn<QString>("trans");
        QTest::addColumn<QString>("content");
        // The head line is cut at the bracket, and the space before it stays in the title. The
        // marks in the content are passed on untouched.
        QTest::addRow("headword, space, pronunciation")
            << QStringLiteral("apple [ˈæpəl]\n\n사과\n\n빨간 ^과일|#pear,peach")
            << QStringLiteral("apple ") << QStringLiteral("ˈæpəl") << QStringLiteral("사과")
            << QStringLiteral("빨간 ^과일|#pear,peach");
        QTest::addRow("no brackets")
            << QStringLiteral("apple\n\n사과\n\ncontent") << QStringLiteral("apple") << QString()
            << QStringLiteral("사과") << QStringLiteral("content");
        // A bracket at the very start leaves no headword before it, so the line is not split and
        // the whole of it becomes the title.
        QTest::addRow("bracket as first character")
            << QStringLiteral("[x] apple\n\n사과\n\nc") << QStringLiteral("[x] apple") << QString()
            << QStringLiteral("사과") << QStringLiteral("c");
        // A translation of one character is expected with its line break still attached, unlike
        // the longer ones in the other rows.
        QTest::addRow("one-character translation")
            << QStringLiteral("go [ɡoʊ]\n\n가\n\ncontent") << QStringLiteral("go ")
            << QStringLiteral("ɡoʊ") << QStringLiteral("가\n") << QStringLiteral("content");
        // Only the first two blank lines separate fields; line breaks after them, even the last
        // one, belong to the content.
        QTest::addRow("multi-line content kept whole")
            << QStringLiteral("run\n\n달리다\n\nOne.\nTwo.\n") << QStringLiteral("run") << QString()
            << QStringLiteral("달리다") << QStringLiteral("One.\nTwo.\n");
        // Brackets are looked for in the head line alone, so a pair further down does not become a
        // pronunciation.
        QTest::addRow("brackets only in the content")
            << QStringLiteral("apple\n\n사과\n\nsee [this] too") << QStringLiteral("apple")
            << QString() << QStringLiteral("사과") << QStringLiteral("see [this] too");
        // With no blank line after the head, translation and content stay empty, and the head is
        // still split.
        QTest::addRow("head line only") << QStringLiteral("apple [a]") << QStringLiteral("apple ")
                                        << QStringLiteral("a") << QString() << QString();
        QTest::addRow("empty") << QString() << QString() << QString() << QString() << QString();
    }
    void extractStudyItem()
    {
        QFETCH(QString, text);
        const StudyItem item = StudyItemManager::extractStudyItem(text);
        QTEST(item.title, "title");
        QTEST(item.pron, "pron");
        QTEST(item.trans, "trans");
        QTEST(item.content, "content");
    }

    void createFilename_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<int>("idx");
        QTest::addColumn<bool>("underscore");
        QTest::addColumn<QString>("name");
        // The number in the name is the file number, not the word index. ENG_SEQ maps word 1 to
        // file 27, which is then padded to five digits.
        QTest::addRow("word 1 nag text") << "nag"
                                         << "txt" << 1 << true << "nag_00027.txt";
        QTest::addRow("word 0") << "nag"
                                << "txt" << 0 << true << "nag_00000.txt";
        QTest::addRow("word 999 sentence sound") << "sen"
                                                 << "mp3" << 999 << true << "sen_00999.mp3";
        // The sequence is not sorted: word 172 has the low file number 10.
        QTest::addRow("word 172, first of the ascending stretch")
            << "word"
            << "mp3" << 172 << true << "word_00010.mp3";
        QTest::addRow("without underscore") << "nag"
                                            << "txt" << 1 << false << "nag00027.txt";
        // Valid words run from 0 to 999. An index on either side of that range gives an empty
        // name.
        QTest::addRow("outside the course") << "nag"
                                            << "txt" << 1000 << true << "";
        QTest::addRow("negative") << "nag"
                                  << "txt" << -1 << true << "";
    }
    void createFilename()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, ext);
        QFETCH(int, idx);
        QFETCH(bool, underscore);
        QTEST(StudyItemManager::createFilename(prefix, ext, idx, underscore), "name");
    }

    void contentPaths()
    {
        QCOMPARE(ContentPaths::nagTextPath(1), QStringLiteral("txt/nags_001/nag_00027.txt"));
        QCOMPARE(ContentPaths::senTextPath(1), QStringLiteral("txt/sens/sen_00027.txt"));
        QCOMPARE(ContentPaths::senSoundPath(1), QStringLiteral("sen/sen_00027.mp3"));
        QCOMPARE(ContentPaths::nagSoundPath(1), QStringLiteral("nag/nag_00027.mp3"));
        QCOMPARE(ContentPaths::wordSoundPath(1), QStringLiteral("word/word_00027.mp3"));
        // The siteFtp setting is put in front of the relative path as it is, so it carries its own
        // closing slash. Tests that load texts are not affected, since ContentFixture sets the
        // value anew.
        AppSettings::setSetting("siteFtp", QStringLiteral("https://cdn.example.org/c/"));
        QCOMPARE(ContentUrl::remoteUrl(ContentPaths::SETTINGS_FILE),
                 QStringLiteral("https://cdn.example.org/c/settings/settings.json"));
        QCOMPARE(ContentUrl::remoteUrl(ContentPaths::AD_FILE),
                 QStringLiteral("https://cdn.example.org/c/ad/ad_contents.xml"));
    }

    void loadTextDataFetchesCachesAndCompletes()
    {
        ContentFixture content(_server);
        NetManager net;
        FileManager files;
        StudyItemManager manager(&net, &files);
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);

        // Words 40, 41 and 42. The spinner must be up as soon as the call returns, before any
        // answer has come.
        manager.loadTextData(40, 3);
        QVERIFY(ProcessIndicator::shared()->visible());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(manager.getStudyItems().size(), 3);
        for (int k = 0; k < 3; ++k) {
            const StudyItem &item = manager.getStudyItems().at(k);
            // The capital W shows that the item was built from the sentence text; the nag text
            // spells the word in lower case.
            QCOMPARE(item.title, QStringLiteral("Word%1 ").arg(40 + k));
            QCOMPARE(item.content, QStringLiteral("Sentence %1.\nAnother one.").arg(40 + k));
            QVERIFY(_storage->exists(ContentPaths::senTextPath(40 + k)));
        }
        // The finished items are also published in StudyData, in the same order: position 2 is
        // word 42.
        QCOMPARE(StudyData::curQuizStudyItems().size(), 3);
        QCOMPARE(StudyData::curQuizStudyItems().at(2).title, QStringLiteral("Word42 "));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!manager.isLoading());
        QCOMPARE(content.textRequests(), 3);
        QVERIFY(LocalSaveData::downloadedSenTxtIdx() == nullptr); // sentence texts are not listed

        // The next quiz reads the same texts back from storage.
        manager.dispose();
        QVERIFY(manager.getStudyItems().isEmpty());
        manager.loadTextData(40, 3);
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(manager.getStudyItems().size(), 3);
        // Still three requests, so the second run was served from the files that the first one
        // stored.
        QCOMPARE(content.textRequests(), 3);
    }

    void disposeEndsARunningLoad()
    {
        ContentFixture content(_server);
        // The delay leaves time to catch the run with exactly one item, before the second text
        // arrives.
        content.delayMs = 150;
        NetManager net;
        FileManager files;
        StudyItemManager manager(&net, &files);
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);

        manager.loadTextData(0, 5);
        QTRY_COMPARE(manager.getStudyItems().size(), 1);
        manager.dispose();
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!manager.isLoading());
        const int requested = content.textRequests();
        // As long as the four remaining answers would take one after another at 150 ms each, so a
        // run that had gone on would show itself.
        QTest::qWait(600);
        QVERIFY(manager.getStudyItems().isEmpty());
        QCOMPARE(done.size(), 0);
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(content.textRequests() <= requested + 1); // at most the one in flight
        // The quiz list is published at the end of a full run; a run that was broken off must
        // leave it empty.
        QVERIFY(StudyData::curQuizStudyItems().isEmpty());
    }

    void failedTextEndsTheRunThroughItsFailurePath()
    {
        ContentFixture content(_server);
        content.missing = {1};
        NetManager net;
        FileManager files;
        StudyItemManager manager(&net, &files);
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);
        QSignalSpy failed(&manager, &StudyItemManager::loadFailed);

        manager.loadTextData(0, 3);
        QTRY_COMPARE(failed.size(), 1);
        // Word 0 loads, word 1 answers 404 and word 2 is not asked for any more: two requests, one
        // item.
        QCOMPARE(content.textRequests(), 2);
        QCOMPARE(manager.getStudyItems().size(), 1);
        QCOMPARE(done.size(), 0);
        QVERIFY(!manager.isLoading());
        // The quiz must not stay blocked behind the spinner.
        QVERIFY(!ProcessIndicator::shared()->visible());
        // Gives a second failure signal or a late request the time to turn up.
        QTest::qWait(100);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(content.textRequests(), 2);
    }

    void unreadableStoredTextIsFetchedAgain()
    {
        ContentFixture content(_server);
        // A folder where the text should be: it exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(_storage->path(ContentPaths::senTextPath(0))));
        NetManager net;
        FileManager files;
        StudyItemManager manager(&net, &files);
        QSignalSpy failed(&manager, &StudyItemManager::loadFailed);
        manager.loadTextData(0, 1);
        // Waits for the end of the run rather than for a signal, so that a run ending without
        // loadFailed is caught by the next check.
        QTRY_VERIFY(!manager.isLoading());
        // The download cannot replace a folder either: it fails, once, visibly.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(content.textRequests(), 1);
        QVERIFY(!ProcessIndicator::shared()->visible());

        // With the folder gone, the second run meets a real file that is too large to be accepted.
        QVERIFY(QDir(_storage->path(ContentPaths::senTextPath(0))).removeRecursively());
        QVERIFY(_storage->write(ContentPaths::senTextPath(0), QByteArray(2 * 1024 * 1024, 'x')));
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);
        manager.loadTextData(0, 1);
        QTRY_COMPARE(done.size(), 1);
        // The oversized stored copy was replaced by the server's.
        QCOMPARE(content.textRequests(), 2);
        QVERIFY(_storage->read(ContentPaths::senTextPath(0)).size() < 1024 * 1024);
    }

    void runPastTheLastWordEnds()
    {
        ContentFixture content(_server);
        NetManager net;
        StudyItemManager manager(&net);
        QSignalSpy done(&manager, &StudyItemManager::initCompleted);
        // Word 999 is the last one, so the second word of this run has no file name. The run keeps
        // its one item and ends without initCompleted.
        manager.loadTextData(999, 2);
        QTRY_VERIFY(!manager.isLoading());
        QCOMPARE(manager.getStudyItems().size(), 1);
        QCOMPARE(done.size(), 0);
        QVERIFY(!ProcessIndicator::shared()->visible());
    }

    void sharedInstanceIsOne()
    {
        // Checked for null first, because two null pointers would also compare equal.
        QVERIFY(StudyItemManager::getInstance());
        QCOMPARE(StudyItemManager::getInstance(), StudyItemManager::getInstance());
    }
};

QTEST_GUILESS_MAIN(TestStudyItemManager)
#include "tst_studyitemmanager.moc"

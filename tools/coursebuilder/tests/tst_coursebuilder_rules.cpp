/*
 * Holds the builder's language rules to tables of worked examples: phones to dictionary IPA,
 * choice of the stressed syllable, espeak's IPA to the same notation, Korean spelling to its
 * sound, splitting an explanation by language, forms of a headword, and malformed UTF-8. QTest
 * calls a slot's _data twin first, then the slot once per row, and QFETCH takes the cells by
 * column name. The two tests that make IPA also pass the expected text through
 * IpaNotation::problems, so a table cannot ask for notation the checker refuses.
 */
#include "ArpabetIpa.h"
#include "CmuLexicon.h"
#include "CourseSource.h"
#include "HeadwordForms.h"
#include "IpaNotation.h"
#include "KoreanPronunciation.h"
#include "SpeechRuns.h"

#include <QTest>

// QTest stores table cells by metatype, so a list of runs has to be one before addColumn and
// QFETCH can carry it.
Q_DECLARE_METATYPE(QList<SpeechRuns::Run>)

// The builder's rules about language: each a pure function, each against
// what a dictionary or a teacher says.
class CourseBuilderRulesTest : public QObject
{
    Q_OBJECT

private:
    // "((hh ax) 0) ((l ow) 1)" as festival's lexicon writes an entry.
    static QList<LexiconSyllable> entry(const QString &syllables)
    {
        CmuLexicon::Entry e;
        QString word;
        // The syllables are wrapped into a whole lexicon line so that the rows go through the real
        // parser; the word is a dummy.
        const bool ok = CmuLexicon::parseLine(u"(\"w\" nil (%1))"_qs.arg(syllables), &word, &e);
        // A line that does not parse gives an empty list, which arpabetToDictionaryIpa catches
        // before it compares, so a mistyped row is not taken for a wrong conversion.
        return ok ? e.syllables : QList<LexiconSyllable>();
    }

private slots:
    void arpabetToDictionaryIpa_data()
    {
        QTest::addColumn<QString>("syllables");
        // Counted from 0. The lexicon may give stress 1 to several syllables of a word, and this
        // says which of them is the main one.
        QTest::addColumn<int>("primary");
        QTest::addColumn<QString>("ipa");
        QTest::addRow("mark at the syllable start")
            << u"((hh ax) 0) ((l ow) 1)"_qs << 1 << u"həˈloʊ"_qs;
        QTest::addRow("one syllable, no mark") << u"((th er d) 1)"_qs << 0 << u"θɜːrd"_qs;
        QTest::addRow("r after the vowel, not ɹ") << u"((f ao r) 1)"_qs << 0 << u"fɔːr"_qs;
        QTest::addRow("before: no ᵻ, no oː") << u"((b ih) 0) ((f ao r) 1)"_qs << 1 << u"bɪˈfɔːr"_qs;
        QTest::addRow("again: ə, not ɐ") << u"((ax) 0) ((g eh n) 1)"_qs << 1 << u"əˈɡen"_qs;
        QTest::addRow("frightened: t, not ʔ")
            << u"((f r ay) 1) ((t ax n d) 0)"_qs << 0 << u"ˈfraɪtənd"_qs;
        QTest::addRow("water: t where the flap is said")
            << u"((w ao) 1) ((t er) 0)"_qs << 0 << u"ˈwɔːtər"_qs;
        QTest::addRow("flap symbol of other sets")
            << u"((b eh) 1) ((dx er) 0)"_qs << 0 << u"ˈbetər"_qs;
        QTest::addRow("word: rhotic ɜːr") << u"((w er d) 1)"_qs << 0 << u"wɜːrd"_qs;
        QTest::addRow("café: stress on the second")
            << u"((k ax) 0) ((f ey) 1)"_qs << 1 << u"kəˈfeɪ"_qs;
        // Syllables 0 and 2 both have stress 1. With primary 2 the first stands before the main
        // stress and gets ˌ; in the next row the extra stress comes after it and gets no mark.
        QTest::addRow("secondary only before the primary")
            << u"((ih n) 1) ((f er) 0) ((m ey) 1) ((sh ax n) 0)"_qs << 2 << u"ˌɪnfərˈmeɪʃən"_qs;
        QTest::addRow("no mark on a full vowel after the primary")
            << u"((p ax) 0) ((t ey) 1) ((t ow) 1)"_qs << 1 << u"pəˈteɪtoʊ"_qs;
        QTest::addRow("unstressed iy and ah") << u"((s ih) 1) ((t iy) 0)"_qs << 0 << u"ˈsɪti"_qs;
        QTest::addRow("stressed ah") << u"((b ah t) 1) ((er) 0)"_qs << 0 << u"ˈbʌtər"_qs;
        QTest::addRow("iy before r") << u"((hh iy r) 1)"_qs << 0 << u"hɪr"_qs;
        // The lexicon has the r inside er of the second syllable. A vowel follows, so the r moves
        // behind the stress mark: ə, then ˈreɪ, not ərˈeɪ.
        QTest::addRow("an r between vowels opens the marked syllable")
            << u"((jh eh) 1) ((n er) 0) ((ey) 1) ((sh ax n) 0)"_qs << 2 << u"ˌdʒenəˈreɪʃən"_qs;
        // The unstressed eh opens the word and turns to ɪ. In the next row the same vowel stands
        // after t and keeps its e.
        QTest::addRow("unstressed e before the primary")
            << u"((eh n) 0) ((jh oy) 1)"_qs << 1 << u"ɪnˈdʒɔɪ"_qs;
        QTest::addRow("but not after a consonant")
            << u"((t eh k) 0) ((n aa) 1) ((l ax) 0) ((jh iy) 0)"_qs << 1 << u"tekˈnɑːlədʒi"_qs;
        QTest::addRow("unstressed iy in a closed syllable keeps its length")
            << u"((k aa) 1) ((l iy g) 0)"_qs << 0 << u"ˈkɑːliːɡ"_qs;
        QTest::addRow("but not in a past tense -ied")
            << u"((w er) 1) ((iy d) 0)"_qs << 0 << u"ˈwɜːrid"_qs;
        QTest::addRow("final unstressed uw keeps its length")
            << u"((aa r) 1) ((g y uw) 0)"_qs << 0 << u"ˈɑːrɡjuː"_qs;
        QTest::addRow("aɪər") << u"((r ih) 0) ((t ay r) 1)"_qs << 1 << u"rɪˈtaɪər"_qs;
        QTest::addRow("affricates and ŋ")
            << u"((ch ih) 1) ((jh ih ng) 0)"_qs << 0 << u"ˈtʃɪdʒɪŋ"_qs;
        // One phone that cannot be mapped voids the whole word: the result is empty, not the part
        // that could be converted.
        QTest::addRow("unknown phone") << u"((q ax) 1)"_qs << 0 << QString();
    }

    void arpabetToDictionaryIpa()
    {
        QFETCH(QString, syllables);
        QFETCH(int, primary);
        QFETCH(QString, ipa);
        const QList<LexiconSyllable> s = entry(syllables);
        QVERIFY(!s.isEmpty());
        QCOMPARE(ArpabetIpa::toIpa(s, primary), ipa);
        if (!ipa.isEmpty())
            QCOMPARE(IpaNotation::problems(ipa), QStringList());
    }

    void primaryStress_data()
    {
        QTest::addColumn<QString>("syllables");
        QTest::addColumn<QString>("espeak"); // the other reading, for the hint
        QTest::addColumn<int>("primary");
        QTest::addRow("one stressed syllable") << u"((hh ax) 0) ((l ow) 1)"_qs << QString() << 1;
        // espeak's mark stands right before the vowel here, not at the syllable start. It is on
        // the third vowel, so the hint is 2, and the lexicon stresses that syllable too.
        QTest::addRow("information: the later one")
            << u"((ih n) 1) ((f er) 0) ((m ey) 1) ((sh ax n) 0)"_qs << u"ˌɪnfɚmˈeɪʃən"_qs << 2;
        QTest::addRow("photograph: the first one")
            << u"((f ow) 1) ((t ax) 0) ((g r ae f) 1)"_qs << u"fˈoʊɾəɡɹˌæf"_qs << 0;
        // The hint is syllable 0, which the lexicon has unstressed. Syllable 1 is one step away
        // and syllable 2 is two, so the result is 1.
        QTest::addRow("hint on an unstressed syllable: the nearest stressed")
            << u"((p ax) 0) ((t ey) 1) ((t ow) 1)"_qs << u"pˈətˌeɪɾoʊ"_qs << 1;
        QTest::addRow("other count of syllables: scaled")
            << u"((ae f) 1) ((t er) 0) ((n uw n) 1)"_qs << u"ˌæftɚnˈuːn"_qs << 2;
        QTest::addRow("no hint: the first stressed")
            << u"((ae f) 1) ((t er) 0) ((n uw n) 1)"_qs << QString() << 0;
    }

    void primaryStress()
    {
        QFETCH(QString, syllables);
        QFETCH(QString, espeak);
        QFETCH(int, primary);
        int count = 0;
        // Without a reading the hint is -1 and count stays 0, and primaryOf then falls back to the
        // first stressed syllable.
        const int hint = espeak.isEmpty() ? -1 : IpaNotation::primarySyllable(espeak, &count);
        QCOMPARE(ArpabetIpa::primaryOf(entry(syllables), hint, count), primary);
    }

    void espeakToNotation_data()
    {
        QTest::addColumn<QString>("espeak"); // marks already at syllable starts
        // The spelling goes along because ɾ alone does not tell t from d: water gives t, ladder
        // gives d.
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("ipa");
        QTest::addRow("ɹ, ɚ, flap as t") << u"ˈwɔːɾɚ"_qs << u"water"_qs << u"ˈwɔːtər"_qs;
        QTest::addRow("flap as d where the word has a d")
            << u"ˈlæɾɚ"_qs << u"ladder"_qs << u"ˈlædər"_qs;
        QTest::addRow("non-rhotic ɜː") << u"ˈθɜːd"_qs << u"third"_qs << u"θɜːrd"_qs;
        QTest::addRow("oː and ɹ") << u"bᵻˈfoːɹ"_qs << u"before"_qs << u"bɪˈfɔːr"_qs;
        QTest::addRow("ɐ and ɛ") << u"ɐˈɡɛn"_qs << u"again"_qs << u"əˈɡen"_qs;
        // ʔ becomes t, and the syllabic n̩, a letter with a combining mark, becomes the two
        // letters ən.
        QTest::addRow("glottal stop and syllabic n")
            << u"ˈfɹaɪʔn̩d"_qs << u"frightened"_qs << u"ˈfraɪtənd"_qs;
        QTest::addRow("upload") << u"ˈʌploʊd"_qs << u"upload"_qs << u"ˈʌploʊd"_qs;
        QTest::addRow("one syllable loses its mark") << u"ˈwɜːd"_qs << u"word"_qs << u"wɜːrd"_qs;
    }

    void espeakToNotation()
    {
        QFETCH(QString, espeak);
        QFETCH(QString, word);
        QFETCH(QString, ipa);
        QCOMPARE(IpaNotation::fromEspeak(espeak, word), ipa);
        QCOMPARE(IpaNotation::problems(ipa), QStringList());
    }

    void notationProblems_data()
    {
        QTest::addColumn<QString>("ipa");
        // Problems are listed in the order they stand in the text, with what to write instead
        // where there is a replacement.
        QTest::addColumn<QStringList>("problems");
        QTest::addRow("dictionary notation") << u"ˈkɑːntrækt"_qs << QStringList();
        QTest::addRow("ɹ") << u"ˈɹɛd"_qs
                           << QStringList{u"\"ɹ\" (write r)"_qs, u"\"ɛ\" (write e)"_qs};
        // ɜː is a problem when no r follows it; wɜːrd passes in the tables above.
        QTest::addRow("British ɜː") << u"wɜːd"_qs << QStringList{u"\"ɜː\" (write ɜːr)"_qs};
        QTest::addRow("flap") << u"ˈsɪɾi"_qs << QStringList{u"\"ɾ\" (write t or d)"_qs};
        QTest::addRow("ᵻ ɐ oː ʔ") << u"ᵻɐoːʔ"_qs
                                  << QStringList{u"\"ᵻ\" (write ɪ)"_qs, u"\"ɐ\" (write ə)"_qs,
                                                 u"\"oː\" (write ɔː)"_qs, u"\"ʔ\" (write t)"_qs};
        // The first letter is the IPA ɡ, U+0261, the last the keyboard g, U+0067. They can look
        // alike, so take care when editing this row.
        QTest::addRow("Latin g") << u"ɡæg"_qs << QStringList{u"\"g\" (write ɡ)"_qs};
        QTest::addRow("a stray letter") << u"kxt"_qs << QStringList{u"\"x\""_qs};
        QTest::addRow("mark at the end")
            << u"kæˈ"_qs << QStringList{u"a stress mark at the end"_qs};
    }

    void notationProblems()
    {
        QFETCH(QString, ipa);
        QFETCH(QStringList, problems);
        QCOMPARE(IpaNotation::problems(ipa), problems);
    }

    void koreanAsSaid_data()
    {
        // Several rules can meet in one word and their order shows in the result, so a row may
        // test more than the group it stands in.
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("said");
        // Nasalisation
        QTest::addRow("씁니다") << u"씁니다"_qs << u"씀니다"_qs;
        QTest::addRow("먹는") << u"먹는"_qs << u"멍는"_qs;
        QTest::addRow("국물") << u"국물"_qs << u"궁물"_qs;
        QTest::addRow("있는") << u"있는"_qs << u"인는"_qs;
        QTest::addRow("설명입니다") << u"설명입니다"_qs << u"설명임니다"_qs;
        QTest::addRow("값만") << u"값만"_qs << u"감만"_qs;
        QTest::addRow("ㄹ after ㅇ: 대통령") << u"대통령"_qs << u"대통녕"_qs;
        // Two steps: ㄹ after ㄱ becomes ㄴ, giving 독닙, and the new ㄴ then turns the ㄱ to ㅇ.
        QTest::addRow("ㄹ after ㄱ: 독립") << u"독립"_qs << u"동닙"_qs;
        // Liquidisation
        QTest::addRow("신라") << u"신라"_qs << u"실라"_qs;
        QTest::addRow("설날") << u"설날"_qs << u"설랄"_qs;
        QTest::addRow("원래") << u"원래"_qs << u"월래"_qs;
        QTest::addRow("뚫는") << u"뚫는"_qs << u"뚤른"_qs;
        // Palatalisation
        QTest::addRow("닫히다") << u"닫히다"_qs << u"다치다"_qs;
        QTest::addRow("같이") << u"같이"_qs << u"가치"_qs;
        QTest::addRow("굳이") << u"굳이"_qs << u"구지"_qs;
        // Aspiration and the silent ㅎ
        QTest::addRow("좋다") << u"좋다"_qs << u"조타"_qs;
        QTest::addRow("축하해요") << u"축하해요"_qs << u"추카해요"_qs;
        // Final ㅅ is first said ㄷ, and that ㄷ joins the ㅎ to make ㅌ.
        QTest::addRow("깨끗하다") << u"깨끗하다"_qs << u"깨끄타다"_qs;
        QTest::addRow("많이") << u"많이"_qs << u"마니"_qs;
        QTest::addRow("좋아요") << u"좋아요"_qs << u"조아요"_qs;
        // Before ㄴ the ㅎ counts as ㄷ, which then becomes ㄴ; before a vowel, as in 좋아요, it is
        // silent.
        QTest::addRow("놓는") << u"놓는"_qs << u"논는"_qs;
        QTest::addRow("좋습니다") << u"좋습니다"_qs << u"조씀니다"_qs;
        // Liaison
        QTest::addRow("한국어") << u"한국어"_qs << u"한구거"_qs;
        QTest::addRow("앉아") << u"앉아"_qs << u"안자"_qs;
        QTest::addRow("없어요") << u"없어요"_qs << u"업써요"_qs;
        QTest::addRow("읽어요") << u"읽어요"_qs << u"일거요"_qs;
        QTest::addRow("ㅇ stays") << u"강아지"_qs << u"강아지"_qs;
        // Tensification and the finals said
        QTest::addRow("학교") << u"학교"_qs << u"학꾜"_qs;
        // ㄺ is said ㄱ before ㄷ but ㄹ before ㄱ, as in the next row.
        QTest::addRow("읽다") << u"읽다"_qs << u"익따"_qs;
        QTest::addRow("읽고") << u"읽고"_qs << u"일꼬"_qs;
        // 넓다 keeps the ㄹ of ㄼ and 밟다 the ㅂ, so the cluster alone does not settle it.
        QTest::addRow("넓다") << u"넓다"_qs << u"널따"_qs;
        QTest::addRow("밟다") << u"밟다"_qs << u"밥따"_qs;
        QTest::addRow("앉다") << u"앉다"_qs << u"안따"_qs;
        QTest::addRow("word end: 꽃") << u"꽃"_qs << u"꼳"_qs;
        // The ending of 할 tenses the ㅅ across the blank. The next row also has ㄹ, a blank and a
        // plain consonant but must stay as it is, so those letters are not enough to go by.
        QTest::addRow("between words: 할 수 있어요") << u"할 수 있어요"_qs << u"할 쑤 이써요"_qs;
        QTest::addRow("not after another word") << u"서울 거리"_qs << u"서울 거리"_qs;
        // Exceptions the rules do not predict
        QTest::addRow("문법") << u"문법에서"_qs << u"문뻐베서"_qs;
        QTest::addRow("인기") << u"인기가"_qs << u"인끼가"_qs;
        // ㅅ becomes ㄷ as at a word end and then moves over; plain liaison would give 마섭따.
        QTest::addRow("맛없다") << u"맛없다"_qs << u"마덥따"_qs;
        // A ㄴ is put in before 연, giving 색년필, and it then turns the ㄱ to ㅇ.
        QTest::addRow("색연필") << u"색연필"_qs << u"생년필"_qs;
        QTest::addRow("생산량: ㄴㄴ") << u"생산량"_qs << u"생산냥"_qs;
        QTest::addRow("감다, a verb") << u"눈을 감다"_qs << u"누늘 감따"_qs;
        // The ㄴ put in before 역 becomes ㄹ after ㄹ, giving 철력, and the final ㄱ then moves onto 을.
        QTest::addRow("지하철역") << u"지하철역을"_qs << u"지하철려글"_qs;
        QTest::addRow("other text stays") << u"3개, '가' ~"_qs << u"3개, '가' ~"_qs;
    }

    void koreanAsSaid()
    {
        QFETCH(QString, written);
        QFETCH(QString, said);
        QCOMPARE(KoreanPronunciation::pronounced(written), said);
    }

    void speechRuns_data()
    {
        QTest::addColumn<QString>("explanation");
        // Korean runs are expected as they are said, 짧게 as 짤께, and English ones as they are
        // written. Blanks at the ends of a run are dropped.
        QTest::addColumn<QList<SpeechRuns::Run>>("runs");
        using R = SpeechRuns::Run;
        QTest::addRow("word with a particle")
            << u"짧게 hi라고 해도 돼요."_qs
            << QList<R>{{false, u"짤께"_qs}, {true, u"hi"_qs}, {false, u"라고 해도 돼요."_qs}};
        QTest::addRow("a sentence keeps its question mark")
            << u"Don't you like it?에 답해요."_qs
            << QList<R>{{true, u"Don't you like it?"_qs}, {false, u"에 다패요."_qs}};
        QTest::addRow("comma back to the Korean")
            << u"sign a contract, 계약서예요."_qs
            << QList<R>{{true, u"sign a contract"_qs}, {false, u", 계약써예요."_qs}};
        // 60 goes with the English word after it, while 21 in the next row touches 은 and stays
        // Korean.
        QTest::addRow("numbers before English")
            << u"60 minutes가 돼요."_qs
            << QList<R>{{true, u"60 minutes"_qs}, {false, u"가 돼요."_qs}};
        QTest::addRow("numbers of the Korean")
            << u"21은 twenty-one이에요."_qs
            << QList<R>{{false, u"21은"_qs}, {true, u"twenty-one"_qs}, {false, u"이에요."_qs}};
        // ^, ~ and the quotes vanish, but | becomes a blank so that 반대 and 하다 do not run together.
        QTest::addRow("marks, blanks and quotes not read")
            << u"^~에 '반대'|하다"_qs << QList<R>{{false, u"에 반대 하다"_qs}};
        QTest::addRow("accented letters are English")
            << u"café는 카페예요."_qs << QList<R>{{true, u"café"_qs}, {false, u"는 카페예요."_qs}};
        QTest::addRow("punctuation alone is not a run")
            << u"hello, goodbye"_qs << QList<R>{{true, u"hello, goodbye"_qs}};
    }

    void speechRuns()
    {
        QFETCH(QString, explanation);
        QFETCH(QList<SpeechRuns::Run>, runs);
        const QList<SpeechRuns::Run> got = SpeechRuns::split(explanation);
        // Used for the failure message alone; the first row would read ko:짤께 | en:hi | ko:라고 해도
        // 돼요.
        QStringList shown;
        for (const SpeechRuns::Run &r : got)
            shown << (r.english ? u"en:"_qs : u"ko:"_qs) + r.text;
        QVERIFY2(got == runs, qPrintable(shown.join(u" | "_qs)));
    }

    void headwordForms_data()
    {
        QTest::addColumn<QString>("headword");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<bool>("uses");
        QTest::addRow("the word") << u"apple"_qs << u"An apple a day."_qs << true;
        QTest::addRow("capitalised") << u"Sunday"_qs << u"See you on sunday."_qs << true;
        QTest::addRow("plural -ies") << u"city"_qs << u"Big cities are loud."_qs << true;
        QTest::addRow("past with a doubled consonant") << u"stop"_qs << u"It stopped."_qs << true;
        QTest::addRow("-ing without e") << u"make"_qs << u"She is making tea."_qs << true;
        QTest::addRow("irregular past") << u"go"_qs << u"We went home."_qs << true;
        QTest::addRow("irregular participle")
            << u"write"_qs << u"It was written in 1990."_qs << true;
        QTest::addRow("irregular plural") << u"child"_qs << u"The children played."_qs << true;
        QTest::addRow("comparative") << u"good"_qs << u"This one is better."_qs << true;
        QTest::addRow("contraction of be") << u"be"_qs << u"I'm late."_qs << true;
        QTest::addRow("negative contraction") << u"do"_qs << u"I don't know."_qs << true;
        // A hyphen divides words, so bedroom is found; snowman in the next row has no such border
        // and does not count as snow.
        QTest::addRow("in a hyphenated word") << u"bedroom"_qs << u"a two-bedroom flat"_qs << true;
        QTest::addRow("a compound is another word")
            << u"snow"_qs << u"We made a snowman."_qs << false;
        // Matching goes from the headword to its inflected forms, not back to the verb it comes
        // from.
        QTest::addRow("the verb for the adjective")
            << u"confused"_qs << u"People confuse the two."_qs << false;
        QTest::addRow("a word that contains it") << u"art"_qs << u"Start now."_qs << false;
        QTest::addRow("not there") << u"river"_qs << u"The sea is blue."_qs << false;
    }

    void headwordForms()
    {
        QFETCH(QString, headword);
        QFETCH(QString, sentence);
        QFETCH(bool, uses);
        QCOMPARE(HeadwordForms::uses(sentence, headword), uses);
    }

    void utf8Bytes_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Empty for a well-formed line. The column starts at 1 and counts characters, not bytes.
        QTest::addColumn<QString>("problem");
        QTest::addRow("ASCII and Hangul") << QByteArray("{\"ko\":\"\xEC\x82\xAC\"}") << QString();
        QTest::addRow("four bytes") << QByteArray("a\xF0\x9F\x98\x80") << QString();
        // Seven ASCII characters come before, hence column 8. 0xC7 may open a pair, but 0xD1
        // cannot continue it, and the opening byte is the one named.
        QTest::addRow("EUC-KR") << QByteArray("{\"ko\":\"\xC7\xD1\"}")
                                << u"byte 0xC7 at column 8"_qs;
        QTest::addRow("overlong slash") << QByteArray("ab\xC0\xAF") << u"byte 0xC0 at column 3"_qs;
        QTest::addRow("overlong three bytes")
            << QByteArray("\xE0\x80\xAF") << u"byte 0xE0 at column 1"_qs;
        // The three bytes before 0xED are one character, so it is at column 2, not 4. After 0xED a
        // second byte of 0xA0 or more would give a surrogate.
        QTest::addRow("lone surrogate")
            << QByteArray("\xEC\x82\xAC\xED\xA0\x80") << u"byte 0xED at column 2"_qs;
        QTest::addRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << u"byte 0xF4 at column 1"_qs;
        QTest::addRow("cut short") << QByteArray("x\xEC\x82") << u"byte 0xEC at column 2"_qs;
        QTest::addRow("stray continuation") << QByteArray("\x80") << u"byte 0x80 at column 1"_qs;
    }

    void utf8Bytes()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, problem);
        QCOMPARE(CourseSource::utf8Problem(line), problem);
    }
};

QTEST_GUILESS_MAIN(CourseBuilderRulesTest)
#include "tst_coursebuilder_rules.moc"

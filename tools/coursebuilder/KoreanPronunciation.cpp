#include "KoreanPronunciation.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

namespace {

// Consonants in the order of the syllable initials.
enum C {
    NONE = -1,
    G = 0, // ㄱ
    GG,    // ㄲ
    N,     // ㄴ
    D,     // ㄷ
    DD,    // ㄸ
    R,     // ㄹ
    M,     // ㅁ
    B,     // ㅂ
    BB,    // ㅃ
    S,     // ㅅ
    SS,    // ㅆ
    NG,    // ㅇ
    J,     // ㅈ
    JJ,    // ㅉ
    CH,    // ㅊ
    K,     // ㅋ
    T,     // ㅌ
    P,     // ㅍ
    H      // ㅎ
};
constexpr int VOWEL_I = 20;  // ㅣ
constexpr int VOWEL_YEO = 6; // ㅕ

// The syllable finals (0 none, then ㄱ ㄲ ㄳ ㄴ ㄵ ...) as one or two consonants.
const std::pair<int, int> FINALS[28] = {
    {NONE, NONE}, {G, NONE}, {GG, NONE}, {G, S},    {N, NONE}, {N, J},    {N, H},
    {D, NONE},    {R, NONE}, {R, G},     {R, M},    {R, B},    {R, S},    {R, T},
    {R, P},       {R, H},    {M, NONE},  {B, NONE}, {B, S},    {S, NONE}, {SS, NONE},
    {NG, NONE},   {J, NONE}, {CH, NONE}, {K, NONE}, {T, NONE}, {P, NONE}, {H, NONE}};

struct Syllable
{
    int initial = NG;
    int vowel = 0;
    int first = NONE; // the final, one consonant or the first of two
    int second = NONE;
    bool treadStem = false; // 밟-: its ㄼ is said ㅂ
};

bool isHangul(QChar c)
{
    return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3;
}

Syllable decompose(QChar c)
{
    const int s = c.unicode() - 0xAC00;
    Syllable out;
    out.initial = s / 588;
    out.vowel = (s % 588) / 28;
    out.first = FINALS[s % 28].first;
    out.second = FINALS[s % 28].second;
    out.treadStem = c == u'밟';
    return out;
}

QChar compose(const Syllable &s)
{
    int fin = 0;
    for (int i = 0; i < 28; ++i) {
        if (FINALS[i].first == s.first && FINALS[i].second == s.second) {
            fin = i;
            break;
        }
    }
    return QChar(0xAC00 + (s.initial * 21 + s.vowel) * 28 + fin);
}

bool hasFinal(const Syllable &s)
{
    return s.first != NONE;
}

int lastOfFinal(const Syllable &s)
{
    return s.second != NONE ? s.second : s.first;
}

void dropLastOfFinal(Syllable &s)
{
    if (s.second != NONE)
        s.second = NONE;
    else
        s.first = NONE;
}

int aspirated(int c)
{
    switch (c) {
    case G:
    case GG:
    case K:
        return K;
    case D:
    case S:
    case SS:
    case T:
        return T;
    case J:
    case CH:
        return CH;
    case B:
    case P:
        return P;
    default:
        return c;
    }
}

int tense(int c)
{
    switch (c) {
    case G:
        return GG;
    case D:
        return DD;
    case B:
        return BB;
    case S:
        return SS;
    case J:
        return JJ;
    default:
        return c;
    }
}

bool isObstruent(int c)
{
    return c == G || c == GG || c == K || c == D || c == T || c == S || c == SS || c == J ||
           c == CH || c == B || c == P;
}

// The seven finals that are said, before a consonant or at a word's end.
// Returns whether a following plain consonant tenses though the final left
// is a sonorant (앉다, 젊다, 넓다, 핥다).
bool reduceFinal(Syllable &s, int next)
{
    if (s.second != NONE) {
        const int a = s.first;
        const int b = s.second;
        s.second = NONE;
        if (a == G || a == B) // ㄳ ㅄ
            return false;
        if (a == N) { // ㄵ (ㄶ went with the h rules)
            return b == J;
        }
        // a == ㄹ
        switch (b) {
        case G: // ㄺ: ㄹ before ㄱ (읽고 일꼬), ㄱ elsewhere (읽다 익따)
            if (next == G) {
                s.first = R;
                return true;
            }
            s.first = G;
            return false;
        case M:
            s.first = M;
            return true;
        case B:
            if (s.treadStem) {
                s.first = B;
                return false;
            }
            s.first = R;
            return true;
        case P:
            s.first = B;
            return false;
        case T:
            s.first = R;
            return true;
        default: // ㄽ ㅀ
            s.first = R;
            return false;
        }
    }
    switch (s.first) {
    case GG:
    case K:
        s.first = G;
        break;
    case S:
    case SS:
    case J:
    case CH:
    case T:
    case H:
        s.first = D;
        break;
    case P:
        s.first = B;
        break;
    default:
        break;
    }
    return false;
}

// The rules at the meeting of a final and the next initial inside a word.
void join(Syllable &a, Syllable &b)
{
    if (!hasFinal(a))
        return;
    // ㅎ at the end of a syllable aspirates, tenses ㅅ, becomes ㄴ before ㄴ
    // and is silent before a vowel (좋다 조타, 좋소 조쏘, 놓는 논는, 좋아 조아).
    if (lastOfFinal(a) == H) {
        dropLastOfFinal(a);
        if (b.initial == G || b.initial == D || b.initial == J)
            b.initial = aspirated(b.initial);
        else if (b.initial == S)
            b.initial = SS;
        else if (b.initial == N && !hasFinal(a))
            a.first = N;
        if (!hasFinal(a))
            return;
    }
    // An obstruent before ㅎ: the two become one aspirate (먹히다 머키다,
    // 닫히다 다치다).
    if (b.initial == H && isObstruent(lastOfFinal(a))) {
        const int c = lastOfFinal(a);
        const bool fromD = c == D || c == T;
        dropLastOfFinal(a);
        b.initial = aspirated(c);
        if (fromD && (b.vowel == VOWEL_I || b.vowel == VOWEL_YEO))
            b.initial = CH;
        return;
    }
    // Liaison: the final, or the second of two, opens the next syllable;
    // ㄷ and ㅌ before 이 become ㅈ and ㅊ (굳이 구지, 같이 가치).
    if (b.initial == NG) {
        if (a.first == NG && a.second == NONE)
            return;
        int moving = a.second != NONE ? a.second : a.first;
        dropLastOfFinal(a);
        if (b.vowel == VOWEL_I && moving == D)
            moving = J;
        else if (b.vowel == VOWEL_I && moving == T)
            moving = CH;
        if (moving == S && (a.first == G || a.first == B)) // 값이 갑씨
            moving = SS;
        b.initial = moving;
        return;
    }
    const bool sonorantTenses = reduceFinal(a, b.initial);
    // ㄹ after ㅁ ㅇ ㄱ ㅂ is said ㄴ (종로 종노, 국립 궁닙).
    if (b.initial == R && (a.first == M || a.first == NG || a.first == G || a.first == B))
        b.initial = N;
    // Nasalisation (먹는 멍는, 씁니다 씀니다, 닫는 단는).
    if (b.initial == N || b.initial == M) {
        if (a.first == G)
            a.first = NG;
        else if (a.first == D)
            a.first = N;
        else if (a.first == B)
            a.first = M;
    }
    // Liquidisation (신라 실라, 설날 설랄).
    if (a.first == N && b.initial == R)
        a.first = R;
    else if (a.first == R && b.initial == N)
        b.initial = R;
    // Tensification after an obstruent, and after the sonorant clusters.
    if (a.first == G || a.first == D || a.first == B || sonorantTenses)
        b.initial = tense(b.initial);
}

// Words the rules do not predict, written so that the rules then give what
// is said: tensing in Sino-Korean words, ㄴ inserted in compounds, ㄴㄴ for
// ㄴㄹ before a suffix, a final said before a vowel (맛없다 마덥따), and
// verbs whose ㄴ or ㅁ stem tenses the ending. "^" binds to a word's start.
const QList<std::pair<QString, QString>> EXCEPTIONS = {
    {u"문법"_qs, u"문뻡"_qs},     {u"인기"_qs, u"인끼"_qs},     {u"여권"_qs, u"여꿘"_qs},
    {u"조건"_qs, u"조껀"_qs},     {u"성격"_qs, u"성껵"_qs},     {u"가능성"_qs, u"가능썽"_qs},
    {u"평가"_qs, u"평까"_qs},     {u"글자"_qs, u"글짜"_qs},     {u"한자"_qs, u"한짜"_qs},
    {u"사건"_qs, u"사껀"_qs},     {u"물가"_qs, u"물까"_qs},     {u"점수"_qs, u"점쑤"_qs},
    {u"장점"_qs, u"장쩜"_qs},     {u"단점"_qs, u"단쩜"_qs},     {u"초점"_qs, u"초쩜"_qs},
    {u"발전"_qs, u"발쩐"_qs},     {u"갈등"_qs, u"갈뜽"_qs},     {u"결정"_qs, u"결쩡"_qs},
    {u"실제"_qs, u"실쩨"_qs},     {u"일상"_qs, u"일쌍"_qs},     {u"물질"_qs, u"물찔"_qs},
    {u"절대"_qs, u"절때"_qs},     {u"출장"_qs, u"출짱"_qs},     {u"활동"_qs, u"활똥"_qs},
    {u"실수"_qs, u"실쑤"_qs},     {u"열정"_qs, u"열쩡"_qs},     {u"일정"_qs, u"일쩡"_qs},
    {u"결제"_qs, u"결쩨"_qs},     {u"치과"_qs, u"치꽈"_qs},     {u"설득"_qs, u"설뜩"_qs},
    {u"열심"_qs, u"열씸"_qs},     {u"맛없"_qs, u"맏없"_qs},     {u"멋없"_qs, u"먿없"_qs},
    {u"겉옷"_qs, u"걷옷"_qs},     {u"첫인상"_qs, u"첟인상"_qs}, {u"색연필"_qs, u"색년필"_qs},
    {u"식용유"_qs, u"식용뉴"_qs}, {u"담요"_qs, u"담뇨"_qs},     {u"알약"_qs, u"알냑"_qs},
    {u"나뭇잎"_qs, u"나뭇닢"_qs}, {u"꽃잎"_qs, u"꽃닢"_qs},     {u"지하철역"_qs, u"지하철녁"_qs},
    {u"서울역"_qs, u"서울녁"_qs}, {u"생산량"_qs, u"생산냥"_qs}, {u"판단력"_qs, u"판단녁"_qs},
    {u"의견란"_qs, u"의견난"_qs}, {u"^감다"_qs, u"감따"_qs},    {u"^감고"_qs, u"감꼬"_qs},
    {u"^신다"_qs, u"신따"_qs},    {u"^넘다"_qs, u"넘따"_qs},    {u"^담고"_qs, u"담꼬"_qs},
    {u"^안고"_qs, u"안꼬"_qs}};

QString pronouncedWord(QString word)
{
    for (const auto &[from, to] : EXCEPTIONS) {
        if (from.startsWith(u'^')) {
            if (word.startsWith(QStringView(from).mid(1)))
                word.replace(0, from.size() - 1, to);
        } else {
            word.replace(from, to);
        }
    }
    QList<Syllable> syllables;
    for (const QChar c : word)
        syllables << decompose(c);
    for (qsizetype i = 0; i + 1 < syllables.size(); ++i)
        join(syllables[i], syllables[i + 1]);
    if (!syllables.isEmpty()) {
        Syllable &last = syllables.last();
        if (lastOfFinal(last) == H)
            dropLastOfFinal(last);
        reduceFinal(last, NONE);
    }
    QString out;
    for (const Syllable &s : syllables)
        out += compose(s);
    return out;
}

// After a word ending in ㄹ (할, 먹을), these words begin tense: 할 수 [할 쑤].
const QRegularExpression TENSED_AFTER_R(
    u"^(수|것|거|걸|줄|데)(가|는|도|록|밖에|이|을|은|처럼|과|으로|이다|이에요|입니다|예요|야|라고|"
    "라는|죠|고|면|니까|든요|요|만|에|를)?$"_qs);

} // namespace

QString KoreanPronunciation::pronounced(const QString &text)
{
    QString out;
    QString previousWord; // the last Hangul word, when only a space followed it
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isHangul(text.at(i))) {
            if (text.at(i) != u' ')
                previousWord.clear();
            out += text.at(i++);
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && isHangul(text.at(end)))
            ++end;
        const QString original = text.mid(i, end - i);
        QString word = pronouncedWord(original);
        const bool afterSpace = i > 0 && text.at(i - 1) == u' ';
        if (afterSpace && !previousWord.isEmpty() && decompose(previousWord.back()).first == R &&
            decompose(previousWord.back()).second == NONE &&
            TENSED_AFTER_R.match(original).hasMatch()) {
            Syllable first = decompose(word.at(0));
            first.initial = tense(first.initial);
            word[0] = compose(first);
        }
        out += word;
        previousWord = original;
        i = end;
    }
    return out;
}

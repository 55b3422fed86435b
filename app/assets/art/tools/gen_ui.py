"""Pictures of the sheet "atlas" and of the folder "image" (everything but the cat)."""

import math

import icons
from palette import C
from registry import add, pic
from svglib import rrect_path, star_points, rounded_poly_d, f


# ---------------------------------------------------------------- helpers

def pill(s, x, y, w, h, col, dark, outline=None):
    r = h / 2
    s.shadow_rrect(x, y, w, h, r, dy=3, spread=4, opacity=0.14)
    s.rect(x, y, w, h, r, fill=dark)
    s.rect(x, y, w, h - 4, r, fill=col)
    if outline:
        s.path(rrect_path(x + 1, y + 1, w - 2, h - 6, r - 1), fill="none", stroke=outline, stroke_width=2)


def header_icon_bg(s, cx, cy, r=28):
    s.circle(cx, cy, r, fill=C["white"], fill_opacity=0.18)


# ---------------------------------------------------------------- the sheet "atlas"

@pic("StListBg", "atlas", 1, 94, "settings list row (stretched across)", "0,0,1,80")
def _(s):
    s.rect(0, 0, 1, 92, fill=C["white"])
    s.rect(0, 92, 1, 2, fill=C["sand"])


@pic("button-up-skin", "atlas", 60, 60, "default button skin; alert background", "5,5,50,50")
def _(s):
    s.rect(0, 0, 60, 60, 5, fill=C["coralDark"])
    s.rect(0, 0, 60, 57, 5, fill=C["coral"])
    s.rect(4, 2, 52, 22, 4, fill=C["white"], fill_opacity=0.12)


@pic("button-down-skin", "atlas", 60, 60, "dialog-button skin; pressed default button", "8,8,44,44")
def _(s):
    s.rect(0, 0, 60, 60, 8, fill=C["coralDark"])
    s.rect(3, 3, 54, 20, 6, fill=C["white"], fill_opacity=0.08)


def toggle_thumb(s, dot):
    s.shadow_ellipse(22, 25, 20, 18, opacity=0.25)
    s.circle(22, 22, 19, fill=C["white"])
    s.circle(22, 22, 19, fill="none", stroke=C["sand"], stroke_width=1)
    s.circle(22, 22, 6, fill=dot)


add("btnToggleSmode", "atlas", 44, 44, "toggle thumb, on / pressed", lambda s: toggle_thumb(s, C["coral"]))
add("btnToggleSmodeGray", "atlas", 44, 44, "toggle thumb, off", lambda s: toggle_thumb(s, C["greyLight"]))


def toggle_track(s, col, dark):
    s.rect(0, 0, 116, 50, 25, fill=dark)
    s.rect(0, 0, 116, 48, 24, fill=col)
    s.rect(6, 3, 104, 8, 4, fill=C["charcoal"], fill_opacity=0.08)


add("bgToggleSmode", "atlas", 116, 50, "toggle track, on (ON/OFF label drawn over it)",
    lambda s: toggle_track(s, C["coral"], C["coralDark"]))
# Dark enough for the white "ON"/"OFF" label of the settings switches (5.5:1).
add("bgToggleSmodeGray", "atlas", 116, 50, "toggle track, off",
    lambda s: toggle_track(s, "#6F6862", "#5C5650"))


@pic("sliderPoint", "atlas", 40, 110, "slider thumb (knob centred in its touch height)")
def _(s):
    s.shadow_ellipse(20, 59, 18, 16, opacity=0.28)
    s.circle(20, 55, 16, fill=C["white"])
    s.circle(20, 55, 13.5, fill="none", stroke=C["coral"], stroke_width=5)


@pic("sliderPointDown", "atlas", 40, 110, "slider thumb, pressed")
def _(s):
    s.circle(20, 55, 20, fill=C["coral"], fill_opacity=0.22)
    s.shadow_ellipse(20, 59, 18, 16, opacity=0.28)
    s.circle(20, 55, 16, fill=C["coral"])
    s.circle(20, 55, 6, fill=C["white"])


@pic("sliderGauge", "atlas", 3, 8, "slider track (stretched across)", "1,0,1,0")
def _(s):
    s.rect(0, 0, 3, 8, fill=C["coral"])
    s.rect(0, 0, 3, 2, fill=C["white"], fill_opacity=0.25)
    s.rect(0, 7, 3, 1, fill=C["coralDark"])


@pic("dot_n", "atlas", 12, 12, "page indicator dot")
def _(s):
    s.circle(6, 6, 5, fill=C["greyLight"])


@pic("dot_s", "atlas", 12, 12, "page indicator dot, current; vertical scroll-bar thumb", "0,4,5,4")
def _(s):
    s.rect(0, 0, 12, 12, 4, fill=C["coral"])


def header(s, top, bottom, line):
    s.rect(0, 0, 640, 85, fill=s.lin([(0, top), (1, bottom)], 0, 0, 0, 85))
    s.rect(0, 83, 640, 2, fill=line)


add("bgHeader", "atlas", 640, 85, "screen header background",
    lambda s: header(s, "#E7757A", C["coral"], C["coralDark"]))


@pic("btnBack", "atlas", 44, 44, "header back button icon")
def _(s):
    icons.icon(s, "chevron_left", 22, 22, 40)


@pic("btnBack2_n", "atlas", 55, 55, "play-all button icon")
def _(s):
    s.shadow_ellipse(27.5, 30, 26, 24, opacity=0.2)
    s.circle(27.5, 27.5, 25, fill=C["coral"])
    icons.icon(s, "play", 29, 27.5, 28)


@pic("PuBg", "atlas", 511, 165, "pop-up panel: coral title band 95 high over a cream body", "20,95,471,50")
def _(s):
    s.rect(0, 0, 511, 165, 20, fill=C["sand"])
    s.rect(0, 0, 511, 161, 20, fill=C["cream"])
    s.path("M0 95 L0 20 A20 20 0 0 1 20 0 L491 0 A20 20 0 0 1 511 20 L511 95 Z",
           fill=s.lin([(0, "#E7757A"), (1, C["coral"])], 0, 0, 0, 95))
    s.rect(0, 93, 511, 2, fill=C["coralDark"], fill_opacity=0.6)


@pic("PuIntroduction", "atlas", 470, 430, "tutor introduction picture (tutor pop-up)")
def _(s):
    s.rect(0, 0, 470, 430, 24, fill=C["creamDeep"])
    # portrait
    s.circle(110, 118, 88, fill=C["coralTint"])
    s.circle(110, 118, 88, fill="none", stroke=C["white"], stroke_width=6)
    s.open("translate(110 118)")
    s.path("M-62 70 C-58 30 -30 18 0 18 C30 18 58 30 62 70 A88 88 0 0 1 -62 70 Z", fill=C["booked"])
    s.path("M-16 18 L0 40 L16 18 Z", fill=C["white"])
    s.rect(-11, 2, 22, 22, 6, fill="#F1C7A3")
    s.ellipse(0, -22, 36, 40, fill="#F6D2B0")
    s.path("M-38 -26 C-40 -60 -10 -70 8 -64 C30 -60 42 -44 38 -20 C34 -34 20 -44 0 -44 C-18 -44 -30 -38 -38 -26 Z",
           fill=C["charcoal"])
    for ex in (-13, 13):
        s.circle(ex, -20, 10, fill="none", stroke=C["charcoal"], stroke_width=3)
        s.circle(ex, -20, 3.2, fill=C["charcoal"])
    s.line(-3, -20, 3, -20, stroke=C["charcoal"], stroke_width=3)
    s.path("M-10 2 Q0 10 10 2", fill="none", stroke=C["coralDark"], stroke_width=3.5, stroke_linecap="round")
    s.ellipse(-22, -4, 6, 4, fill=C["coral"], fill_opacity=0.35)
    s.ellipse(22, -4, 6, 4, fill=C["coral"], fill_opacity=0.35)
    s.close()
    # name
    s.text("벰브릭 선생님", 222, 108, 34, fill=C["charcoal"], anchor="start")
    s.text("영단어 튜터", 222, 148, 24, fill=C["grey"], anchor="start")
    s.rect(222, 166, 60, 6, 3, fill=C["coral"])
    # words in a speech card
    s.rect(24, 238, 422, 168, 20, fill=C["white"])
    s.path("M70 240 L86 216 L104 240 Z", fill=C["white"])
    s.text("“", 46, 300, 60, fill=C["coral"], anchor="start")
    for i, line in enumerate(("하루 10단어, 소리 내어 읽고", "잊기 전에 다시 복습하면", "1000단어도 어렵지 않아요!")):
        s.text(line, 244, 286 + i * 44, 25, fill=C["charcoal"])


# ---------------------------------------------------------------- dialogs

def dlg_button(s, col, dark):
    s.rect(0, 0, 77, 77, 18, fill=dark)
    s.rect(0, 0, 77, 72, 18, fill=col)
    s.rect(10, 3, 57, 26, 12, fill=C["white"], fill_opacity=0.12)


add("PuBtnYes", "image", 77, 77, "dialog yes / confirm button", lambda s: dlg_button(s, C["coralDeep"], "#963238"),
    "20,20,37,37")
add("PuBtnNo", "image", 77, 77, "dialog no button; promotion close button",
    lambda s: dlg_button(s, C["greyDark"], "#57524E"), "20,20,37,37")


# ---------------------------------------------------------------- header buttons

@pic("btnLessonList", "image", 64, 64, "study room header: lesson list")
def _(s):
    header_icon_bg(s, 32, 32)
    icons.icon(s, "list", 32, 32, 36, w=10)


@pic("btnSetting", "image", 64, 64, "header: settings")
def _(s):
    header_icon_bg(s, 32, 32)
    s.open("translate(32 32) scale(0.42)")
    pts = []
    for i in range(32):
        a = math.radians(i * 360.0 / 32 + 5.6)
        r = 44 if (i % 4) in (0, 1) else 34
        pts.append((r * math.cos(a), r * math.sin(a)))
    s.path(rounded_poly_d(pts, 2.5), fill=C["white"])
    s.circle(0, 0, 14, fill="#E46E72")
    s.close()


@pic("btnClose", "image", 64, 64, "close button (headers, pop-ups, dictionary page)")
def _(s):
    header_icon_bg(s, 32, 32)
    icons.icon(s, "close", 32, 32, 34, w=10)


def bookmark(s, filled):
    header_icon_bg(s, 32, 32)
    if filled:
        s.path(rounded_poly_d(star_points(32, 34, 22, 10), 2.5), fill=C["gold"], stroke=C["white"], stroke_width=3,
               stroke_linejoin="round")
    else:
        s.path(rounded_poly_d(star_points(32, 34, 21, 9.5), 2), fill="none", stroke=C["white"], stroke_width=3.5,
               stroke_linejoin="round")


add("btnBookmark_n", "image", 64, 64, "item pager star: word is in My List", lambda s: bookmark(s, True))
add("btnBookmark_b", "image", 64, 64, "item pager star: word not in My List", lambda s: bookmark(s, False))

add("bgHeader_s", "image", 640, 85, "dictionary page header",
    lambda s: header(s, "#4A4950", C["charcoal"], "#2A292E"))


# ---------------------------------------------------------------- study room

@pic("studyBg", "image", 640, 1138, "study room and item pager background (fills the screen)")
def _(s):
    s.rect(0, 0, 640, 1138, fill=s.lin([(0, C["cream"]), (1, C["creamDeep"])], 0, 0, 0, 1138))
    s.circle(320, 400, 330, fill=s.rad([(0, C["white"], 0.9), (1, C["white"], 0)], 320, 400, 330))
    s.circle(60, 150, 120, fill=C["coralTint"], fill_opacity=0.45)
    s.circle(600, 640, 150, fill=C["goldLight"], fill_opacity=0.35)
    s.circle(90, 980, 170, fill=C["studied"], fill_opacity=0.12)
    for (x, y, r, a) in ((520, 180, 1, 20), (130, 560, 0.8, -15), (560, 900, 0.9, 10), (300, 1060, 0.7, -30)):
        s.open("translate(%d %d) rotate(%d) scale(%s)" % (x, y, a, r), opacity=0.07)
        icons._paw(s, C["coral"], 9)
        s.close()


@pic("btnMyList_n", "image", 156, 60, "study room: My List button")
def _(s):
    pill(s, 4, 4, 148, 52, C["white"], C["sand"])
    s.path(rounded_poly_d(star_points(34, 30, 15, 6.8), 1.5), fill=C["gold"])
    s.text_mid("My List", 94, 27, 24, fill=C["charcoal"])


@pic("btnMyList_s", "image", 156, 60, "study room: My List button, pressed")
def _(s):
    s.rect(4, 6, 148, 50, 25, fill=C["coralTint"])
    s.path(rounded_poly_d(star_points(34, 32, 15, 6.8), 1.5), fill=C["gold"])
    s.text_mid("My List", 94, 29, 24, fill=C["coralDark"])


def study_card(s, status):
    """Set button: white title band (the " Set N" title goes there), coloured body with a status icon."""
    W, H, R = 144, 176, 22
    body, dark = {
        1: (C["white"], C["sand"]),
        2: (C["studied"], "#6DB394"),
        3: (C["booked"], C["bookedDark"]),
        4: (C["coral"], C["coralDark"]),
    }[status]
    s.shadow_rrect(6, 6, W - 12, H - 10, R, dy=4, spread=6, opacity=0.16)
    s.rect(6, 4, W - 12, H - 8, R, fill=dark)
    s.rect(6, 4, W - 12, H - 13, R, fill=body)
    # title band
    s.path("M6 52 L6 %d A%d %d 0 0 1 %d 4 L%d 4 A%d %d 0 0 1 %d %d L%d 52 Z"
           % (4 + R, R, R, 6 + R, W - 6 - R, R, R, W - 6, 4 + R, W - 6), fill=C["white"])
    s.rect(6, 51, W - 12, 2, fill=C["charcoal"], fill_opacity=0.06)
    cx, cy = 72, 110
    if status == 1:
        # not studied: an open book in a dashed ring
        s.rect(6, 4, W - 12, H - 13, R, fill="none", stroke=C["sand"], stroke_width=2)
        s.circle(cx, cy, 34, fill="none", stroke=C["greyLight"], stroke_width=4, stroke_dasharray="7 6",
                 stroke_linecap="round")
        icons.icon(s, "book", cx, cy, 40, col=C["grey"], w=8)
    elif status == 2:
        # studied: white disc with a check
        s.circle(cx, cy, 32, fill=C["white"])
        icons.icon(s, "check", cx, cy + 1, 40, col=C["studiedDark"], w=10)
    elif status == 3:
        # review booked: small clock, room below for the time left
        s.circle(cx, 86, 22, fill=C["white"], fill_opacity=0.2)
        icons.icon(s, "clock", cx, 86, 38, col=C["white"], w=9)
        s.rect(20, 116, 104, 40, 12, fill=C["bookedDark"], fill_opacity=0.45)
    else:
        # review due: repeat arrows and an exclamation badge
        icons.icon(s, "repeat", cx, cy, 60, col=C["white"], w=10)
        s.circle(W - 22, 24, 16, fill=C["gold"], stroke=C["white"], stroke_width=3)
        s.rect(W - 24.5, 14, 5, 12, 2.5, fill=C["charcoal"])
        s.circle(W - 22, 31, 2.8, fill=C["charcoal"])


for _i, _n in ((1, "not studied (status 0)"), (2, "studied (status 1)"), (3, "review booked (status 2)"),
               (4, "review due (status 3)")):
    add("btnStudy%d_n" % _i, "image", 144, 176, "set button: " + _n, (lambda k: lambda s: study_card(s, k))(_i))


@pic("studyBar", "image", 640, 72, "study room: lesson bar above the set strip")
def _(s):
    s.rect(0, 0, 640, 72, fill=s.lin([(0, "#E7757A"), (1, C["coral"])], 0, 0, 0, 72))
    s.rect(0, 0, 640, 2, fill=C["white"], fill_opacity=0.25)
    s.rect(0, 69, 640, 3, fill=C["coralDark"])


def arrow_btn(s, kind):
    s.circle(32, 32, 26, fill=C["white"], fill_opacity=0.22)
    icons.icon(s, kind, 32, 32, 34, w=10)


add("btnLeft_n", "image", 64, 64, "study room: previous lesson", lambda s: arrow_btn(s, "chevron_left"))
add("btnRight_n", "image", 64, 64, "study room: next lesson", lambda s: arrow_btn(s, "chevron_right"))


def test_btn(s, col, dark, icon, text_col, icon_col=None):
    pill(s, 4, 4, 192, 64, col, dark)
    s.circle(40, 34, 22, fill=C["white"], fill_opacity=0.22)
    icons.icon(s, icon, 40, 34, 30, col=icon_col or text_col, w=9)
    s.text_mid("TEST", 116, 33, 28, fill=text_col)


add("btnTest0_n", "image", 200, 72, "quiz button: ready, not yet scored (score label goes to its right)",
    lambda s: test_btn(s, C["coral"], C["coralDark"], "pencil", C["white"]))
add("btnTest1_n", "image", 200, 72, "quiz button: scored (score label to its right)",
    lambda s: test_btn(s, C["gold"], "#D99A30", "trophy", C["charcoal"], C["white"]))
add("btnTest_l", "image", 200, 72, "quiz button: locked until the lesson's sets are studied",
    lambda s: test_btn(s, C["grey"], "#736D68", "lock", C["white"]))
add("btnTest_s", "image", 200, 72, "quiz button: locked, pressed",
    lambda s: test_btn(s, "#7C7570", "#625C58", "lock", C["white"]))


# ---------------------------------------------------------------- lesson list

@pic("MnTopBar", "image", 640, 60, "lesson list: column heading bar")
def _(s):
    s.rect(0, 0, 640, 60, fill=s.lin([(0, "#4A4950"), (1, C["charcoal"])], 0, 0, 0, 60))
    s.rect(0, 58, 640, 2, fill=C["coral"])


def mn_row(s, col):
    s.rect(0, 0, 20, 128, fill=col)
    s.rect(0, 128, 20, 2, fill=C["sand"])


add("MnListBG0", "image", 20, 130, "lesson list row, even (stretched 32 times across)", lambda s: mn_row(s, C["cream"]))
add("MnListBG1", "image", 20, 130, "lesson list row, odd (stretched 32 times across)",
    lambda s: mn_row(s, C["creamDeep"]))

MONTH_COLS = [C["coral"], C["gold"], C["studiedDark"], C["booked"], "#9B72B0", "#E08A4F", C["charcoal"]]


def lesson_tile(s, n):
    col = MONTH_COLS[(n - 1) // 4]
    s.shadow_rrect(6, 6, 88, 88, 22, dy=3, spread=5, opacity=0.15)
    s.rect(6, 6, 88, 88, 22, fill=col)
    s.rect(12, 9, 76, 34, 16, fill=C["white"], fill_opacity=0.14)
    s.text("LESSON", 50, 34, 13, fill=C["white"], spacing=0.08)
    s.text(str(n), 50, 76, 40, fill=C["white"])


for _n in range(1, 26):
    add(str(_n), "image", 100, 100, "lesson %d picture (lesson list record)" % _n, (lambda k: lambda s: lesson_tile(s, k))(_n))


# ---------------------------------------------------------------- study list rows (640 x 154)

RW, RH = 640, 154


def row_base(s, col):
    s.rect(0, 0, RW, RH - 2, fill=col)
    s.rect(0, RH - 2, RW, 2, fill=C["sand"])


def studied_mark(s):
    s.rect(0, 0, 10, RH - 2, fill=C["studied"])
    s.circle(600, 38, 17, fill=C["studied"])
    icons.icon(s, "check", 600, 38.5, 22, col=C["white"], w=11)


def todo_mark(s):
    s.circle(600, 38, 15, fill="none", stroke=C["greyLight"], stroke_width=3, stroke_dasharray="5 4.4")


def box(s, checked):
    if checked:
        s.rect(582, 20, 36, 36, 10, fill=C["coral"])
        icons.icon(s, "check", 600, 38.5, 24, col=C["white"], w=11)
    else:
        s.rect(583.5, 21.5, 33, 33, 9, fill=C["white"], stroke=C["grey"], stroke_width=3)


add("StListBG0_n", "image", RW, RH, "study list row, even, not studied",
    lambda s: (row_base(s, C["cream"]), todo_mark(s)))
add("StListBG1_n", "image", RW, RH, "study list row, odd, not studied",
    lambda s: (row_base(s, C["creamDeep"]), todo_mark(s)))
add("StListBG0_s", "image", RW, RH, "study list row, even, studied; dictionary page backdrop",
    lambda s: (row_base(s, "#EEF8F2"), studied_mark(s)))
add("StListBG1_s", "image", RW, RH, "study list row, odd, studied",
    lambda s: (row_base(s, "#E3F3EA"), studied_mark(s)))
add("StListBG4_s", "image", RW, RH, "selected row (study list selection, chosen lesson row)",
    lambda s: (row_base(s, C["coralTint"]), s.rect(0, 0, 10, RH - 2, fill=C["coral"]), box(s, True)))
add("StListBG_Empty_0", "image", RW, RH, "selection mode row, even, not studied, not selected",
    lambda s: (row_base(s, C["cream"]), box(s, False)))
add("StListBG_Empty_1", "image", RW, RH, "selection mode row, odd, not studied, not selected",
    lambda s: (row_base(s, C["creamDeep"]), box(s, False)))
add("StListBG_Full", "image", RW, RH, "selection mode row, studied, not selected",
    lambda s: (row_base(s, "#EEF8F2"), s.rect(0, 0, 10, RH - 2, fill=C["studied"]), box(s, False)))


# ---------------------------------------------------------------- study list bar and play dock

@pic("BgPlayDock_0", "image", 640, 110, "study list bottom bar; play dock lower part; word bar (30%)")
def _(s):
    s.rect(0, 0, 640, 12, fill=s.lin([(0, C["shadow"], 0), (1, C["shadow"], 0.10)], 0, 0, 0, 12))
    s.rect(0, 10, 640, 100, fill=C["white"])
    s.rect(0, 10, 640, 2, fill=C["sand"])


@pic("BgPlayDock_1", "image", 640, 70, "play dock upper part (slider row)")
def _(s):
    s.rect(0, 0, 640, 10, fill=s.lin([(0, C["shadow"], 0), (1, C["shadow"], 0.08)], 0, 0, 0, 10))
    s.path("M0 70 L0 34 A24 24 0 0 1 24 10 L616 10 A24 24 0 0 1 640 34 L640 70 Z", fill=C["creamDeep"])


@pic("StBtnClose_n", "image", 44, 44, "study list: cancel the booked review")
def _(s):
    s.circle(22, 22, 19, fill=C["grey"])
    icons.icon(s, "close", 22, 22, 18, w=12)


def bar_btn(s, w, col, dark, icon, label, text_col=C["white"], outline=None, icon_col=None):
    pill(s, 4, 4, w - 8, 68, col, dark, outline)
    s.circle(40, 36, 22, fill=C["white"], fill_opacity=0.2 if text_col == C["white"] else 0)
    icons.icon(s, icon, 40, 36, 30, col=icon_col or text_col, w=9)
    s.text_mid(label, 40 + (w - 40) / 2 + 6, 35, 25, fill=text_col)


add("StBtnPlayRes_n", "image", 200, 76, "study list: book a review time",
    lambda s: bar_btn(s, 200, C["booked"], C["bookedDark"], "alarm", "복습 예약"))
add("StBtnPlayRes_s", "image", 200, 76, "study list: book a review time, pressed",
    lambda s: bar_btn(s, 200, C["bookedDark"], "#27365F", "alarm", "복습 예약"))
add("StBtnPlayRev_n", "image", 200, 76, "study list: play all, as a review",
    lambda s: bar_btn(s, 200, C["coral"], C["coralDark"], "repeat", "전체 복습"))
add("StBtnPlayStu_n", "image", 200, 76, "study list: play all, as study",
    lambda s: bar_btn(s, 200, C["studiedDark"], "#2C6B52", "play", "전체 학습"))
add("StBtnPlaySel_n", "image", 170, 76, "study list: choose items / play the chosen ones",
    lambda s: bar_btn(s, 170, C["white"], C["sand"], "checklist", "선택", text_col=C["charcoal"],
                      outline=C["sand"], icon_col=C["coral"]))


@pic("StBgPron", "image", 55, 55, "item card: pronunciation background (width follows the text)", "20,20,15,15")
def _(s):
    s.rect(0, 0, 55, 55, 18, fill=C["coralTint"])


def play_btn(s, kind):
    s.shadow_ellipse(48, 52, 46, 42, opacity=0.22)
    s.circle(48, 48, 44, fill=C["coralDark"])
    s.circle(48, 46, 43, fill=C["coral"])
    # a broken ring so that the turning button reads as "loading"
    s.path("M48 10 A36 36 0 1 1 12.5 40", fill="none", stroke=C["white"], stroke_width=3, stroke_opacity=0.45,
           stroke_linecap="round")
    s.circle(48, 10, 3.5, fill=C["white"], fill_opacity=0.8)
    icons.icon(s, kind, 50 if kind == "play" else 48, 46, 50)


add("btnPlay", "image", 96, 96, "play dock: play (turns while loading)", lambda s: play_btn(s, "play"))
add("btnPause", "image", 96, 96, "play dock: pause", lambda s: play_btn(s, "pause"))


def repeat_btn(s, mode):
    if mode == 0:
        s.circle(32, 32, 28, fill=C["white"], stroke=C["sand"], stroke_width=2)
        icons.icon(s, "repeat", 32, 32, 36, col=C["greyLight"], w=10)
        s.line(14, 50, 50, 14, stroke=C["grey"], stroke_width=4, stroke_linecap="round")
    else:
        s.circle(32, 33, 28, fill=C["coralDark"])
        s.circle(32, 32, 28, fill=C["coral"])
        icons.icon(s, "repeat", 32, 32, 36, col=C["white"], w=10)
        if mode == 1:
            s.circle(50, 14, 12, fill=C["gold"], stroke=C["white"], stroke_width=2.5)
            s.text_mid("1", 50, 13.5, 16, fill=C["charcoal"])
        else:
            for dx in (-8, 0, 8):
                s.circle(32 + dx, 32, 2.6, fill=C["white"])


add("btnRepeatMode0", "image", 64, 64, "play dock: repeat off (mode 0)", lambda s: repeat_btn(s, 0))
add("btnRepeatMode1", "image", 64, 64, "play dock: repeat this item (shown for mode 2)", lambda s: repeat_btn(s, 1))
add("btnRepeatMode2", "image", 64, 64, "play dock: play through all (shown for mode 1)", lambda s: repeat_btn(s, 2))


@pic("bgBtnWord", "image", 77, 77, "item card: related-word chip", "20,20,37,37")
def _(s):
    s.rect(0, 2, 77, 75, 20, fill=C["coralLight"])
    s.rect(0, 0, 77, 74, 20, fill=C["white"])
    s.path(rrect_path(1.25, 1.25, 74.5, 71.5, 19), fill="none", stroke=C["coral"], stroke_width=2.5)


@pic("smallCheck", "image", 36, 36, "selected list row tick")
def _(s):
    s.circle(18, 18, 16, fill=C["coral"])
    icons.icon(s, "check", 18, 18.5, 20, w=12)


# ---------------------------------------------------------------- quiz

@pic("right", "image", 300, 300, "quiz: right-answer mark (O)")
def _(s):
    s.circle(150, 150, 112, fill="none", stroke=C["white"], stroke_width=62)
    s.circle(150, 150, 112, fill="none", stroke=C["studiedDark"], stroke_width=46)


@pic("wrong", "image", 300, 300, "quiz: wrong-answer mark (X)")
def _(s):
    d = "M62 62 L238 238 M238 62 L62 238"
    s.path(d, fill="none", stroke=C["white"], stroke_width=66, stroke_linecap="round")
    s.path(d, fill="none", stroke=C["coral"], stroke_width=50, stroke_linecap="round")


def list_num(s, n):
    s.circle(30, 32, 26, fill=C["coralDark"])
    s.circle(30, 30, 26, fill=C["coral"])
    s.text_mid(str(n), 30, 29, 30, fill=C["white"])


for _n in range(1, 6):
    add("list_num_%d" % _n, "image", 60, 60, "quiz: number of choice %d" % _n, (lambda k: lambda s: list_num(s, k))(_n))


# ---------------------------------------------------------------- review-time chooser

def choice_btn(s, label, sub, selected):
    W, H = 150, 124
    if selected:
        s.shadow_rrect(4, 4, W - 8, H - 8, 22, dy=3, spread=4, opacity=0.18)
        s.rect(4, 4, W - 8, H - 8, 22, fill=C["coralDark"])
        s.rect(4, 4, W - 8, H - 12, 22, fill=C["coral"])
        fg, ic = C["white"], C["white"]
    else:
        s.shadow_rrect(4, 4, W - 8, H - 8, 22, dy=3, spread=4, opacity=0.12)
        s.rect(4, 4, W - 8, H - 8, 22, fill=C["sand"])
        s.rect(4, 4, W - 8, H - 12, 22, fill=C["white"])
        fg, ic = C["charcoal"], C["coral"]
    icons.icon(s, "calendar", 75, 40, 44, col=ic, w=9)
    s.text_mid(sub, 75, 44, 15, fill=ic)
    s.text_mid(label, 75, 88, 28, fill=fg)
    if selected:
        s.circle(W - 22, 22, 14, fill=C["white"])
        icons.icon(s, "check", W - 22, 22.5, 16, col=C["coral"], w=13)


for _nm, _lab, _sub in (("Day", "1일", "1"), ("Week", "일주일", "7"), ("Month", "30일", "30")):
    add("PuBtn%s_n" % _nm, "image", 150, 124, "review chooser: %s, not chosen" % _lab,
        (lambda a, b: lambda s: choice_btn(s, a, b, False))(_lab, _sub))
    add("PuBtn%s_s" % _nm, "image", 150, 124, "review chooser: %s, chosen" % _lab,
        (lambda a, b: lambda s: choice_btn(s, a, b, True))(_lab, _sub))


# ---------------------------------------------------------------- attendance card

STAMPS = [(50, 4), (158, 10), (236, 66), (162, 129), (52, 173), (53, 272), (183, 305)]


@pic("puAttendanceBg", "image", 400, 385, "attendance card: the path the seven stamps (80 x 80) follow")
def _(s):
    s.rect(0, 0, 400, 385, 26, fill=C["white"])
    s.rect(0, 0, 400, 385, 26, fill="none", stroke=C["sand"], stroke_width=2)
    pts = [(x + 40, y + 40) for x, y in STAMPS] + [(330, 345)]
    d = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for a, b in zip(pts, pts[1:]):
        mx, my = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
        d += " Q%s %s %s %s" % (f(a[0] + (mx - a[0]) * 0.2 + 10), f(my), f(b[0]), f(b[1]))
    s.path(d, fill="none", stroke=C["creamDeep"], stroke_width=34, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke=C["sand"], stroke_width=5, stroke_dasharray="2 14", stroke_linecap="round")
    for x, y in STAMPS:
        s.circle(x + 40, y + 40, 34, fill=C["cream"], stroke=C["sand"], stroke_width=3)
    # the goal: a fish treat for the cat
    s.circle(330, 345, 30, fill=C["goldLight"])
    s.open("translate(330 345)")
    s.path("M-20 0 C-10 -14 10 -14 16 0 C10 14 -10 14 -20 0 Z", fill=C["coral"])
    s.path("M14 0 L26 -10 L26 10 Z", fill=C["coral"])
    s.circle(-10, -2, 2.6, fill=C["white"])
    s.close()


@pic("puAttendance1", "image", 80, 80, "attendance stamp: attended (paw)")
def _(s):
    s.circle(40, 42, 34, fill=C["coralDark"])
    s.circle(40, 40, 34, fill=C["coral"])
    s.circle(40, 40, 28, fill="none", stroke=C["white"], stroke_width=2.5, stroke_opacity=0.6)
    icons.icon(s, "paw", 40, 42, 38, col=C["white"])


@pic("puAttendance2", "image", 80, 80, "attendance stamp: missed (cross)")
def _(s):
    s.circle(40, 40, 32, fill=C["white"], stroke=C["greyLight"], stroke_width=4, stroke_dasharray="8 6")
    icons.icon(s, "close", 40, 40, 32, col=C["greyLight"], w=12)


# ---------------------------------------------------------------- settings

def st_icon(s, kind, col):
    s.circle(28, 29, 25, fill=col, fill_opacity=1)
    s.circle(28, 28, 25, fill=col)
    s.circle(28, 28, 25, fill=C["white"], fill_opacity=0.08)
    icons.icon(s, kind, 28, 28, 30, w=9)


for _nm, _k, _c, _note in (
    ("StIconIntro", "person", C["coral"], "tutor introduction"),
    ("StIconAlarm", "bell", C["gold"], "review alarm"),
    ("StIconBackgroundPlay", "headphones", C["booked"], "background play"),
    ("StIconPreventScreenOff", "phone_sun", C["studiedDark"], "keep screen on"),
    ("StIconFeedback", "envelope", "#9B72B0", "contact mail"),
    ("StIconEval", "star", C["gold"], "store rating"),
    ("StIconRemove", "trash", C["grey"], "delete cached content"),
):
    add(_nm, "image", 56, 56, "settings row icon: " + _note, (lambda a, b: lambda s: st_icon(s, a, b))(_k, _c))


@pic("StIconArrow", "image", 28, 44, "settings row: opens something")
def _(s):
    icons.icon(s, "chevron_right", 14, 22, 34, col=C["greyLight"], w=10)


def link_btn(s, col, dark, glyph, label):
    pill(s, 4, 4, 212, 62, col, dark)
    s.circle(38, 33, 20, fill=C["white"])
    glyph(s)
    s.text_mid(label, 128, 32, 24, fill=C["white"])


def _fb_glyph(s):
    s.text_mid("f", 39, 30, 32, fill="#4267B2", font="gothic")


def _yt_glyph(s):
    s.path(rounded_poly_d([(31, 23), (49, 33), (31, 43)], 3), fill="#E0403A")


add("btnFacebook", "image", 220, 70, "tutor pop-up: the tutor's social-network page",
    lambda s: link_btn(s, "#4267B2", "#30508F", _fb_glyph, "페이스북"))
add("btnYoutube", "image", 220, 70, "tutor pop-up: the tutor's video channel",
    lambda s: link_btn(s, "#E0403A", "#B8302B", _yt_glyph, "유튜브"))

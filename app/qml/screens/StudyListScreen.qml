import QtQuick
import Vembrik

PlaceholderScreen {
    title: "Study List"
    firstLabel: "학습 시작"
    firstSignal: "showStudyItemScreen"
    secondLabel: "설정"
    secondSignal: "showSettingsScreen"
}

import QtQuick
import Vembrik

PlaceholderScreen {
    title: "Study"
    backSignal: "showStudyListScreen"
    firstLabel: "My List"
    firstSignal: "showFavorListScreen"
    secondLabel: "학습 완료"
    secondSignal: "showStudyRoomScreen"
}

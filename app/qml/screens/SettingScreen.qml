import QtQuick
import Vembrik

PlaceholderScreen {
    title: "설정"
}

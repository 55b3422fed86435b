import QtQuick
import Vembrik

PlaceholderScreen {
    title: "Test"
}

import QtQuick
import Vembrik

// A picture loaded at the pixels it covers on the screen, so a frame copies it
// 1:1 instead of filtering a larger texture down each time it is drawn. Sized
// by its layout (anchors, width and height), never by the picture.
Image {
    id: picture

    // Device pixels a design unit covers: the stage fits the design space into
    // the window (Main.qml).
    readonly property real pixelsPerUnit: Math.min(picture.Window.width / RootBackend.designWidth, picture.Window.height / RootBackend.designHeight) * picture.Screen.devicePixelRatio

    sourceSize.width: Math.round(picture.width * picture.pixelsPerUnit)
    sourceSize.height: Math.round(picture.height * picture.pixelsPerUnit)
    // At 1:1 the nearest texel is the pixel's own: nothing to filter.
    smooth: false
}

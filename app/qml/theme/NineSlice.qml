import QtQuick
import Vembrik

// A nine-sliced picture. The grid is the stretchable centre in picture units
// (x, y, width, height); the rest of the picture forms the borders.
BorderImage {
    id: slice

    property rect grid: Theme.defaultGrid

    border.left: slice.grid.x
    border.top: slice.grid.y
    border.right: Math.max(0, slice.sourceSize.width - slice.grid.x - slice.grid.width)
    border.bottom: Math.max(0, slice.sourceSize.height - slice.grid.y - slice.grid.height)
    smooth: true
}

import QtQuick

// The root of every pop-up's view. The pop-up layer sizes it by its implicit
// size and places it: centred, or sliding in from below to a resting place
// centred as if the pop-up were slideMargin taller.
FocusScope {
    property int slideMargin: 0
}
